// The root of every level object: where the player starts, the level's index, and the point the
// first guidance line aims at.
#pragma once
#include <cstdint>

#include "engine/core/Component.hpp"

namespace game {

class SandPercentage;
class RopeAttacher;

class Level : public engine::Component {
public:
    Level() { ++made_; }
    // Counts the levels ever made. A level is built whole in one go, so a reader that keeps a list
    // of the levels and what they hold knows from it when to look again.
    static std::uint64_t made() { return made_; }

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

private:
    static inline std::uint64_t made_ = 0;
};

}  // namespace game
