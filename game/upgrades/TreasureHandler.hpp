// A treasure lying in a level: creates its model the first time its level section comes on, plays its
// removal when picked up and switches itself off shortly after. A treasure saved as collected in an
// earlier run switches itself off whenever it comes on.
//
// Authored shape: child 0 (shown until the end effect), child 1 (the end particles, inactive), the
// model is added as a further child; the pickup trigger (CollectionItem) is best a child too, so it
// goes off with the handler.
#pragma once
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "game/upgrades/TreasureType.hpp"

namespace game {

class TreasureHandler : public engine::Component {
public:
    static constexpr float kDeactivationDelay = 1.5f;
    // Fixed so every model faces the camera the same way, whatever the handler's own rotation.
    static constexpr float kModelYaw = -230.0f;

    TreasureType treasureType = TreasureType::Bicycle;
    // One model template per TreasureType, indexed by its value.
    std::vector<engine::PrefabPtr> treasures;
    // Given to the model's animator; it holds the trigger "Dissappear" and the clip whose event calls
    // AnimationEvent.Action.
    engine::AnimatorControllerPtr animator;
    engine::Ref<engine::Animator> anim;
    // Decided on every activation from the save; false until the handler first comes on.
    bool canPickUp = false;
    bool hasAppeared = false;

    void OnSwitchedOn() override;
    void Appear();
    void Disappear();
    void SetEndParticles();
    engine::Routine IE_DelayDeactivation();
};

}  // namespace game
