/*
 * Registers the live manager, sets the frame rate and publisher services on creation, and starts a
 * routine on the first frame. The routine resets the stored level, waits for the player and the
 * UI, then aims the guidance line from the player to the sand of level entry 0.
 */
#include "game/flow/GameManager.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/PublisherServices.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

GameManager* GameManager::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { GameManager::instance = nullptr; });
}

TargetingLineRenderer* GameManager::line() { return instance ? instance->targetingLineRenderer.get() : nullptr; }

void GameManager::OnCreate() {
    instance = this;
    engine::PublisherServices::Initialize();
    world().time().targetFrameRate = kTargetFrameRate;
}

void GameManager::OnRemoved() {
    if (instance == this) instance = nullptr;
}

void GameManager::OnFirstFrame() { StartRoutine(IEStart()); }

engine::Routine GameManager::IEStart() {
    SaveManager::SaveCurrentLevel(0);
    co_await engine::WaitUntil([] { return Player::instance != nullptr; });
    co_await engine::WaitUntil([] { return UIManager::instance != nullptr; });
    if (SaveManager::IsTutorialDone(Tutorial::SuckSand)) co_return;
    TargetingLineRenderer* guidance = targetingLineRenderer.get();
    // Checked again because the wait for the UI can span frames in which the player goes away.
    if (!guidance || !Player::instance) co_return;
    guidance->sceneObject().SwitchOn(true);
    guidance->origin = &Player::instance->transform();
    Level* first = LevelManager::LevelAt(0);
    // Without a level at entry 0 the line keeps its previous target.
    if (first) guidance->target = first->sandStartPoint;
}

}  // namespace game
