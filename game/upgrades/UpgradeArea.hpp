// A trigger volume in the level where the upgrade window is open while the player stands in it; the
// first entry also ends the guidance step that led the player here.
#pragma once
#include "engine/core/Component.hpp"

namespace game {

class UpgradeArea : public engine::Component {
public:
    void OnOverlapBegin(engine::Collider& other) override;
    void OnOverlapEnd(engine::Collider& other) override;
};

}  // namespace game
