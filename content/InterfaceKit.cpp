#include "content/InterfaceKit.hpp"

#include "content/Tuning.hpp"
#include "game/ui/Window.hpp"

namespace content {

engine::AnimationClipPtr AlphaClip(const char* name, const char* property, float from, float to, float seconds) {
    return engine::AnimationClipBuilder(name).Key("", property, 0.0f, from).Key("", property, seconds, to).Build();
}

// An interface element: a rectangle, a canvas group the controller fades, and a controller on "isShown".
engine::SceneObject& MakePanel(engine::World& world, engine::SceneObject& parent, const char* name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<engine::UiRect>();
    auto& group = o.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.blocksTouches = group.interactable = false;
    o.AddComponent<engine::Animator>().controller = WindowController();
    return o;
}

engine::Text& MakeLabel(engine::World& world, engine::SceneObject& parent, const char* name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<engine::UiRect>();
    return o.AddComponent<engine::Text>();
}

engine::Text& MakeCaption(engine::World& world, engine::SceneObject& parent, const char* name, const char* text,
                          float fontSize) {
    engine::Text& label = MakeLabel(world, parent, name);
    label.SetText(text);
    label.fontSize = fontSize;
    label.touchable = false;
    return label;
}

engine::SceneObject& MakeHolder(engine::World& world, engine::SceneObject& parent, const char* name) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<engine::UiRect>();
    return o;
}

// Places an element inside its parent: anchored at `anchor` (0..1 of the parent), pivot there too.
void Place(engine::SceneObject& o, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    auto* rect = o.Get<engine::UiRect>();
    rect->SetAnchors(anchor);
    rect->pivot = anchor;
    rect->anchorOffset = offset;
    rect->sizeOffset = size;
}

// The backdrop is an element of its own under the window's others, so only a tap that lands beside
// the window's panel closes the window.
void AddBackdrop(engine::SceneObject& window) {
    engine::SceneObject& o = window.world().CreateObject("Backdrop", &window);
    o.AddComponent<engine::UiRect>().Stretch();
    auto& backdrop = o.AddComponent<engine::Image>();
    backdrop.color = {0.05f, 0.08f, 0.15f, 0.6f};
    o.AddComponent<game::WindowBackdrop>().window = window.Get<game::Window>();
}

engine::Button& MakeTextButton(engine::World& world, engine::SceneObject& parent, const char* name, const char* caption,
                               glm::vec2 at) {
    engine::SceneObject& o = world.CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::UiRect>();
    rect.sizeOffset = {360.0f, 120.0f};
    rect.anchorOffset = at;
    o.AddComponent<engine::Image>().sprite = "button_wide";
    engine::Text& label = MakeLabel(world, o, "Caption");
    label.SetText(caption);
    label.touchable = false;
    return o.AddComponent<engine::Button>();
}

// Fades the group's alpha and switches its touch flags: on at the start of showing, off at the start
// of hiding.
engine::AnimationClipPtr WindowClip(const char* name, bool show) {
    const float on = show ? 1.0f : 0.0f;
    return engine::AnimationClipBuilder(name)
        .Key("", "alpha", 0.0f, 1.0f - on)
        .Key("", "alpha", tuning().windowFadeSeconds, on)
        .Key("", "blocksTouches", 0.0f, on, true)
        .Key("", "interactable", 0.0f, on, true)
        .Build();
}

engine::AnimatorControllerPtr WindowController() {
    static const engine::AnimatorControllerPtr controller =
        engine::MakeShowHideController("Window", WindowClip("ANM_Window_Show", true),
                                       WindowClip("ANM_Window_Hide", false));
    return controller;
}

// The window's fade with its "Panel" growing from a little smaller as it comes in and shrinking as
// it goes, so the window arrives and leaves rather than only appearing.
engine::AnimationClipPtr PanelPopClip(const char* name, bool show) {
    const float seconds = tuning().windowFadeSeconds;
    const float from = show ? 0.9f : 1.0f, to = show ? 1.0f : 0.9f;
    const float on = show ? 1.0f : 0.0f;
    return engine::AnimationClipBuilder(name)
        .Key("", "alpha", 0.0f, 1.0f - on)
        .Key("", "alpha", seconds, on)
        .Key("", "blocksTouches", 0.0f, on, true)
        .Key("", "interactable", 0.0f, on, true)
        .Key("Panel", "scale.x", 0.0f, from)
        .Key("Panel", "scale.x", seconds, to)
        .Key("Panel", "scale.y", 0.0f, from)
        .Key("Panel", "scale.y", seconds, to)
        .Build();
}

engine::AnimatorControllerPtr PanelWindowController() {
    static const engine::AnimatorControllerPtr controller =
        engine::MakeShowHideController("PanelWindow", PanelPopClip("ANM_PanelWindow_Show", true),
                                       PanelPopClip("ANM_PanelWindow_Hide", false));
    return controller;
}

engine::AnimatorControllerPtr FadeController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto in = AlphaClip("ANM_Fade_In", "color.a", 0.0f, 1.0f, tuning().coverFadeSeconds);
        auto out = AlphaClip("ANM_Fade_Out", "color.a", 1.0f, 0.0f, tuning().coverFadeSeconds);
        engine::AnimatorControllerBuilder b("Fade");
        b.Bool("isShown");
        b.State("ANM_Fade_Shown", engine::HoldEndPose(*in, "ANM_Fade_Shown"));
        b.State("ANM_Fade_Hidden", engine::HoldEndPose(*out, "ANM_Fade_Hidden"));
        b.State("ANM_Fade_In", in);
        b.State("ANM_Fade_Out", out);
        b.Transition("ANM_Fade_Hidden", "ANM_Fade_In").WhenTrue("isShown");
        b.Transition("ANM_Fade_Out", "ANM_Fade_In").WhenTrue("isShown");
        b.Transition("ANM_Fade_Shown", "ANM_Fade_Out").WhenFalse("isShown");
        b.Transition("ANM_Fade_In", "ANM_Fade_Out").WhenFalse("isShown");
        b.Transition("ANM_Fade_In", "ANM_Fade_Shown").ExitTime(1.0f);
        b.Transition("ANM_Fade_Out", "ANM_Fade_Hidden").ExitTime(1.0f);
        return b.Build();
    }();
    return controller;
}

// A press and a rest: the hand shrinks towards its fingertip and comes back, over and over.
engine::AnimatorControllerPtr TapHandController() {
    static const engine::AnimatorControllerPtr controller = [] {
        auto tap = engine::AnimationClipBuilder("ANM_Hand_Tap")
                       .Key("", "scale.x", 0.0f, 1.0f)
                       .Key("", "scale.y", 0.0f, 1.0f)
                       .Key("", "scale.x", 0.25f, 0.86f)
                       .Key("", "scale.y", 0.25f, 0.86f)
                       .Key("", "scale.x", 0.5f, 1.0f)
                       .Key("", "scale.y", 0.5f, 1.0f)
                       .Length(1.0f)
                       .Loop()
                       .Build();
        engine::AnimatorControllerBuilder b("Hand");
        b.State("ANM_Hand_Tap", tap);
        return b.Build();
    }();
    return controller;
}

engine::SceneObject& MakeTapHand(engine::World& world, engine::SceneObject& target, const char* name) {
    engine::SceneObject& o = MakeHolder(world, target, name);
    auto* rect = o.Get<engine::UiRect>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->pivot = kHandFingertip;
    rect->anchorOffset = {40.0f, -25.0f};
    rect->sizeOffset = {130.0f, 160.0f};
    // No canvas group of its own: it is seen exactly while it is on, at its window's alpha.
    o.AddComponent<engine::Animator>().controller = TapHandController();
    o.SwitchOn(false);
    return o;
}

}  // namespace content
