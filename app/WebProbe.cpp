#include "app/WebProbe.hpp"

#include <emscripten.h>

#include <string>

#include "engine/prefs/PrefStore.hpp"
#include "game/player/Player.hpp"
#include "game/vacuum/ColliderSpheres.hpp"

namespace app {
namespace {
engine::World* probed = nullptr;
std::string answer;
}  // namespace

void InstallWebProbe(engine::World& world) { probed = &world; }

}  // namespace app

extern "C" EMSCRIPTEN_KEEPALIVE const char* sandsweep_state_json() {
    using app::answer;
    answer = "{";
    if (engine::World* world = app::probed) {
        if (game::Player* player = game::Player::instance) {
            const glm::vec3 p = player->transform().position();
            answer += "\"player\":[" + std::to_string(p.x) + "," + std::to_string(p.z) + "],";
        }
        answer += "\"cellsLeft\":[";
        bool first = true;
        for (game::ColliderSpheres* sand : world->FindComponents<game::ColliderSpheres>(true)) {
            int left = 0;
            for (engine::Transform* cell : sand->transform().children()) left += cell->sceneObject().activeOwn() ? 1 : 0;
            answer += (first ? "" : ",") + std::to_string(left);
            first = false;
        }
        answer += "],";
        engine::PrefStore& store = engine::Prefs::Get();
        answer += "\"money\":" + std::to_string(store.GetInt("RegularCurrency")) + ",";
        answer += "\"length0\":" + std::to_string(store.GetInt("0_VACUUM_LENGTH")) + ",";
        answer += "\"frames\":" + std::to_string(world->time().frameCount);
    }
    answer += "}";
    return answer.c_str();
}
