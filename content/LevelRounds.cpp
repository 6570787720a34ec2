#include "content/LevelRounds.hpp"

#include "content/Tuning.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveKeys.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace content {

const char* const LevelRounds::kRoundKey = game::SaveKeys::LevelRound;

int LevelRounds::SavedRound() {
    if (!engine::Prefs::IsInstalled()) return 0;
    const int r = engine::Prefs::Get().GetInt(kRoundKey, 0);
    return r < 0 ? 0 : r;
}

void LevelRounds::CompleteRound() {
    for (const auto& field : fields) {
        game::Level* level = field ? field->Get<game::Level>() : nullptr;
        if (!level) continue;
        // The map completes the manager's current level, so each field becomes it in turn.
        game::LevelManager::SetCurrentLevel(level->levelIndex);
        level->CompleteLevel();
    }
}

void LevelRounds::StartNextRound() {
    const Tuning& t = tuning();
    ++round;
    if (engine::Prefs::IsInstalled()) engine::Prefs::Get().SetInt(kRoundKey, round);

    engine::World& w = world();
    for (const auto& old : fields)
        if (old) {
            // Off at once so nothing of it meets the player again this frame; gone at the frame's end.
            old->SwitchOn(false);
            w.Destroy(*old);
        }
    fields.clear();

    game::LevelManager* manager = game::LevelManager::instance;
    const std::size_t first = static_cast<std::size_t>(round * t.fieldCount);
    if (manager) {
        manager->levels.assign(first + static_cast<std::size_t>(t.fieldCount), {});
        manager->levelsInstantiated.assign(first + static_cast<std::size_t>(t.fieldCount), {});
    }
    for (int f = 0; f < t.fieldCount; ++f) {
        engine::SceneObject& level = w.Clone(LevelPrefab(f, round), {0.0f, 0.0f, t.fieldSpacing * static_cast<float>(f)},
                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (f > 0) level.SwitchOn(false);
        fields.emplace_back(&level);
        if (manager) {
            manager->levels[first + static_cast<std::size_t>(f)] = &level;
            manager->levelsInstantiated[first + static_cast<std::size_t>(f)] = &level;
        }
    }

    if (game::Player* player = game::Player::instance) {
        if (auto* start = fields.front()->Get<game::Level>()) {
            player->transform().SetWorldPosition(start->playerStartPosition->worldPosition());
            player->transform().SetWorldRotation(start->playerStartPosition->worldRotation());
        }
        if (player->rbody) player->rbody->velocity = glm::vec3(0.0f);
    }
    // Points the guidance line's origin at the player on the new first field.
    game::LevelManager::SetCurrentLevel(static_cast<int>(first));
    // The score window hid the counters as it went; the new level is played with them, as after the opening.
    if (game::UIManager* ui = game::UIManager::instance) ui->ShowPlayWindows();
}

void FinishArea::OnOverlapBegin(engine::Collider& other) {
    if (!other.sceneObject().Get<game::Player>()) return;
    if (rounds) rounds->CompleteRound();
    if (game::UIManager* ui = game::UIManager::instance)
        if (ui->scoreWindow) ui->scoreWindow->Show(true);
}

}  // namespace content
