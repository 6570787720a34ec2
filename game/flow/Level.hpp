// The root of every level object: where the player starts, the level's index, and the point the
// first guidance line aims at.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class SandPercentage;
class RopeAttacher;

class Level : public engine::Component {
public:
    engine::Ref<engine::Transform> playerStartPosition;
    int levelIndex = 0;
    float requiredPercentageToCompleteLevel = 0.8f;
    bool isComplete = false;
    engine::Ref<SandPercentage> sandPercentage;
    engine::Ref<engine::Transform> sandStartPoint;
    engine::Ref<RopeAttacher> ropeAttacher;

    // Points the guidance line's origin at the player.
    void InitLevel();
    // Marks the manager's current level completed and unlocks the one after it.
    void CompleteLevel();
    void OpenNextAreaImmediatly();
};

}  // namespace game
