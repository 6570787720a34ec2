#include "content/Interface.hpp"

#include "content/Tuning.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/upgrades/UpgradeUIHolder.hpp"

namespace content {
namespace {

// The panel drops in from its top edge with a little overshoot, and shrinks back as it fades out.
// Touches reach it from the first moment of showing and stop at the first of hiding, as on every window.
engine::AnimatorControllerPtr UpgradePanelController() {
    static const engine::AnimatorControllerPtr controller = [] {
        const float in = tuning().windowFadeSeconds, out = 0.8f * tuning().windowFadeSeconds;
        auto show = engine::AnimationClipBuilder("ANM_Upgrades_Show")
                        .Key("", "alpha", 0.0f, 0.0f)
                        .Key("", "alpha", in * 0.6f, 1.0f)
                        .Key("", "scale.x", 0.0f, 0.9f)
                        .Key("", "scale.x", in * 0.7f, 1.03f)
                        .Key("", "scale.x", in, 1.0f)
                        .Key("", "scale.y", 0.0f, 0.8f)
                        .Key("", "scale.y", in * 0.7f, 1.04f)
                        .Key("", "scale.y", in, 1.0f)
                        .Key("", "blocksTouches", 0.0f, 1.0f, true)
                        .Key("", "interactable", 0.0f, 1.0f, true)
                        .Build();
        auto hide = engine::AnimationClipBuilder("ANM_Upgrades_Hide")
                        .Key("", "alpha", 0.0f, 1.0f)
                        .Key("", "alpha", out, 0.0f)
                        .Key("", "scale.x", 0.0f, 1.0f)
                        .Key("", "scale.x", out, 0.92f)
                        .Key("", "scale.y", 0.0f, 1.0f)
                        .Key("", "scale.y", out, 0.85f)
                        .Key("", "blocksTouches", 0.0f, 0.0f, true)
                        .Key("", "interactable", 0.0f, 0.0f, true)
                        .Build();
        return engine::MakeShowHideController("UpgradePanel", show, hide);
    }();
    return controller;
}

// One row: the upgrade's icon and title, its level now and the next one, and the buy button with its
// caption and the price under it. The button's picture and caption go grey and the price's chip red
// while the next level is out of reach (see UpgradeUIHolder::SetUp and the window looks).
game::UpgradeUIHolder& MakeUpgradeRow(engine::World& world, engine::SceneObject& parent, const char* name,
                                      game::UpgradeType type) {
    const bool length = type == game::UpgradeType::VACUUM_LENGTH;
    engine::SceneObject& o = MakeHolder(world, parent, name);
    auto& row = o.AddComponent<game::UpgradeUIHolder>();
    row.upgradeType = type;
    row.canvasGroup = &o.AddComponent<engine::CanvasGroup>();
    o.AddComponent<engine::Image>().sprite = "upgrade_row";

    Place(MakeHolder(world, o, length ? "IconLength" : "IconStrength"), {0.0f, 0.5f}, {24.0f, 0.0f}, {170.0f, 170.0f});
    engine::Text& title = MakeCaption(world, o, "Title", length ? "HOSE LENGTH" : "SUCTION STRENGTH", 42.0f);
    title.alignment = engine::TextAlignment::Left;
    Place(title.sceneObject(), {0.0f, 1.0f}, {214.0f, -26.0f}, {420.0f, 64.0f});

    // The levels: "LEVEL 3 > 4". The caption and the arrow belong to the next level, so a row at its
    // top level, which has no next one, shows its "MAX LEVEL" alone.
    row.txtCurrentLevel = &MakeCaption(world, o, "Current", "", 46.0f);
    Place(row.txtCurrentLevel->sceneObject(), {0.0f, 1.0f}, {338.0f, -118.0f}, {96.0f, 76.0f});
    row.txtNextLevel = &MakeCaption(world, o, "Next", "", 46.0f);
    Place(row.txtNextLevel->sceneObject(), {0.0f, 1.0f}, {500.0f, -118.0f}, {96.0f, 76.0f});
    engine::Text& levelCaption = MakeCaption(world, row.txtNextLevel->sceneObject(), "LevelCaption", "LEVEL", 34.0f);
    levelCaption.alignment = engine::TextAlignment::Left;
    levelCaption.color = {0.78f, 0.84f, 1.0f, 1.0f};
    Place(levelCaption.sceneObject(), {0.0f, 0.5f}, {-286.0f, 0.0f}, {120.0f, 50.0f});
    Place(MakeHolder(world, row.txtNextLevel->sceneObject(), "LevelArrow"), {0.0f, 0.5f}, {-56.0f, 0.0f}, {44.0f, 44.0f});

    engine::SceneObject& button = MakeHolder(world, o, "Buy");
    Place(button, {1.0f, 0.5f}, {-22.0f, 0.0f}, {300.0f, 180.0f});
    button.AddComponent<engine::Image>().sprite = "button_buy";
    row.btnUpgrade = &button.AddComponent<engine::Button>();
    row.txtUpgrade = &MakeCaption(world, button, "Caption", "UPGRADE", 42.0f);
    Place(row.txtUpgrade->sceneObject(), {0.5f, 1.0f}, {0.0f, -20.0f}, {280.0f, 58.0f});
    // On the button, so a finger on the price presses it too.
    row.txtCost = &MakeCaption(world, button, "Cost", "", 42.0f);
    Place(row.txtCost->sceneObject(), {0.5f, 0.0f}, {22.0f, 22.0f}, {180.0f, 64.0f});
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
    window.holderAnmtr->controller = UpgradePanelController();
    // High on the screen, under the counters and the HUD buttons: the character stands in the middle and
    // the lower half is where the thumb steers, so the panel covers neither.
    Place(holder, {0.5f, 1.0f}, {0.0f, -292.0f}, {1010.0f, 560.0f});
    holder.AddComponent<engine::Image>().sprite = "upgrade_panel";
    engine::SceneObject& header = MakeHolder(world, holder, "UpgradesHeader");
    Place(header, {0.5f, 1.0f}, {0.0f, 40.0f}, {520.0f, 96.0f});
    header.AddComponent<engine::Image>().sprite = "ribbon_upgrades";
    MakeCaption(world, header, "Caption", "UPGRADES", 54.0f);
    auto& length = MakeUpgradeRow(world, holder, "LengthRow", game::UpgradeType::VACUUM_LENGTH);
    Place(length.sceneObject(), {0.5f, 1.0f}, {0.0f, -80.0f}, {970.0f, 222.0f});
    auto& strength = MakeUpgradeRow(world, holder, "StrengthRow", game::UpgradeType::VACUUM_STRENGTH);
    Place(strength.sceneObject(), {0.5f, 0.0f}, {0.0f, 22.0f}, {970.0f, 222.0f});
    engine::SceneObject& hand = MakeTapHand(world, length.btnUpgrade->sceneObject(), "Hand");
    length.tutorialHand = hand.Get<engine::Animator>();
    window.tutorialHand = &hand;
    window.upgradeHolders = {&length, &strength};
    return window;
}

}  // namespace content
