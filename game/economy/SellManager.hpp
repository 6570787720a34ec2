// A sell point: which products it takes, what each is worth, the area the player sells at and the
// money stacks the takings are piled on.
#pragma once
#include <vector>

#include "engine/core/Component.hpp"
#include "game/economy/Products.hpp"

namespace game {

class Money;
class MoneyAreasController;
class SellArea;

class SellManager : public engine::Component {
public:
    // Nothing until authored: a sell point that takes everything by mistake would hand out free money.
    ProductsFlags acceptedProducts{};
    engine::Ref<SellArea> sellArea;
    engine::Ref<MoneyAreasController> moneyAreasController;
    // Indexed by product type.
    std::vector<ProductValue> values{ProductValue{}};
    // Where the guidance points once the first money is claimed.
    engine::Ref<engine::Transform> upgradeArea;

    bool AcceptsProduct(ProductType type) const;
    // Makes a bill whether or not the type is accepted; selling is where acceptance is checked.
    Money* CreateMoney(ProductType type);
    // The price in the row at the type's position (not the row's own type); throws past the end.
    int GetProductValue(ProductType type) const;
    engine::Transform* GetFirstMoneyStackPosition() const;

    void OnSwitchedOn() override;
};

}  // namespace game
