// The slots a money stack piles its bills on, floor after floor.
#pragma once
#include <vector>

#include "engine/core/Component.hpp"

namespace game {

class MoneyPlaces : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> places;
};

}  // namespace game
