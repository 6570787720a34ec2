#include "content/Interface.hpp"

#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"

namespace content {
namespace {

game::UpgradeUIHolder& MakeUpgradeRow(engine::World& world, engine::SceneObject& parent, const char* name,
                                       game::UpgradeType type) {
    engine::SceneObject& o = MakeHolder(world, parent, name);
    auto& row = o.AddComponent<game::UpgradeUIHolder>();
    row.upgradeType = type;
    row.canvasGroup = &o.AddComponent<engine::CanvasGroup>();
    o.AddComponent<engine::Image>().sprite = "panel_row";
    row.txtCurrentLevel = &MakeLabel(world, o, "Current");
    Place(row.txtCurrentLevel->sceneObject(), {0.0f, 0.5f}, {30.0f, 30.0f}, {200.0f, 70.0f});
    row.txtNextLevel = &MakeLabel(world, o, "Next");
    Place(row.txtNextLevel->sceneObject(), {0.0f, 0.5f}, {250.0f, 30.0f}, {200.0f, 70.0f});
    row.txtCost = &MakeLabel(world, o, "Cost");
    Place(row.txtCost->sceneObject(), {0.0f, 0.5f}, {30.0f, -45.0f}, {420.0f, 60.0f});
    engine::SceneObject& button = MakeHolder(world, o, "Buy");
    Place(button, {1.0f, 0.5f}, {-24.0f, 0.0f}, {300.0f, 150.0f});
    button.AddComponent<engine::Image>().sprite = "button_buy";
    row.btnUpgrade = &button.AddComponent<engine::Button>();
    row.txtUpgrade = &MakeLabel(world, button, "Caption");
    row.BindButton();
    return row;
}

}  // namespace

// The upgrade window: a hose-length row with the hand that points at it on a first purchase, and a
// suction-strength row, on an inner panel that comes in after the window.
game::UpgradeSubWindow& MakeUpgradeWindow(engine::World& world, engine::SceneObject& hud) {
    auto& window = MakeWindow<game::UpgradeSubWindow>(world, hud, "UpgradeSubWindow");
    engine::SceneObject& holder = MakePanel(world, window.sceneObject(), "Holder");
    window.holderAnmtr = holder.Get<engine::Animator>();
    // Low on the screen, above where a thumb rests, leaving the world in view.
    Place(holder, {0.5f, 0.0f}, {0.0f, 80.0f}, {980.0f, 470.0f});
    auto& length = MakeUpgradeRow(world, holder, "LengthRow", game::UpgradeType::VACUUM_LENGTH);
    Place(length.sceneObject(), {0.5f, 1.0f}, {0.0f, 0.0f}, {980.0f, 220.0f});
    auto& strength = MakeUpgradeRow(world, holder, "StrengthRow", game::UpgradeType::VACUUM_STRENGTH);
    Place(strength.sceneObject(), {0.5f, 0.0f}, {0.0f, 0.0f}, {980.0f, 220.0f});
    engine::SceneObject& hand = MakeTapHand(world, length.btnUpgrade->sceneObject(), "Hand");
    length.tutorialHand = hand.Get<engine::Animator>();
    window.tutorialHand = &hand;
    window.upgradeHolders = {&length, &strength};
    return window;
}

}  // namespace content
