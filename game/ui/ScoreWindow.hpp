// The end-of-level window with its Next button and Retry action; shows and hides the currency
// counters with itself. Only authored buttons reach it.
#pragma once
#include "engine/ui/Canvas.hpp"
#include "game/ui/Window.hpp"

namespace game {

class ScoreWindow : public Window {
public:
    int reward = 0;
    float startDelay = 0.0f;
    engine::Ref<engine::Button> btnNext;

    void Show(bool animated) override;
    engine::Routine IEShow() override;
    void Hide(bool animated) override;
    // Only NEXT or RETRY leaves the end of a level.
    bool ClosesOnTapOutside() const override { return false; }

    void CompleteLevel();
    void Retry();

private:
    void Setup();
    engine::Routine IEDelay(float delay);
    void LoadLevel() {}
};

}  // namespace game
