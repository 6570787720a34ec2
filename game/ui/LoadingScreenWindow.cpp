/*
 * Logs each run of the loading screen's show routine, and stops its particles, if set, after the
 * base hide.
 */
#include "game/ui/LoadingScreenWindow.hpp"

#include "engine/core/Log.hpp"

namespace game {

engine::Routine LoadingScreenWindow::IEShow() {
    engine::Log::Info("SHOWING LOAD WINDOW");
    co_await Window::IEShow();
}

void LoadingScreenWindow::Hide(bool animated) {
    Window::Hide(animated);
    if (engine::ParticleSystem* p = pSystem.get()) p->Stop();
}

}  // namespace game
