#include "game/ui/ScoreWindow.hpp"

#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

void ScoreWindow::Setup() {
    if (engine::Button* b = btnNext.get()) b->interactable = true;
    if (UIManager* ui = UIManager::instance) {
        if (Window* w = ui->normalCurrencyCounter.get()) w->Show(true);
        if (Window* w = ui->gemCurrencyCounter.get()) w->Show(true);
    }
}

void ScoreWindow::Show(bool animated) {
    Setup();
    Window::Show(animated);
}

engine::Routine ScoreWindow::IEShow() {
    co_await engine::WaitSeconds(startDelay);
    co_await StartRoutine(Window::IEShow());
}

void ScoreWindow::Hide(bool animated) {
    Window::Hide(animated);
    if (UIManager* ui = UIManager::instance) {
        if (Window* w = ui->normalCurrencyCounter.get()) w->Hide(true);
        if (Window* w = ui->gemCurrencyCounter.get()) w->Hide(true);
    }
}

engine::Routine ScoreWindow::IEDelay(float /*delay*/) { co_await engine::NextFrame(); }

void ScoreWindow::CompleteLevel() {
    if (engine::Button* b = btnNext.get()) b->interactable = false;
    StartRoutine(IEDelay(0.0f));
}

void ScoreWindow::Retry() {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    FadeWindow* fade = ui->fadeWindow.get();
    // Hiding this window takes the counters with it: behind the cover, play comes back as it was.
    if (fade)
        fade->midAction = [] {
            if (UIManager* manager = UIManager::instance) manager->ShowPlayWindows();
        };
    if (ScoreWindow* score = ui->scoreWindow.get()) score->Hide(true);
    if (fade)
        fade->Show(true);
    else
        ui->ShowPlayWindows();
}

}  // namespace game
