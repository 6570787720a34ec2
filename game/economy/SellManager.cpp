/*
 * Ties the sell area and the money controller together: switching on links both back here and
 * copies the prices into the controller, so a later edit to values does not reach new bills by
 * itself.
 */
#include "game/economy/SellManager.hpp"

#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"

namespace game {

bool SellManager::AcceptsProduct(ProductType type) const {
    // Type 32 wraps to bit 0 and so is accepted whenever dirt is.
    return (static_cast<std::uint32_t>(acceptedProducts) & ProductBit(type)) != 0;
}

Money* SellManager::CreateMoney(ProductType type) {
    MoneyAreasController* controller = moneyAreasController.get();
    return controller ? controller->CreateMoney(type) : nullptr;
}

// A negative type becomes a huge index, so it throws too.
int SellManager::GetProductValue(ProductType type) const { return values.at(static_cast<std::size_t>(type)).value; }

engine::Transform* SellManager::GetFirstMoneyStackPosition() const {
    const MoneyAreasController* controller = moneyAreasController.get();
    return controller ? controller->firstMoneyAreaPosition.get() : nullptr;
}

void SellManager::OnSwitchedOn() {
    if (SellArea* area = sellArea.get()) area->manager = this;
    if (MoneyAreasController* controller = moneyAreasController.get()) {
        controller->manager = this;
        controller->InitValues(values);
    }
}

}  // namespace game
