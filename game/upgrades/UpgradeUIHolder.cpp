#include "game/upgrades/UpgradeUIHolder.hpp"

#include <string>

#include "engine/core/SceneObject.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradesManager.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

namespace {

void SetAlpha(engine::Text* text, float alpha) {
    if (text) text->color.a = alpha;
}

void SetLabel(engine::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}

}  // namespace

void UpgradeUIHolder::SetUp() {
    sceneObject().SwitchOn(true);
    int price = kNoPrice;
    const int balance = SaveManager::LoadCurrency(Currency::Regular);
    VacuumManager* vacuum = UpgradesManager::Vacuum();
    const bool known = upgradeType == UpgradeType::VACUUM_LENGTH || upgradeType == UpgradeType::VACUUM_STRENGTH;
    if (vacuum && known) {
        const bool length = upgradeType == UpgradeType::VACUUM_LENGTH;
        const int index = length ? vacuum->VacuumLength() : vacuum->VacuumStrength();
        bool interactable = false;
        const bool top = index + 1 > VacuumManager::maxUpgradeLevel - 1;
        // The top level has no next one to show beside it: its "MAX LEVEL" stands alone.
        if (engine::Text* next = txtNextLevel.get()) next->sceneObject().SwitchOn(!top);
        if (top) {
            SetLabel(txtCurrentLevel.get(), "MAX LEVEL");
            SetLabel(txtNextLevel.get(), "MAX LEVEL");
            SetLabel(txtCost.get(), "");
        } else {
            SetLabel(txtCurrentLevel.get(), std::to_string(index + 1));
            SetLabel(txtNextLevel.get(), std::to_string(index + 2));
            price = length ? VacuumManager::GetLengthCostAtLevel(index + 1)
                           : VacuumManager::GetStrengthCostAtLevel(index + 1);
            SetLabel(txtCost.get(), std::to_string(price));
            interactable = balance >= price;
        }
        if (engine::Button* button = btnUpgrade.get()) {
            button->interactable = interactable;
            // Greyed while it cannot be pressed, so the row says so before the player tries.
            if (auto* picture = button->sceneObject().Get<engine::Image>())
                picture->color = interactable ? glm::vec4(1.0f) : kDimmedButtonTint;
        }
        const float labelAlpha = interactable ? 1.0f : kDimmedLabelAlpha;
        SetAlpha(txtUpgrade.get(), labelAlpha);
        SetAlpha(txtCost.get(), labelAlpha);
    }
    // A maxed row keeps the placeholder price, so it reads as out of reach like an unaffordable one.
    if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha = balance < price ? kDimmedRowAlpha : 1.0f;
}

void UpgradeUIHolder::Upgrade() {
    if (UpgradesManager* manager = UpgradesManager::instance) manager->Upgrade(upgradeType);
    if (UpgradeSubWindow* window = UpgradeSubWindow::Current()) window->SetUpLevelUpHolders();
    if (upgradeType != UpgradeType::VACUUM_LENGTH) return;
    // The guidance only asks for the press; a refused purchase still ends it.
    SaveManager::SaveTutorialState(Tutorial::BuyLength, true);
    if (engine::Animator* hand = tutorialHand.get()) hand->sceneObject().SwitchOn(false);
}

void UpgradeUIHolder::SetButtonTransparency(float alpha) {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha = alpha;
}

void UpgradeUIHolder::BindButton() {
    engine::Button* button = btnUpgrade.get();
    if (!button) return;
    engine::Ref<UpgradeUIHolder> self = this;
    button->onClick.push_back([self] {
        if (UpgradeUIHolder* row = self.get()) row->Upgrade();
    });
}

}  // namespace game
