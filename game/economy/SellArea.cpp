/*
 * Checks a product against the types the sell point accepts and, if it passes, has the money
 * controller make the bill; Space puts its batch through the same check, one by one.
 */
#include "game/economy/SellArea.hpp"

#include "engine/input/Input.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellManager.hpp"

namespace game {

bool SellArea::SellProduct(ProductType type) {
    SellManager* owner = manager.get();
    if (!owner || !owner->AcceptsProduct(type)) return false;
    MoneyAreasController* controller = owner->moneyAreasController.get();
    return controller && controller->CreateMoney(type) != nullptr;
}

void SellArea::OnFrame() {
    if (!engine::Input::Of(world()).Pressed(engine::Key::Space)) return;
    for (int i = 0; i < kBatchOnSpace; ++i) SellProduct(ProductType::DIRT);
}

}  // namespace game
