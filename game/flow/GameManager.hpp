// Sets up the process at start (frame rate, publisher services), resets the stored current level,
// points the first guidance line at the first field's sand, and carries the field level of the hose
// station the player holds.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class TargetingLineRenderer;

class GameManager : public engine::Component {
public:
    static GameManager* instance;
    static constexpr int kTargetFrameRate = 70;

    engine::Ref<TargetingLineRenderer> targetingLineRenderer;
    int playerCurrentStandingFieldLevel = 0;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnRemoved() override;

    // The live manager's guidance line, or none.
    static TargetingLineRenderer* line();

private:
    engine::Routine IEStart();
};

}  // namespace game
