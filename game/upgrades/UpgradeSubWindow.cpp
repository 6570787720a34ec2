/*
 * Runs the upgrade window's timed opening and closing and decides when the purchase hint appears.
 * Rows are refreshed first, then the window shows, then after a pause the inner holder and the
 * hand; hiding takes the holder out first and the hand last. Show and Hide each stop the opposite
 * routine before starting their own.
 */
#include "game/upgrades/UpgradeSubWindow.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/UpgradesManager.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

namespace {
const std::string kIsShown = "isShown";
}

// Null when the manager, its window or the subwindow is absent or of another type, so callers must
// check.
UpgradeSubWindow* UpgradeSubWindow::Current() {
    GameplayWindow* hud = UIManager::instance ? UIManager::instance->gameplayWindow.get() : nullptr;
    return hud ? dynamic_cast<UpgradeSubWindow*>(hud->upgradesSubwindow.get()) : nullptr;
}

void UpgradeSubWindow::SetUpLevelUpHolders() {
    for (auto& holder : upgradeHolders)
        if (UpgradeUIHolder* row = holder.get()) row->SetUp();
}

bool UpgradeSubWindow::ShouldShowLengthHand() {
    if (SaveManager::IsTutorialDone(Tutorial::BuyLength)) return false;
    VacuumManager* vacuum = UpgradesManager::Vacuum();
    if (!vacuum) return false;
    const int next = vacuum->VacuumLength() + 1;
    // With a maxUpgradeLevel of 10, say, the last level is 9: at length 8 the next is 9 and its
    // price is checked, at length 9 there is nothing left to buy.
    if (next > VacuumManager::maxUpgradeLevel - 1) return false;
    return SaveManager::LoadCurrency(Currency::Regular) >= VacuumManager::GetLengthCostAtLevel(next);
}

void UpgradeSubWindow::Show(bool animated) {
    StopRoutine(ieHide);
    Window::Show(animated);
}

void UpgradeSubWindow::Hide(bool animated) {
    StopRoutine(ieShow);
    Window::Hide(animated);
}

engine::Routine UpgradeSubWindow::IEShow() {
    SetUpLevelUpHolders();
    // Nested rather than started apart, so stopping this routine stops all of it.
    co_await Window::IEShow();
    co_await engine::WaitSeconds(timeToShowHolder);
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool(kIsShown, true);
    if (engine::SceneObject* hand = tutorialHand.get()) hand->SwitchOn(ShouldShowLengthHand());
}

engine::Routine UpgradeSubWindow::IEHide() {
    if (engine::Animator* holder = holderAnmtr.get()) holder->SetBool(kIsShown, false);
    co_await engine::WaitSeconds(timeToShowHolder);
    co_await Window::IEHide();
    if (engine::SceneObject* hand = tutorialHand.get()) hand->SwitchOn(false);
}

}  // namespace game
