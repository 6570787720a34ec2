#include "content/Interface.hpp"

#include "game/ui/SettingsWindow.hpp"

namespace content {

// The settings window: sound and vibration switches on a panel in the middle, and a button that closes it.
game::SettingsWindow& MakeSettingsWindow(engine::World& world, engine::SceneObject& hud) {
    auto& window = MakeWindow<game::SettingsWindow>(world, hud, "SettingsWindow");
    AddBackdrop(window.sceneObject());
    engine::SceneObject& panel = MakeHolder(world, window.sceneObject(), "Panel");
    Place(panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 620.0f});
    panel.AddComponent<engine::Image>().sprite = "panel";
    engine::Text& title = MakeLabel(world, panel, "Title");
    Place(title.sceneObject(), {0.5f, 1.0f}, {0.0f, -40.0f}, {600.0f, 90.0f});
    title.SetText("SETTINGS");
    title.fontSize = 60.0f;
    title.touchable = false;
    auto toggle = [&](const char* name, float y, engine::Ref<engine::Text>& caption, engine::Ref<engine::Image>& look) {
        engine::SceneObject& o = MakeHolder(world, panel, name);
        Place(o, {0.5f, 0.5f}, {0.0f, y}, {560.0f, 130.0f});
        look = &o.AddComponent<engine::Image>();
        caption = &MakeLabel(world, o, "Caption");
        caption->fontSize = 44.0f;
        caption->touchable = false;
        return &o.AddComponent<engine::Button>();
    };
    engine::Button* sound = toggle("BtnSound", 100.0f, window.txtSound, window.imgSound);
    sound->onClick.push_back([w = engine::Ref<game::SettingsWindow>(window)] {
        if (w) w->ToggleSound();
    });
    engine::Button* vibration = toggle("BtnVibration", -55.0f, window.txtVibration, window.imgVibration);
    vibration->onClick.push_back([w = engine::Ref<game::SettingsWindow>(window)] {
        if (w) w->ToggleVibration();
    });
    engine::SceneObject& done = MakeHolder(world, panel, "BtnDone");
    Place(done, {0.5f, 0.0f}, {0.0f, 40.0f}, {320.0f, 110.0f});
    done.AddComponent<engine::Image>().sprite = "button_wide";
    engine::Text& caption = MakeLabel(world, done, "Caption");
    caption.SetText("DONE");
    caption.touchable = false;
    done.AddComponent<engine::Button>().onClick.push_back([w = engine::Ref<game::SettingsWindow>(window)] {
        if (w) w->Hide(true);
    });
    window.Refresh();
    return window;
}

}  // namespace content
