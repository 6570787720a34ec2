// The interface kit the window builders share: panels that fade on "isShown", windows, labels,
// holders, placement inside a parent, the dimmed backdrop and text buttons.
#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRect.hpp"

namespace content {

// A window that fades in and out on "isShown".
engine::AnimatorControllerPtr WindowController();
// A window that fades in and out on "isShown" while its child "Panel" grows in and shrinks away.
engine::AnimatorControllerPtr PanelWindowController();
// The full-screen cover: starts in "ANM_Fade_Shown"; fades out and in on "isShown".
engine::AnimatorControllerPtr FadeController();

engine::AnimationClipPtr AlphaClip(const char* name, const char* property, float from, float to, float seconds);
// An interface element: a rectangle, a canvas group the controller fades, and a controller on "isShown".
engine::SceneObject& MakePanel(engine::World& world, engine::SceneObject& parent, const char* name);

template <class W>
W& MakeWindow(engine::World& world, engine::SceneObject& parent, const char* name) {
    engine::SceneObject& o = MakePanel(world, parent, name);
    // Windows cover their parent; their elements are placed inside.
    o.Get<engine::UiRect>()->Stretch();
    W& window = o.AddComponent<W>();
    window.anmtrWindow = o.Get<engine::Animator>();
    return window;
}

engine::Text& MakeLabel(engine::World& world, engine::SceneObject& parent, const char* name);
// A label that says a fixed text and takes no touches: a caption on a button, panel or row.
engine::Text& MakeCaption(engine::World& world, engine::SceneObject& parent, const char* name, const char* text,
                          float fontSize);
engine::SceneObject& MakeHolder(engine::World& world, engine::SceneObject& parent, const char* name);
// Places an element inside its parent: anchored at `anchor` (0..1 of the parent), pivot there too.
void Place(engine::SceneObject& o, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
// A dimmed backdrop that takes the touches while its window is open, so the world underneath does
// not steer; a tap on it closes the window unless the window needs one of its own buttons. Made
// before the window's other elements, so it lies under them.
void AddBackdrop(engine::SceneObject& window);
engine::Button& MakeTextButton(engine::World& world, engine::SceneObject& parent, const char* name, const char* caption,
                               glm::vec2 at);

// Where a tapping hand's fingertip sits in its own rectangle (0..1 from the bottom left); the hand is
// drawn from it down and to the right, and presses towards it.
inline constexpr glm::vec2 kHandFingertip{0.22f, 0.92f};
// A pointing hand over `target`, switched off: while it is on it is seen at once and taps on the
// target's middle, a little below and right of it, in a loop. It takes no touches, so the target
// under it is pressed through it.
engine::SceneObject& MakeTapHand(engine::World& world, engine::SceneObject& target, const char* name);

}  // namespace content
