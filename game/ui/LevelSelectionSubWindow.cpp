#include "game/ui/LevelSelectionSubWindow.hpp"

#include "game/save/SaveManager.hpp"

namespace game {

void LevelSelectionSubWindow::OnFirstFrame() {
    // Level 0 is always open.
    SaveManager::SaveLevelLockState(0, true);
    SetUp();
}

void LevelSelectionSubWindow::SetUp() {
    for (auto& ref : mapSpots)
        if (MapSpot* spot = ref.get())
            spot->ToggleComponents(SaveManager::IsLevelCompleted(spot->level), SaveManager::IsLevelUnlocked(spot->level));
}

engine::Routine LevelSelectionSubWindow::IEShow() {
    SetUp();
    co_await Window::IEShow();
    co_await engine::WaitSeconds(timeToShowHolder);
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool("isShown", true);
}

engine::Routine LevelSelectionSubWindow::IEHide() {
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool("isShown", false);
    co_await engine::WaitSeconds(timeToShowHolder);
    co_await Window::IEHide();
}

}  // namespace game
