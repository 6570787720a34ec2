/*
 * Builds the parts that panel windows share: one animator controller for showing and hiding, and a
 * close button and title added as children of a given panel. The close button only asks its window
 * to hide.
 */
#include "content/PanelParts.hpp"

#include "content/Tuning.hpp"
#include "game/ui/Window.hpp"

namespace content {

// Pops in and out with the window: grows from a little under full size while it fades in.
engine::AnimatorControllerPtr PopController() {
    // Built on the first call and shared by every later one, so the fade length is read from the
    // tuning once and later changes to it don't reach these clips.
    static const engine::AnimatorControllerPtr controller = [] {
        const float t = tuning().windowFadeSeconds;
        auto clip = [t](const char* name, bool show) {
            // One lambda makes both clips by swapping the ends: showing runs alpha 0 to 1 and
            // scale 0.86 to 1, hiding runs both back. The touch flags take the end value at time
            // 0, so a hiding window lets go of touches before it has faded.
            const float from = show ? 0.0f : 1.0f, to = show ? 1.0f : 0.0f;
            const float small = 0.86f;
            return engine::AnimationClipBuilder(name)
                .Key("", "alpha", 0.0f, from)
                .Key("", "alpha", t, to)
                .Key("", "scale.x", 0.0f, show ? small : 1.0f)
                .Key("", "scale.x", t, show ? 1.0f : small)
                .Key("", "scale.y", 0.0f, show ? small : 1.0f)
                .Key("", "scale.y", t, show ? 1.0f : small)
                .Key("", "blocksTouches", 0.0f, to, true)
                .Key("", "interactable", 0.0f, to, true)
                .Build();
        };
        return engine::MakeShowHideController("Pop", clip("ANM_Pop_Show", true), clip("ANM_Pop_Hide", false));
    }();
    return controller;
}

// A round close button in a panel's top right corner.
engine::Button& MakeCloseButton(engine::World& world, engine::SceneObject& panel, game::Window& window) {
    engine::SceneObject& o = MakeHolder(world, panel, "BtnClose");
    Place(o, {1.0f, 1.0f}, {28.0f, 28.0f}, {120.0f, 120.0f});
    o.AddComponent<engine::Image>().sprite = "button_close";
    auto& button = o.AddComponent<engine::Button>();
    button.onClick.push_back([w = engine::Ref<game::Window>(window)] {
        if (w) w->Hide(true);
    });
    return button;
}

engine::Text& MakeTitle(engine::World& world, engine::SceneObject& panel, const char* text) {
    engine::Text& title = MakeLabel(world, panel, "Title");
    Place(title.sceneObject(), {0.5f, 1.0f}, {0.0f, -36.0f}, {760.0f, 100.0f});
    title.SetText(text);
    title.fontSize = 72.0f;
    title.touchable = false;
    return title;
}

}  // namespace content
