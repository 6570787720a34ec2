#include "content/Interface.hpp"

#include "content/Tuning.hpp"
#include "content/TreasureCardBuilder.hpp"
#include "engine/ui/Slider.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/SettingsWindow.hpp"
#include "game/ui/TargetingArrow.hpp"
#include "game/ui/Window.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"

namespace content {
namespace {

// A square HUD button in the top right corner, slot 0 the outermost, that opens its window and closes
// it again, closing the other window first. A finger that lands on it is over the interface, so it
// never starts a joystick drag. The caption sits on a dark plate under it, readable over sand and grass.
void MakeWindowToggle(engine::World& world, engine::SceneObject& hud, const char* name, const char* sprite,
                      const char* caption, int slot, game::Window& window, game::Window& other) {
    const Tuning& t = tuning();
    engine::SceneObject& o = world.CreateObject(name, &hud);
    auto& rect = o.AddComponent<engine::UiRect>();
    rect.SetAnchors({1.0f, 1.0f});
    rect.pivot = {0.5f, 1.0f};
    rect.sizeOffset = {t.hudButtonSize, t.hudButtonSize};
    // The outermost caption plate, the widest part, keeps the margin from the screen's edge; the
    // others follow by pitch.
    const float plateWidth = t.hudButtonPitch - 12.0f;
    rect.anchorOffset = {-t.hudButtonMargin - plateWidth / 2.0f - static_cast<float>(slot) * t.hudButtonPitch,
                         -t.hudButtonMargin};
    if (auto* gameplay = hud.Get<game::GameplayWindow>()) gameplay->cornerElements.emplace_back(&rect);
    o.AddComponent<engine::Image>().sprite = sprite;
    auto& button = o.AddComponent<engine::Button>();
    engine::SceneObject& plate = MakeHolder(world, o, "CaptionPlate");
    Place(plate, {0.5f, 0.0f}, {0.0f, -8.0f}, {plateWidth, t.hudCaptionSize + 16.0f});
    plate.Get<engine::UiRect>()->pivot = {0.5f, 1.0f};
    plate.AddComponent<engine::Image>().sprite = "caption_plate";
    engine::Text& label = MakeLabel(world, plate, "Caption");
    label.SetText(caption);
    label.fontSize = t.hudCaptionSize;
    label.touchable = false;
    label.sceneObject().Get<engine::UiRect>()->Stretch();
    button.onClick.push_back([w = engine::Ref<game::Window>(window), o2 = engine::Ref<game::Window>(other)] {
        if (!w) return;
        if (w->isShown()) {
            w->Hide(true);
            return;
        }
        if (o2 && o2->isShown()) o2->Hide(true);
        w->Show(true);
    });
}

}  // namespace

game::CurrencyCounter& MakeCounter(engine::World& world, engine::SceneObject& ui, const char* name,
                                   game::Currency currency) {
    auto& counter = MakeWindow<game::CurrencyCounter>(world, ui, name);
    counter.myCurrrency = currency;
    counter.txtCurrency = &MakeLabel(world, counter.sceneObject(), "TxtCurrency");
    // Money on top, gems below it, in the top left corner.
    const float row = currency == game::Currency::Regular ? 0.0f : 1.0f;
    engine::SceneObject& panel = counter.txtCurrency->sceneObject();
    Place(panel, {0.0f, 1.0f}, {40.0f, -40.0f - 110.0f * row}, {340.0f, 90.0f});
    counter.txtCurrency->alignment = engine::TextAlignment::Left;
    counter.txtCurrency->fontSize = 56.0f;
    // The counters change sides with the HUD's buttons in the left-handed layout.
    if (auto* hud = world.FindComponent<game::GameplayWindow>(true))
        hud->cornerElements.emplace_back(panel.Get<engine::UiRect>());
    return counter;
}

game::GameplayWindow& MakeHud(engine::World& world, engine::SceneObject& ui) {
    auto& hud = MakeWindow<game::GameplayWindow>(world, ui, "GameplayWindow");
    engine::SceneObject& joystick = MakePanel(world, hud.sceneObject(), "Joystick");
    hud.dragParent = joystick.Get<engine::UiRect>();
    hud.dragParent->sizeOffset = {240.0f, 240.0f};
    engine::SceneObject& knob = MakeHolder(world, joystick, "Knob");
    knob.AddComponent<engine::Image>().sprite = "joystick_knob";
    hud.dragJoystick = knob.Get<engine::UiRect>();
    hud.dragJoystickRange = {-70.0f, 70.0f};
    hud.timeToHideJoystick = tuning().joystickHideSeconds;
    hud.levelSelectionSubwindow = &MakeLevelMap(world, hud.sceneObject(), tuning().mapSpots);
    hud.collectionSubwindow = &MakeCollection(world, hud.sceneObject());
    hud.upgradesSubwindow = &MakeUpgradeWindow(world, hud.sceneObject());
    // Made after the windows so they lie on top of them: the same button closes what it opened.
    MakeWindowToggle(world, hud.sceneObject(), "BtnLevelMap", "button_map", "MAP", 0, *hud.levelSelectionSubwindow,
                     *hud.collectionSubwindow);
    MakeWindowToggle(world, hud.sceneObject(), "BtnCollection", "button_collection", "TREASURES", 1,
                     *hud.collectionSubwindow, *hud.levelSelectionSubwindow);
    if (engine::SceneObject* button = world.FindByName("BtnCollection"))
        hud.collectionSubwindow->news = &MakeTreasureCard(world, hud.sceneObject(), *button, *hud.collectionSubwindow);
    game::SettingsWindow& settings = MakeSettingsWindow(world, hud.sceneObject());
    MakeWindowToggle(world, hud.sceneObject(), "BtnSettings", "button_settings", "SETTINGS", 2, settings,
                     *hud.collectionSubwindow);
    engine::SceneObject& arrow = MakePanel(world, hud.sceneObject(), "TargetingArrow");
    auto& targetingArrow = arrow.AddComponent<game::TargetingArrow>();
    targetingArrow.anmtr = arrow.Get<engine::Animator>();
    targetingArrow.rectTrans = arrow.Get<engine::UiRect>();
    hud.targetingArrow = &targetingArrow;
    engine::SceneObject& bag = MakePanel(world, hud.sceneObject(), "Bag");
    hud.bagAnmtr = bag.Get<engine::Animator>();
    hud.slBagContents = &bag.AddComponent<engine::Slider>();
    engine::SceneObject& filled = MakePanel(world, bag, "TxtFilled");
    hud.txtFilledAnmtr = filled.Get<engine::Animator>();
    hud.bagAmount = &MakeLabel(world, bag, "BagAmount");
    return hud;
}

}  // namespace content
