/*
 * Opens the upgrade window when the player enters the trigger and closes it on leaving, ignoring
 * other colliders. The window is looked up at each contact and may be absent, in which case the
 * tutorial is still marked done. On later entries the saved tutorial state ends the work right
 * after the window is shown.
 */
#include "game/upgrades/UpgradeArea.hpp"

#include "engine/physics/Collider.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/TargetingLineRenderer.hpp"
#include "game/save/SaveManager.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"

namespace game {

void UpgradeArea::OnOverlapBegin(engine::Collider& other) {
    if (!other.sceneObject().HasTag("Player")) return;
    if (UpgradeSubWindow* window = UpgradeSubWindow::Current()) window->Show(true);
    if (SaveManager::IsTutorialDone(Tutorial::Upgrades)) return;
    SaveManager::SaveTutorialState(Tutorial::Upgrades, true);
    // The line led the player here; it has done its job.
    if (TargetingLineRenderer* line = GameManager::line()) line->sceneObject().SwitchOn(false);
}

void UpgradeArea::OnOverlapEnd(engine::Collider& other) {
    if (!other.sceneObject().HasTag("Player")) return;
    if (UpgradeSubWindow* window = UpgradeSubWindow::Current()) window->Hide(true);
}

}  // namespace game
