/*
 * Bills circulate between a pool and a row of stacks: CreateMoney takes a bill out, prices it and
 * piles it on the first stack with room, and RemoveMoneyFromPool takes it off again and gives it
 * back. The pool's callbacks keep made_ in step, which records the pool generation each bill
 * counts under and whether it is out. Switching on builds the pool, so no bill can be made before
 * that.
 */
#include "game/economy/MoneyAreasController.hpp"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/economy/Money.hpp"
#include "game/economy/MoneyArea.hpp"

namespace game {

void MoneyAreasController::OnSwitchedOn() {
    if (!moneysParent) moneysParent = &transform();
    if (!moneyCreationPoint) moneyCreationPoint = &transform();
    if (pool) earlierPools_.push_back(std::move(pool));
    // Captured by value below, so a bill is stamped with the pool that made it: after a second
    // enable the counter is 2, while bills from the first pool still say 1.
    const std::uint32_t generation = ++poolGeneration_;
    engine::ObjectPool<Money*>::Callbacks callbacks;
    callbacks.create = [this, generation] {
        Money* money = Money::CreateNewMoney(moneyBillPrefab, transform());
        made_[money] = {money, generation, false};
        return money;
    };
    callbacks.onTake = [this](Money*& money) {
        // Checked before made_ is indexed, since operator[] would add an entry for an unknown
        // bill.
        if (!IsLive(money)) return;
        made_[money].out = true;
        money->sceneObject().SwitchOn(true);
    };
    callbacks.onReturn = [this](Money*& money) {
        if (!IsLive(money)) return;
        made_[money].out = false;
        money->sceneObject().SwitchOn(false);
    };
    callbacks.onDestroy = [this](Money*& money) {
        if (IsLive(money)) world().Destroy(money->sceneObject());
        made_.erase(money);
    };
    pool = std::make_unique<engine::ObjectPool<Money*>>(std::move(callbacks), true, kPoolCapacity, kPoolMaxSize);
}

void MoneyAreasController::OnRemoved() {
    // Emptied here, while the world is whole, rather than from the destructor.
    pool.reset();
    earlierPools_.clear();
    // Cleared after the pools, because their onDestroy callback looks bills up here.
    made_.clear();
}

// Uses the pointer only as a key and never reads through it, so it can be asked about a bill whose
// object is already gone.
bool MoneyAreasController::IsLive(const Money* money) const {
    auto it = made_.find(money);
    return it != made_.end() && it->second.money.get() == money;
}

engine::Transform& MoneyAreasController::BillsParent() {
    if (engine::Transform* t = moneysParent.get()) return *t;
    return transform();
}

engine::Transform& MoneyAreasController::CreationPoint() {
    if (engine::Transform* t = moneyCreationPoint.get()) return *t;
    return transform();
}

void MoneyAreasController::InitValues(const std::vector<ProductValue>& values) {
    typeValue = {};
    for (const ProductValue& row : values) typeValue.emplace(row.type, row.value);
}

Money* MoneyAreasController::CreateMoney(ProductType type) {
    if (!pool) return nullptr;
    Money* bill = pool->Take();
    if (!IsLive(bill)) return nullptr;
    auto price = typeValue.find(type);
    bill->value = price != typeValue.end() ? price->second : 1;
    // Moved before a stack is assigned: a reused bill still lies where it was last, and its flight
    // starts from wherever it is.
    bill->transform().SetWorldPosition(CreationPoint().worldPosition());
    bill->transform().SetParent(&BillsParent(), true);
    MoneyArea* stack = GetFirstNotFullMoneyArea();
    bill->moneyArea = stack;
    if (stack) stack->AssignMoneyToThisStack(*bill);
    return bill;
}

MoneyArea* MoneyAreasController::GetFirstNotFullMoneyArea() {
    // Scans from the first stack each time, so a claimed stack fills up again before a new one
    // opens.
    for (const auto& area : moneyAreas)
        if (MoneyArea* a = area.get(); a && static_cast<int>(a->moneyInThisStack.size()) < a->capacity()) return a;
    return CreateNewStack();
}

MoneyArea* MoneyAreasController::CreateNewStack() {
    const std::size_t n = moneyAreas.size();
    const engine::Transform* first = firstMoneyAreaPosition.get();
    const glm::vec3 origin = first ? first->worldPosition() : transform().worldPosition();
    // With a separation of 1.5, the third stack (n = 2) stands 3 units along x from the first.
    const glm::vec3 position = origin + glm::vec3(1.0f, 0.0f, 0.0f) * stackSeparation * static_cast<float>(n);
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    engine::SceneObject* stack = nullptr;
    std::string baseName = "MoneyArea";
    if (stackAreaPrefab) {
        baseName = stackAreaPrefab->name;
        stack = &world().Clone(stackAreaPrefab, position, none, moneysAreaParent.get());
    } else {
        engine::Transform* parent = moneysAreaParent.get();
        stack = &world().CreateObject(baseName, parent ? &parent->sceneObject() : nullptr);
        stack->transform().SetWorldPose(position, none);
        world().Spawn(*stack);
    }
    stack->SetName(baseName + std::to_string(n));
    MoneyArea* area = stack->FindInChildren<MoneyArea>(true);
    if (!area) area = &stack->AddComponent<MoneyArea>();
    moneyAreas.emplace_back(area);
    // Gives the stack this controller's floor limit in place of its default, and lets its claim
    // return bills to the pool.
    area->controller = this;
    return area;
}

bool MoneyAreasController::RemoveMoneyFromPool(Money& money) {
    // Runs ahead of the checks, so even a refused bill leaves its stack.
    if (MoneyArea* area = money.moneyArea.get()) area->RemoveMoneyFromList(money);
    if (!pool) return false;
    if (!IsLive(&money)) {
        engine::Log::Error("MoneyAreasController '" + name() + "': a bill it did not make was returned to it");
        return false;
    }
    MadeBill& made = made_[&money];
    if (!made.out) {
        engine::Log::Error("MoneyAreasController '" + name() + "': a bill was returned that is already in a pool");
        return false;
    }
    // A bill stamped 1 and returned under generation 2 is adopted and restamped 2; its next return
    // takes this ordinary path.
    if (made.pool == poolGeneration_) return pool->Return(&money);
    // Made before the last enable: the earlier pool is no longer taken from, so the current one takes
    // the bill in and hands it out again. Counted as its own, or its count of bills out would go wrong.
    made.pool = poolGeneration_;
    return pool->Adopt(&money);
}

}  // namespace game
