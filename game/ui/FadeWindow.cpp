#include "game/ui/FadeWindow.hpp"

namespace game {

glm::vec4 FadeWindow::fadeColor() const {
    const engine::Image* i = image.get();
    return i ? i->color : glm::vec4(0.0f);
}

void FadeWindow::SetFadeColor(glm::vec4 color) {
    if (engine::Image* i = image.get()) i->color = color;
}

void FadeWindow::OnCreate() {
    // The game opens with the screen covered.
    if (auto* a = Get<engine::Animator>()) {
        a->SetBool("isShown", true);
        a->Play("ANM_Fade_Shown", 0.0f);
    }
}

void FadeWindow::OnLateFrame() {
    // The cover's controller fades the image alone; the name takes the image's alpha after it.
    const engine::Image* cover = image.get();
    engine::Text* name = title.get();
    if (cover && name) name->color.a = cover->color.a;
}

engine::Routine FadeWindow::IEShow() {
    co_await StartRoutine(Window::IEShow());
    co_await engine::WaitSeconds(fadeTime * 0.5f);
    if (midAction) {
        // Run a copy: the action may set up the next cycle's midAction while it runs.
        auto action = midAction;
        action();
        midAction = nullptr;
        co_await engine::NextFrame();
    }
    co_await Window::IEHide();
    co_await engine::WaitSeconds(fadeTime * 0.5f);
    if (endAction) {
        auto action = endAction;
        action();
        endAction = nullptr;
    }
}

}  // namespace game
