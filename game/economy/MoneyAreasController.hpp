// The money side of a sell point: a pool of bills, and the row of money stacks the bills are piled on.
// A stack that fills up opens the next one beside it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/ObjectPool.hpp"
#include "engine/core/Prefab.hpp"
#include "game/economy/Products.hpp"

namespace game {

class Money;
class MoneyArea;
class SellManager;

class MoneyAreasController : public engine::Component {
public:
    static constexpr std::size_t kPoolCapacity = 10;
    static constexpr std::size_t kPoolMaxSize = 10000;

    engine::Ref<SellManager> manager;
    std::vector<engine::Ref<MoneyArea>> moneyAreas;
    // A new, empty one each time the controller is enabled.
    std::unique_ptr<engine::ObjectPool<Money*>> pool;
    engine::PrefabPtr stackAreaPrefab;
    engine::PrefabPtr moneyBillPrefab;
    engine::Ref<engine::Transform> firstMoneyAreaPosition;
    // Stacks open along +x, this far apart.
    float stackSeparation = 1.0f;
    std::map<ProductType, int> typeValue;
    // Parent of the stacks; none puts them at the top of the scene.
    engine::Ref<engine::Transform> moneysAreaParent;
    // Parent of the bills and where they appear; both fall back to the controller's node.
    engine::Ref<engine::Transform> moneysParent;
    engine::Ref<engine::Transform> moneyCreationPoint;
    int maxMoneyFloorsPerArea = 50;

    // The price list; a type listed twice keeps its first price.
    void InitValues(const std::vector<ProductValue>& values);
    // Takes a bill worth the type's price (1 when unpriced) and sends it to the first stack with room.
    Money* CreateMoney(ProductType type);
    MoneyArea* GetFirstNotFullMoneyArea();
    MoneyArea* CreateNewStack();
    // Takes the bill off its stack and into the pool, the current one also for a bill an earlier pool
    // made. A bill that is not out of a pool, or not one of this controller's, is refused (false,
    // logged) and the pool is left as it was.
    bool RemoveMoneyFromPool(Money& money);

    void OnSwitchedOn() override;
    void OnRemoved() override;

private:
    engine::Transform& BillsParent();
    engine::Transform& CreationPoint();
    bool IsLive(const Money* money) const;

    struct MadeBill {
        engine::Ref<Money> money;
        // Which of the controller's pools counts the bill as its own.
        std::uint32_t pool = 0;
        // Handed out and not yet returned.
        bool out = false;
    };

    // Every bill the pools made, so a pool never touches one that went down with its object.
    std::unordered_map<const Money*, MadeBill> made_;
    std::uint32_t poolGeneration_ = 0;
    // Pools replaced by a later enable. Kept, not cleared, so the switched-off bills they hold stay
    // where they are; nothing is taken from them again.
    std::vector<std::unique_ptr<engine::ObjectPool<Money*>>> earlierPools_;
};

}  // namespace game
