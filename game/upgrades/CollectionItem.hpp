// The pickup trigger of a treasure: the first contact of the player adds the treasure to the
// collection, with its sound and haptic, and starts the treasure's removal.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/physics/Collider.hpp"
#include "game/upgrades/TreasureHandler.hpp"

namespace game {

class CollectionItem : public engine::Component {
public:
    // Set on the first pickup and never cleared, so lingering contacts collect nothing more.
    bool isTaken = false;
    engine::Ref<TreasureHandler> treasure;

    void OnOverlapBegin(engine::Collider& other) override;
};

}  // namespace game
