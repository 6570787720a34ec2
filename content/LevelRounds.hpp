// The levels of the world. One level is the fields from the start to the finish area; the next level
// is the same fields again, fresh sand, dearer gates and the next colour scheme. Level r holds the
// fields whose indices are r * fieldCount and up, so each keeps its own gate price and upgrades.
// The level being played is saved under "LevelRound".
#pragma once
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace content {

class LevelRounds : public engine::Component {
public:
    // Named in the save's list of keys.
    static const char* const kRoundKey;
    // The saved level (0 when nothing is saved or no store is installed).
    static int SavedRound();

    int round = 0;
    // This level's field roots, in field order.
    std::vector<engine::Ref<engine::SceneObject>> fields;

    // Completes every field of this level on the level map, each completion unlocking the next.
    void CompleteRound();
    // The next level: saved first, then the old fields go, fresh ones take their places and the player
    // stands at the first one's start. Meant to run while the fade covers the screen.
    void StartNextRound();
};

// The pad in the finish area: walking onto it completes the level and shows the score window.
class FinishArea : public engine::Component {
public:
    engine::Ref<LevelRounds> rounds;
    void OnOverlapBegin(engine::Collider& other) override;
};

}  // namespace content
