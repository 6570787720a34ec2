#include "app/Demo.hpp"

#include "content/LevelRounds.hpp"
#include "content/Tuning.hpp"
#include "engine/input/Input.hpp"
#include "game/player/Player.hpp"

namespace app {

DemoWalk::DemoWalk() {
    const content::Tuning& t = content::tuning();
    const content::FieldLayout& first =
        content::Roster()[static_cast<std::size_t>(content::PlaceInRun(content::LevelRounds::SavedRound()).level)]
            .fields.front();
    // In through the gap beside the station (which hands over the hose), then loops over the sand.
    const glm::vec2 station = first.station;
    // Every point is on the sand within the first hose reach, and each loop ends at the first money
    // stack beside the sell point, which claims what was dug.
    const glm::vec2 stack = first.sellPoint + glm::vec2(t.firstStack.x, t.firstStack.z);
    path_ = {station + glm::vec2(0.0f, -4.0f),
             station + glm::vec2(0.0f, -1.5f),
             {3.0f, -8.0f},
             {-1.0f, -8.5f},
             {1.0f, -5.5f},
             {5.0f, -4.5f},
             {8.5f, -6.0f},
             {10.0f, -8.5f},
             {6.5f, -9.0f},
             {2.0f, -9.3f},
             stack + glm::vec2(0.5f, 0.0f)};
}

void DemoWalk::Step(engine::World& world, int width, int height) {
    game::Player* player = game::Player::instance;
    if (!player || path_.empty()) return;
    engine::Input& input = engine::Input::Of(world);
    // A drag from the lower middle of the screen; the camera looks along +z, so the drag's x and y
    // are the world's x and z.
    const glm::vec2 origin{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.3f};
    const float reach = static_cast<float>(width) * 0.12f;
    if (!down_) {
        input.FingerDown(engine::Input::kMouseFinger, origin);
        down_ = true;
        return;
    }
    const glm::vec3 p = player->transform().worldPosition();
    glm::vec2 goal = path_[next_];
    glm::vec2 d = goal - glm::vec2(p.x, p.z);
    ++held_;
    // Past the second waypoint the walk loops over the sand; a waypoint the hose will not reach is
    // given up after a while.
    if (glm::length(d) < 0.6f || held_ > 70 * 8) {
        held_ = 0;
        next_ = next_ + 1 < path_.size() ? next_ + 1 : 2;
        // The finger lifts and comes down again at each turn, as a player's thumb does, so the
        // joystick shows under it again.
        input.FingerUp(engine::Input::kMouseFinger, origin);
        down_ = false;
        return;
    }
    if (glm::length(d) > 1e-4f) input.FingerMove(engine::Input::kMouseFinger, origin + glm::normalize(d) * reach);
}

}  // namespace app
