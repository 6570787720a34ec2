#include "content/LevelRounds.hpp"

#include <algorithm>

#include "content/Interface.hpp"
#include "content/SoundBank.hpp"
#include "content/Tuning.hpp"
#include "content/WorldBuilder.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveKeys.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace content {

const char* const LevelRounds::kRoundKey = game::SaveKeys::LevelRound;

namespace {
// The one file played on its own, when there is one; the round it is on is kept here, not saved.
std::vector<LevelLayout>& OneFile() {
    static std::vector<LevelLayout> level;
    return level;
}
int oneFileRound = 0;
// A fresh process state plays the shipped levels again.
const engine::StaticReset resetOneFile([] {
    OneFile().clear();
    oneFileRound = 0;
});
}  // namespace

const std::vector<LevelLayout>& Roster() { return OneFile().empty() ? ShippedLevels() : OneFile(); }

void PlayOnly(LevelLayout level) {
    OneFile().assign(1, std::move(level));
    oneFileRound = 0;
}

bool PlayingOneFile() { return !OneFile().empty(); }

void PlayShipped() {
    OneFile().clear();
    oneFileRound = 0;
}

RunPlace PlaceInRun(int round) {
    const std::vector<LevelLayout>& roster = Roster();
    RunPlace place;
    place.round = std::max(round, 0);
    const int n = static_cast<int>(roster.size());
    place.level = place.round % n;
    place.repeat = place.round / n;
    int perRun = 0;
    for (const LevelLayout& level : roster) perRun += static_cast<int>(level.fields.size());
    place.firstField = place.repeat * perRun;
    for (int i = 0; i < place.level; ++i)
        place.firstField += static_cast<int>(roster[static_cast<std::size_t>(i)].fields.size());
    return place;
}

int LevelRounds::SavedRound() {
    if (PlayingOneFile()) return oneFileRound;
    if (!engine::Prefs::IsInstalled()) return 0;
    const int r = engine::Prefs::Get().GetInt(kRoundKey, 0);
    return r < 0 ? 0 : r;
}

void LevelRounds::CompleteRound() {
    // The map has a spot a level of the run: this one is done and the next one is open.
    game::SaveManager::SaveLevelCompleteState(round, true);
    game::SaveManager::SaveLevelLockState(round + 1, true);
}

void LevelRounds::StartNextRound() {
    const Tuning& t = tuning();
    ++round;
    if (PlayingOneFile())
        oneFileRound = round;
    else if (engine::Prefs::IsInstalled())
        engine::Prefs::Get().SetInt(kRoundKey, round);
    const RunPlace place = PlaceInRun(round);
    const LevelLayout& layout = Roster()[static_cast<std::size_t>(place.level)];
    const int count = static_cast<int>(layout.fields.size());

    engine::World& w = world();
    for (const auto& old : fields)
        if (old) {
            // Off at once so nothing of it meets the player again this frame; gone at the frame's end.
            old->SwitchOn(false);
            w.Destroy(*old);
        }
    fields.clear();

    game::LevelManager* manager = game::LevelManager::instance;
    const std::size_t first = static_cast<std::size_t>(place.firstField);
    if (manager) {
        manager->levels.assign(first + static_cast<std::size_t>(count), {});
        manager->levelsInstantiated.assign(first + static_cast<std::size_t>(count), {});
    }
    for (int f = 0; f < count; ++f) {
        engine::SceneObject& level =
            w.Clone(LevelPrefab(layout, f, place.firstField + f, place.repeat),
                    {0.0f, 0.0f, t.fieldSpacing * static_cast<float>(f)}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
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
    if (music) {
        music->clip = MusicLoop(layout.music);
        music->Play();
    }
    ShowRunOnMap(round);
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
