// Where the player hands products over to a sell point; each accepted product becomes a bill on the
// sell point's money stacks. Space sells a batch of dirt, for trying the stacks out at the desk.
#pragma once
#include "engine/core/Component.hpp"
#include "game/economy/Products.hpp"

namespace game {

class SellManager;

class SellArea : public engine::Component {
public:
    static constexpr int kBatchOnSpace = 20;

    engine::Ref<SellManager> manager;

    // False, and no bill, when the sell point does not take the type (or has nowhere to pile bills).
    bool SellProduct(ProductType type);

    void OnFrame() override;
};

}  // namespace game
