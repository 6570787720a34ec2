// The enums whose names and numbers reach the save file; both are fixed.
#pragma once
#include <string>

namespace game {

enum class Currency { Regular = 0, Premium = 1, Level = 2 };

// HoldAndDrag, the first drag of a first run, comes after the others so their numbers stay as they are.
enum class Tutorial {
    BigBox = 0,
    Money = 1,
    Upgrades = 2,
    NextLevel = 3,
    SuckSand = 4,
    BuyLength = 5,
    HoldAndDrag = 6
};

// The value's name as it appears in saved keys ("Premium").
std::string CurrencyName(Currency currency);

}  // namespace game
