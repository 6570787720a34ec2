// One money stack: bills pile up on its places floor after floor, and the player walking in claims the
// whole stack, a few bills a frame, into the regular currency.
#pragma once
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game {

class Money;
class MoneyAreasController;
class MoneyPlaces;

class MoneyArea : public engine::Component {
public:
    // A bill leaves the stack this often while it is claimed.
    static constexpr float timeInSecondsBetweenSendingMoney = 0.005f;
    static constexpr float kFloorHeight = 0.14f;
    static constexpr int kDefaultFloors = 50;
    // A puff of particles every this many bills claimed.
    static constexpr std::size_t kBillsPerPuff = 10;

    engine::Ref<MoneyAreasController> controller;
    // The last bill is the top of the stack.
    std::vector<engine::Ref<Money>> moneyInThisStack;
    engine::Ref<MoneyPlaces> placesController;
    engine::Ref<engine::ParticleSystem> particles;
    bool individualStackBeingClaimed = false;

    // A stack without authored places piles its bills on its own node, as one place.
    int noPlaces() const;
    int capacity() const;
    bool isFull() const;

    // Sends the bill to the next place up and adds it on top.
    void AssignMoneyToThisStack(Money& bill);
    void RemoveMoneyFromList(Money& money);

    void OnOverlapBegin(engine::Collider& other) override;
    void OnSwitchedOff() override;
    engine::Routine IE_ClaimMoney();

private:
    engine::Transform* PlaceAt(int index) const;
    engine::RoutineHandle claim;
};

}  // namespace game
