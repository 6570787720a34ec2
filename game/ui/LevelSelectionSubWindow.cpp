/*
 * Fills the map's spots from the saved flags and shows the page with the level to play next. SetUp
 * must run before CurrentSpot, which reads the flags held in the spots and not the save. Opening
 * shows the window first and its holder after a wait; closing takes them in the opposite order.
 */
#include "game/ui/LevelSelectionSubWindow.hpp"

#include <algorithm>
#include <string>

#include "game/save/SaveManager.hpp"

namespace game {

void LevelSelectionSubWindow::OnFirstFrame() {
    // Level 0 is always open.
    SaveManager::SaveLevelLockState(0, true);
    SetUp();
    // The page is the spot's index divided by the spots per page: spot 9 with 8 a page is on page
    // 1. The two max calls turn -1 into spot 0 and prevent a division by zero.
    ShowPage(std::max(CurrentSpot(), 0) / std::max(spotsPerPage, 1));
}

void LevelSelectionSubWindow::SetUp() {
    for (auto& ref : mapSpots)
        if (MapSpot* spot = ref.get())
            spot->ToggleComponents(SaveManager::IsLevelCompleted(spot->level), SaveManager::IsLevelUnlocked(spot->level));
}

// At least 1 even without pages, so that the clamp in ShowPage has a valid range.
int LevelSelectionSubWindow::PageCount() const { return std::max(static_cast<int>(pages.size()), 1); }

void LevelSelectionSubWindow::ShowPage(int page) {
    const int count = PageCount();
    shownPage_ = std::clamp(page, 0, count - 1);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (engine::SceneObject* p = pages[i].get()) p->SwitchOn(static_cast<int>(i) == shownPage_);
    if (engine::Button* b = btnPreviousPage.get()) b->sceneObject().SwitchOn(shownPage_ > 0);
    if (engine::Button* b = btnNextPage.get()) b->sceneObject().SwitchOn(shownPage_ < count - 1);
    if (engine::Text* t = txtPage.get()) {
        t->sceneObject().SwitchOn(count > 1);
        t->SetText(std::to_string(shownPage_ + 1) + " / " + std::to_string(count));
    }
}

int LevelSelectionSubWindow::CurrentSpot() const {
    int lastUnlocked = -1;
    for (std::size_t i = 0; i < mapSpots.size(); ++i) {
        const MapSpot* spot = mapSpots[i].get();
        if (!spot || !spot->isUnlocked) continue;
        if (!spot->isSelected) return static_cast<int>(i);
        lastUnlocked = static_cast<int>(i);
    }
    if (lastUnlocked >= 0) return lastUnlocked;
    return mapSpots.empty() ? -1 : 0;
}

engine::Routine LevelSelectionSubWindow::IEShow() {
    SetUp();
    ShowPage(std::max(CurrentSpot(), 0) / std::max(spotsPerPage, 1));
    co_await Window::IEShow();
    co_await engine::WaitSeconds(timeToShowHolder);
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool("isShown", true);
}

engine::Routine LevelSelectionSubWindow::IEHide() {
    // The holder is told to hide first and gets its time before the window itself closes.
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool("isShown", false);
    co_await engine::WaitSeconds(timeToShowHolder);
    co_await Window::IEHide();
}

}  // namespace game
