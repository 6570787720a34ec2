// What the score window tells of the level just played: the money its sand made, the treasures in the
// collection and how long the level took, with the texts the window shows for them.
#pragma once
#include <string>

namespace game {

class Level;

struct LevelSummary {
    int moneyMade = 0;
    int treasuresFound = 0;
    float secondsPlayed = 0.0f;

    // The level now in play: every live field of the roster (an earlier level's fields are gone once
    // the next one starts), and the collection as saved.
    static LevelSummary Measure(float secondsPlayed);
    // What one field's removed cells were worth at its sell point: every removed cell made one bill.
    static int MoneyMadeIn(const Level& field);
    static int TreasuresFound();

    // 1234567 as "1,234,567".
    static std::string MoneyText(int money);
    // "7/15".
    static std::string TreasuresText(int found);
    // "0:42", "12:05", "1:02:05"; below zero (or not a number) reads 0:00, and it stops at 99:59:59.
    static std::string PlayTimeText(float seconds);
};

}  // namespace game
