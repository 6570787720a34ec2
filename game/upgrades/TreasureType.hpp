// The fifteen treasure kinds. The number is the treasure's id in the save and the place of its tile in
// the collection window, so the values are fixed.
#pragma once

namespace game {

enum class TreasureType : int {
    Bicycle = 0,
    Car = 1,
    Football = 2,
    Robot = 3,
    Guitar = 4,
    Megaphone = 5,
    Newspaper = 6,
    Ghost = 7,
    Ring = 8,
    Bow = 9,
    Shield = 10,
    Helmet = 11,
    Book = 12,
    Bone = 13,
    Hat = 14,
};

constexpr int kTreasureTypeCount = 15;

}  // namespace game
