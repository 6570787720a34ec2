// The end-of-level window with its Next button and Retry action; shows and hides the currency
// counters with itself. Only authored buttons reach it. It also tells how the level went (the money
// its sand made, the treasures found, the time it took) and celebrates with confetti and a fanfare.
#pragma once
#include "engine/audio/AudioClip.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/LevelSummary.hpp"
#include "game/ui/Window.hpp"

namespace game {

class ScoreWindow : public Window {
public:
    int reward = 0;
    float startDelay = 0.0f;
    engine::Ref<engine::Button> btnNext;

    // The summary's values; any of them may be unset.
    engine::Ref<engine::Text> txtMoneyMade;
    engine::Ref<engine::Text> txtTreasures;
    engine::Ref<engine::Text> txtTimePlayed;
    // Burst as the window comes in, with the fanfare.
    engine::Ref<engine::ParticleSystem> confetti;
    int confettiCount = 0;
    engine::AudioClipPtr fanfare;

    void Show(bool animated) override;
    engine::Routine IEShow() override;
    void Hide(bool animated) override;
    // Only NEXT or RETRY leaves the end of a level.
    bool ClosesOnTapOutside() const override { return false; }

    void CompleteLevel();
    void Retry();

    // The level's clock: from the start of the game, and again from each press of Next.
    float SecondsPlayed() const;
    // What the window tells now, read when it is shown.
    const LevelSummary& summary() const { return summary_; }

    void OnFirstFrame() override;

private:
    void Setup();
    void ShowSummary();
    void Celebrate();
    engine::Routine IEDelay(float delay);
    void LoadLevel() {}

    double levelStartTime_ = 0.0;
    LevelSummary summary_;
};

}  // namespace game
