/*
 * Drives a window's visibility through one animator bool and lets a tap on the backdrop close it.
 * Show and Hide either start the virtual routines, which a subclass may extend, or write the bool
 * directly and so skip those added steps. The backdrop listens for finger releases only while it
 * is switched on, and asks the window for its state before it tests the gesture.
 */
#include "game/ui/Window.hpp"

#include <algorithm>

#include "engine/view/Camera.hpp"
#include "engine/ui/Canvas.hpp"

namespace game {

namespace {
const std::string kIsShown = "isShown";
}

void Window::SetShown(bool shown) {
    // A window without its controller cannot show or hide; nothing else is affected.
    if (engine::Animator* a = anmtrWindow.get()) a->SetBool(kIsShown, shown);
}

bool Window::isShown() const {
    const engine::Animator* a = anmtrWindow.get();
    return a && a->GetBool(kIsShown);
}

void Window::Show(bool animated) {
    if (animated)
        ieShow = StartRoutine(IEShow());
    else
        SetShown(true);
}

void Window::Hide(bool animated) {
    if (animated)
        ieHide = StartRoutine(IEHide());
    else
        SetShown(false);
}

engine::Routine Window::IEShow() {
    SetShown(true);
    co_await engine::NextFrame();
}

engine::Routine Window::IEHide() {
    SetShown(false);
    co_await engine::NextFrame();
}

// On a screen whose shorter side is 1080 pixels, a travel of 0.03 allows 32.4 pixels, and exactly
// that distance still counts as a tap.
bool WindowBackdrop::IsTap(glm::vec2 start, glm::vec2 end, float shorterSide, float travel) {
    return glm::length(end - start) <= shorterSide * travel;
}

void WindowBackdrop::OnSwitchedOn() {
    engine::Ref<WindowBackdrop> self(this);
    onUp_ = engine::Input::Of(world()).OnFingerUp([self](const engine::Finger& f) {
        if (self) self->OnFingerUp(f);
    });
}

void WindowBackdrop::OnSwitchedOff() {
    if (onUp_) engine::Input::Of(world()).RemoveHandler(onUp_);
    // Zero marks that no handler is registered, so a second switch-off removes nothing.
    onUp_ = 0;
}

void WindowBackdrop::OnFingerUp(const engine::Finger& finger) {
    Window* w = window.get();
    if (!w || !w->isShown() || !w->ClosesOnTapOutside()) return;
    const engine::Screen& screen = engine::Screen::Of(world());
    const float shorter = static_cast<float>(std::min(screen.width, screen.height));
    if (!IsTap(finger.startScreenPosition, finger.screenPosition, shorter, tapTravel)) return;
    // Only a finger that landed on the backdrop itself, not on the window's panel over it.
    const engine::Component* hit = engine::UiSystem::Of(world()).Raycast(finger.startScreenPosition);
    if (hit && &hit->sceneObject() == &sceneObject()) w->Hide(true);
}

}  // namespace game
