/*
 * Shows the result of a level and leads out of it through Next or Retry. Show measures the level
 * once, fills the labels from that summary and brings the currency counters in; Hide takes them
 * away again. The confetti and fanfare come straight from Show without animation, and from IEShow
 * after startDelay. The play time runs from levelStartTime_, which is set on the first frame and
 * again by CompleteLevel.
 */
#include "game/ui/ScoreWindow.hpp"

#include "engine/core/World.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

namespace {

void SetLabel(const engine::Ref<engine::Text>& label, std::string value) {
    if (engine::Text* text = label.get()) text->SetText(std::move(value));
}

}  // namespace

void ScoreWindow::OnFirstFrame() { levelStartTime_ = world().time().time; }

// Subtracted as doubles and narrowed last, so a long session does not coarsen the result.
float ScoreWindow::SecondsPlayed() const { return static_cast<float>(world().time().time - levelStartTime_); }

// Turns Next back on, since CompleteLevel leaves it off; without this it would stay dead at the
// next showing.
void ScoreWindow::Setup() {
    if (engine::Button* b = btnNext.get()) b->interactable = true;
    if (UIManager* ui = UIManager::instance) {
        if (Window* w = ui->normalCurrencyCounter.get()) w->Show(true);
        if (Window* w = ui->gemCurrencyCounter.get()) w->Show(true);
    }
}

void ScoreWindow::ShowSummary() {
    summary_ = LevelSummary::Measure(SecondsPlayed());
    SetLabel(txtMoneyMade, LevelSummary::MoneyText(summary_.moneyMade));
    SetLabel(txtTreasures, LevelSummary::TreasuresText(summary_.treasuresFound));
    SetLabel(txtTimePlayed, LevelSummary::PlayTimeText(summary_.secondsPlayed));
}

void ScoreWindow::Celebrate() {
    if (engine::ParticleSystem* burst = confetti.get()) {
        // A fresh burst each time, not a second one over the pieces of the last.
        burst->Clear();
        burst->Emit(confettiCount);
    }
    // Confetti and fanfare are independent: either may be unset without stopping the other.
    if (!fanfare) return;
    AudioManager* audio = AudioManager::instance;
    AudioPool* pool = audio ? audio->audioPool.get() : nullptr;
    if (AudioPooledObject* player = pool ? pool->GetAudioPooledObject() : nullptr) player->StartPlaying(fanfare, -1.0f);
}

void ScoreWindow::Show(bool animated) {
    Setup();
    ShowSummary();
    Window::Show(animated);
    // IEShow celebrates by itself, so doing it here for an animated showing as well would play it
    // twice.
    if (!animated) Celebrate();
}

engine::Routine ScoreWindow::IEShow() {
    co_await engine::WaitSeconds(startDelay);
    Celebrate();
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
    // Stays off until the next Setup, so a second press cannot start the clock again.
    if (engine::Button* b = btnNext.get()) b->interactable = false;
    // Next starts the following level: its clock starts now.
    levelStartTime_ = world().time().time;
    StartRoutine(IEDelay(0.0f));
}

void ScoreWindow::Retry() {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    FadeWindow* fade = ui->fadeWindow.get();
    // Hiding this window takes the counters with it: behind the cover, play comes back as it was.
    if (fade)
        fade->midAction = [] {
            // The manager is looked up again because this runs later, when the one seen by Retry
            // may be gone.
            if (UIManager* manager = UIManager::instance) manager->ShowPlayWindows();
        };
    // Must come before ShowPlayWindows in the branch without a cover: hiding this window also
    // hides the counters, which would undo their showing.
    if (ScoreWindow* score = ui->scoreWindow.get()) score->Hide(true);
    if (fade)
        fade->Show(true);
    else
        ui->ShowPlayWindows();
}

}  // namespace game
