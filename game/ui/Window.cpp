#include "game/ui/Window.hpp"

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

}  // namespace game
