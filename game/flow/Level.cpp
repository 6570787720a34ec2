/*
 * Points the guidance line at the player and records progress through the save manager.
 */
#include "game/flow/Level.hpp"

#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

void Level::InitLevel() {
    if (!Player::instance) return;
    if (TargetingLineRenderer* line = GameManager::line()) line->origin = &Player::instance->transform();
}

void Level::CompleteLevel() {
    SaveManager::SaveLevelCompleteState(LevelManager::CurrentLevel(), true);
    SaveManager::SaveLevelLockState(LevelManager::CurrentLevel() + 1, true);
}

// Counts from this level's own index, not the manager's current one as CompleteLevel does: level 2
// stores 3.
void Level::OpenNextAreaImmediatly() { SaveManager::SaveCurrentLevel(levelIndex + 1); }

}  // namespace game
