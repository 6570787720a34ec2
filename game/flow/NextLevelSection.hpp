// The pay-to-open gate between two fields: while the player stands in its trigger volume it draws gems
// in charges that grow tenfold every ten charges, counts the remaining price down on its floating sign
// and saves it after every charge. Paid off, it lets the player through, opens its wall and moves the
// stored current level past its own.
#pragma once
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/BlockingWall.hpp"
#include "game/flow/Level.hpp"

namespace game {

class NextLevelSection : public engine::Component {
public:
    // The price when nothing is stored for the gate's level.
    int defaultPricePerLevel = 0;
    // Names the saved price and the next current level; a gate without it does not arm.
    engine::Ref<Level> level;
    // May be empty; hidden through its bool "isShown" on completion.
    engine::Ref<engine::Animator> floatingSign;
    engine::Ref<engine::Text> floatingSignAmount;
    // Blocks the passage until the gate is paid.
    engine::Ref<engine::BoxCollider> colliderToIgnoreWhenCompleted;
    // A gate without its wall cannot complete, so it takes no gems.
    engine::Ref<BlockingWall> blockingWall;

    static constexpr float kChargeInterval = 0.1f;
    // The tick of each gem taken, under the pickups' volume: ten come a second.
    static constexpr float kChargeVolume = 0.5f;

    bool isComplete() const { return IsComplete; }
    int RemainingAmountToPay() const { return remainingAmountToPay; }
    // The saved key of a gate's remaining price.
    static std::string PriceKey(int levelIndex);
    // The most the charge-th charge of one stay (0-based) may take: 1, 10, 100... rising every ten.
    static int ChargeAt(int charge, int balance, int remaining);

    engine::Routine IE_ChargeMoney();

    void OnSwitchedOn() override;
    void OnOverlapBegin(engine::Collider& other) override;
    void OnOverlapEnd(engine::Collider& other) override;

private:
    void SetRemainingAmount(int newAmount);
    void ChangeRemainingAmount(int changeAmount) { SetRemainingAmount(remainingAmountToPay + changeAmount); }
    void CompleteActivation();
    bool CanComplete() const;
    // What the player hears and sees of a charge (a tick, a gem flying to the sign) and of the opening
    // (a vibration, a sound, a burst of sparks). Only a gate paid here and now is felt.
    void FeelCharge();
    void FeelOpening();
    glm::vec3 SignPoint() const;

    bool IsComplete = false;
    int remainingAmountToPay = 0;
    bool isInside = false;
};

}  // namespace game
