/*
 * Builds the settings window as a tree of objects: backdrop, panel, title, close button, switch
 * rows and DONE. The buttons hold a reference to the window and call back into it, to hide it or
 * to toggle one switch. The window in turn receives pointers to each row's image and caption, and
 * is refreshed once they are all in place.
 */
#include "content/Interface.hpp"

#include "game/ui/SettingsWindow.hpp"

namespace content {

// The settings window: a panel in the middle with its title, a close button in its corner, one switch
// a row and DONE at the foot.
game::SettingsWindow& MakeSettingsWindow(engine::World& world, engine::SceneObject& hud) {
    using Switch = game::SettingsWindow::Switch;
    auto& window = MakeWindow<game::SettingsWindow>(world, hud, "SettingsWindow");
    window.anmtrWindow->controller = PanelWindowController();
    AddBackdrop(window.sceneObject());
    // The click handlers outlive this function, so they capture this reference and test it before
    // use instead of holding the local C++ reference.
    const engine::Ref<game::SettingsWindow> self(window);
    engine::SceneObject& panel = MakeHolder(world, window.sceneObject(), "Panel");
    Place(panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 1120.0f});
    panel.AddComponent<engine::Image>().sprite = "panel";
    engine::Text& title = MakeLabel(world, panel, "Title");
    Place(title.sceneObject(), {0.5f, 1.0f}, {0.0f, -40.0f}, {600.0f, 90.0f});
    title.SetText("SETTINGS");
    title.fontSize = 64.0f;
    title.touchable = false;

    engine::SceneObject& close = MakeHolder(world, panel, "BtnClose");
    Place(close, {1.0f, 1.0f}, {-28.0f, -28.0f}, {96.0f, 96.0f});
    close.AddComponent<engine::Image>().sprite = "button_close";
    engine::Text& cross = MakeLabel(world, close, "Caption");
    cross.SetText("X");
    cross.fontSize = 52.0f;
    cross.touchable = false;
    close.AddComponent<engine::Button>().onClick.push_back([self] {
        if (self) self->Hide(true);
    });

    struct Row {
        Switch which;
        const char* name;
    };
    // The array order is the order on screen, from the top down. A new entry also needs room above
    // DONE.
    const Row rows[] = {{Switch::Sound, "BtnSound"},
                        {Switch::Vibration, "BtnVibration"},
                        {Switch::LeftHanded, "BtnLeftHanded"},
                        {Switch::ReducedMotion, "BtnReducedMotion"},
                        {Switch::LargerText, "BtnLargerText"}};
    // Offsets from the panel's middle: the five rows land at 330, 180, 30, -120 and -270. A step
    // of 150 with rows 120 high leaves a gap of 30.
    float y = 330.0f;
    for (const Row& row : rows) {
        engine::SceneObject& o = MakeHolder(world, panel, row.name);
        Place(o, {0.5f, 0.5f}, {0.0f, y}, {700.0f, 120.0f});
        // The row's image and caption get no sprite or text here; the window is only told where
        // they are.
        window.LookOf(row.which) = &o.AddComponent<engine::Image>();
        engine::Text& caption = MakeLabel(world, o, "Caption");
        caption.sceneObject().Get<engine::UiRect>()->Stretch();
        caption.fontSize = 44.0f;
        // The caption is stretched over the whole row, so it must not take the touches meant for
        // the row's button.
        caption.touchable = false;
        window.CaptionOf(row.which) = &caption;
        // The switch is copied into the handler, because the table of rows is gone by the time
        // anyone taps.
        o.AddComponent<engine::Button>().onClick.push_back([self, s = row.which] {
            if (self) self->Toggle(s);
        });
        y -= 150.0f;
    }

    engine::SceneObject& done = MakeHolder(world, panel, "BtnDone");
    Place(done, {0.5f, 0.0f}, {0.0f, 40.0f}, {320.0f, 110.0f});
    // Orange as the settings button, so the way out does not read as one more switch.
    done.AddComponent<engine::Image>().sprite = "button_settings";
    engine::Text& caption = MakeLabel(world, done, "Caption");
    caption.SetText("DONE");
    caption.fontSize = 48.0f;
    caption.touchable = false;
    caption.sceneObject().Get<engine::UiRect>()->Stretch();
    done.AddComponent<engine::Button>().onClick.push_back([self] {
        if (self) self->Hide(true);
    });
    // Comes after the loop, once every switch has its image and caption pointers set.
    window.Refresh();
    return window;
}

}  // namespace content
