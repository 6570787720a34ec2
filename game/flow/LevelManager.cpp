/*
 * Keeps the current level index and answers level queries from two lists: one holds the sources
 * for cloning, the other the instances placed in the world. The load calls wrap an index into the
 * source list, clone that entry and may then move the player to its start, either at once or as
 * the fade window's middle action. The static functions go through the live manager and mostly do
 * nothing or return null without one.
 */
#include "game/flow/LevelManager.hpp"

#include <cmath>

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

LevelManager* LevelManager::instance = nullptr;
int LevelManager::currentLevel = 0;
namespace {
engine::StaticReset g_reset([] {
    LevelManager::instance = nullptr;
    // The instance is cleared first, so this only stores 0 and returns before any level is set up.
    LevelManager::SetCurrentLevel(0);
});

// Gives null for an index out of range, an empty entry or an object without a Level, so callers
// need just one check.
Level* LevelOf(const std::vector<engine::Ref<engine::SceneObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    engine::SceneObject* o = list[static_cast<std::size_t>(index)].get();
    return o ? o->Get<Level>() : nullptr;
}

void PointLineAtPlayer() {
    TargetingLineRenderer* line = GameManager::line();
    if (line && Player::instance) line->origin = &Player::instance->transform();
}
}  // namespace

void LevelManager::OnCreate() { instance = this; }
void LevelManager::OnFirstFrame() { SetCurrentLevel(SaveManager::LoadCurrentLevel()); }
void LevelManager::OnRemoved() {
    // A newer manager may already have registered itself; its registration must survive this one's
    // removal.
    if (instance == this) instance = nullptr;
}

int LevelManager::noLevels() { return instance ? static_cast<int>(instance->levelsInstantiated.size()) : 0; }

void LevelManager::SetCurrentLevel(int value) {
    // With 3 levels a value of 5 becomes 3, while -1 stays -1. The bound comes from the source
    // list, though the set-up below looks in the instance list.
    int bound = instance ? static_cast<int>(instance->levels.size()) : kUnboundedLevel;
    currentLevel = value < bound ? value : bound;
    if (!instance || instance->levelsInstantiated.empty()) return;
    // The clamp lets the index reach one past the last level, and it has no lower bound: an index
    // that names no instance skips the set-up instead of reading outside the list.
    if (Level* level = LevelOf(instance->levelsInstantiated, currentLevel)) level->InitLevel();
}

Level* LevelManager::CurrentActiveLevel() {
    return instance ? LevelOf(instance->levelsInstantiated, currentLevel) : nullptr;
}

Level* LevelManager::currentLevelInstance() { return instance ? instance->CurrentLevelInstance.get() : nullptr; }

Level* LevelManager::GetLevel(int index) {
    // The count is 0 without a manager, so this check also keeps the next line from using a null
    // instance.
    if (index < 0 || index >= noLevels()) return nullptr;
    return LevelOf(instance->levelsInstantiated, index);
}

Level* LevelManager::LevelAt(int index) { return instance ? LevelOf(instance->levels, index) : nullptr; }

int LevelManager::LoadIndex(int level) {
    if (!instance || instance->levels.empty()) return -1;
    // Indexes past the end wrap round: with 3 levels, 3 gives 0 and 7 gives 1. The remainder keeps
    // the sign of the index, so -1 stays negative and is refused.
    int i = level % static_cast<int>(instance->levels.size());
    return i < 0 ? -1 : i;
}

bool LevelManager::CloneLevel(int level) {
    int i = LoadIndex(level);
    if (i < 0) return false;
    engine::SceneObject* source = instance->levels[static_cast<std::size_t>(i)].get();
    if (!source || !source->prefab()) return false;
    engine::World& world = instance->world();
    engine::SceneObject& clone =
        world.Clone(*source, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &instance->transform());
    // The clone enters neither list, so the index queries do not find it; currentLevelInstance()
    // does.
    instance->CurrentLevelInstance = clone.Get<Level>();
    PointLineAtPlayer();
    return true;
}

void LevelManager::LoadLevelInstantly(int level) { CloneLevel(level); }

void LevelManager::LoadCurrentLevelInstantly() {
    // Wrapping an index that is already wrapped leaves it unchanged, so the clone step picks the
    // same entry.
    if (LoadIndex(currentLevel) >= 0) LoadLevelInstantly(LoadIndex(currentLevel));
}

void LevelManager::LoadLevelInstantlyAndPlacePlayer(int level) {
    // The start point belongs to the new clone, so the player can be placed only after cloning
    // succeeded.
    if (!CloneLevel(level)) return;
    Level* placed = instance->CurrentLevelInstance.get();
    if (!placed || !Player::instance) return;
    if (engine::Transform* start = placed->playerStartPosition.get()) {
        Player::instance->transform().SetWorldPosition(start->worldPosition());
        Player::instance->transform().SetWorldRotation(start->worldRotation());
    }
}

void LevelManager::LoadLevel(int level) {
    FadeWindow* fade = UIManager::m_fadeWindow();
    if (!fade) return;
    // The action is set before the fade is shown, and holds its own copy of the index because it
    // may outlive this call.
    fade->midAction = [level] { LoadLevelInstantlyAndPlacePlayer(level); };
    fade->Show(true);
}

void LevelManager::LoadCurrentLevel() {
    int i = LoadIndex(currentLevel);
    if (i >= 0) LoadLevel(i);
}

void LevelManager::RestartLevel() { LoadCurrentLevel(); }

void LevelManager::CreateAllLevels() {
    if (instance) instance->InitializeAllLevels();
}

void LevelManager::InitializeAllLevels() {
    int stored = SaveManager::LoadCurrentLevel();
    PointLineAtPlayer();
    // The loop runs over `levels` and indexes `levelsInstantiated`; a shorter instance list ends it.
    std::size_t n = levels.size() < levelsInstantiated.size() ? levels.size() : levelsInstantiated.size();
    for (std::size_t i = 0; i < n; ++i) {
        Level* level = LevelOf(levelsInstantiated, static_cast<int>(i));
        // Matched by the level's own index, not its place in the list; if several match, the last
        // one decides where the player stands.
        if (!level || level->levelIndex != stored) continue;
        level->sceneObject().SwitchOn(true);
        if (Player::instance && level->playerStartPosition) {
            Player::instance->transform().SetWorldPosition(level->playerStartPosition->worldPosition());
            Player::instance->transform().SetWorldRotation(level->playerStartPosition->worldRotation());
        }
        levelsInstantiated[i] = &level->sceneObject();
    }
}

void LevelManager::ActivateCorrectLevels(float x) {
    if (!instance) return;
    int count = static_cast<int>(instance->levelsInstantiated.size());
    int f = static_cast<int>(std::floor(x));
    // A whole number switches nothing on. With 3 levels, 1.4 switches on 1 and 2, and 2.4 only 2,
    // since 3 is past the end.
    if (f < 0 || f >= count || x == static_cast<float>(f)) return;
    int c = static_cast<int>(std::ceil(x));
    for (int i : {f, c}) {
        if (i >= count) continue;
        engine::SceneObject* o = instance->levelsInstantiated[static_cast<std::size_t>(i)].get();
        if (o && !o->activeOwn()) o->SwitchOn(true);
    }
}

}  // namespace game
