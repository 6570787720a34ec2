/*
 * Owns the links to the interface windows and runs the opening. The first manager created becomes
 * the instance, outlives scene loads and starts the opening routine; its first frame hides the
 * play and score windows, and after the wait the routine shows the play windows and lifts the
 * cover. The static accessors give null when there is no manager or the link is unset, so callers
 * must check.
 */
#include "game/ui/UIManager.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LoadingScreenWindow.hpp"
#include "game/ui/ScoreWindow.hpp"

namespace game {

UIManager* UIManager::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { UIManager::instance = nullptr; });

void ShowIf(Window* w) {
    if (w) w->Show(true);
}
void HideIf(Window* w) {
    if (w) w->Hide(true);
}
}  // namespace

GameplayWindow* UIManager::m_gameplayWindow() { return instance ? instance->gameplayWindow.get() : nullptr; }
FadeWindow* UIManager::m_fadeWindow() { return instance ? instance->fadeWindow.get() : nullptr; }
ScoreWindow* UIManager::m_scoreWindow() { return instance ? instance->scoreWindow.get() : nullptr; }
CurrencyCounter* UIManager::m_normalCurrencyCounter() {
    return instance ? instance->normalCurrencyCounter.get() : nullptr;
}
engine::Animator* UIManager::MoreLevelsSign() { return instance ? instance->moreLevelsSign.get() : nullptr; }

void UIManager::OnCreate() {
    if (instance && instance != this) {
        // A scene that brings a second interface root: the first manager stays.
        world().Destroy(sceneObject());
        // Leaves before the routine starts, so a duplicate never runs a second opening.
        return;
    }
    instance = this;
    sceneObject().survivesSceneLoad = true;
    StartRoutine(IELoadNextLevel());
}

void UIManager::OnFirstFrame() {
    // A duplicate that still gets a first frame must not hide windows.
    if (instance != this) return;
    HideIf(scoreWindow.get());
    HideIf(normalCurrencyCounter.get());
    HideIf(gemCurrencyCounter.get());
    HideIf(gameplayWindow.get());
}

// Only the current holder clears the link; a duplicate being destroyed leaves the first manager
// reachable.
void UIManager::OnRemoved() {
    // A destroyed manager must not stay reachable.
    if (instance == this) instance = nullptr;
}

void UIManager::ShowPlayWindows() {
    ShowIf(normalCurrencyCounter.get());
    ShowIf(gemCurrencyCounter.get());
    ShowIf(gameplayWindow.get());
}

engine::Routine UIManager::IELoadNextLevel() {
    co_await engine::WaitSeconds(kOpeningSeconds);
    // Called before the cover is told to hide, so that play is already coming in as the cover
    // lifts.
    ShowPlayWindows();
    HideIf(fadeWindow.get());
    // The main camera is looked up after the wait, and given only to a canvas on the manager's own
    // object.
    if (auto* canvas = Get<engine::Canvas>()) canvas->camera = engine::Camera::main(world());
}

}  // namespace game
