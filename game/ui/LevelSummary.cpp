/*
 * Turns the state of the level in play into three figures, and figures into display texts. Measure
 * walks the level manager's roster, adds up what MoneyMadeIn finds for each live field, and takes
 * the treasure count from the saved preferences. Nothing is cached, so a summary holds only what
 * was true at the call. Money is added in 64 bits and clamped to int, and the text functions
 * depend on nothing but their argument.
 */
#include "game/ui/LevelSummary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/SceneObject.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/upgrades/TreasureType.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/RopeAttacher.hpp"

namespace game {

namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string TwoDigits(long value) {
    std::string out = std::to_string(value);
    if (out.size() < 2) out.insert(out.begin(), '0');
    return out;
}

}  // namespace

// Counts the switched-off direct children of the field's ColliderSpheres and multiplies by the
// dirt price, so 120 such cells at a price of 3 give 360. The price stays 0 when any link from
// station to area to manager is unset.
int LevelSummary::MoneyMadeIn(const Level& field) {
    const ColliderSpheres* sand = field.sceneObject().FindInChildren<ColliderSpheres>(true);
    if (!sand) return 0;
    std::int64_t removed = 0;
    for (const engine::Transform* cell : sand->transform().children())
        if (!cell->sceneObject().activeOwn()) ++removed;
    int price = 0;
    if (const RopeAttacher* station = field.ropeAttacher.get())
        if (const SellArea* area = station->correspondingArea.get())
            if (const SellManager* seller = area->manager.get()) {
                const auto dirt = static_cast<std::size_t>(ProductType::DIRT);
                // A price table too short to hold the dirt entry leaves the price at 0 instead of
                // being read past its end.
                if (dirt < seller->values.size()) price = seller->values[dirt].value;
            }
    return ClampToInt(removed * price);
}

int LevelSummary::TreasuresFound() {
    // Read without the save manager's defaults: showing the collection must not write to the save.
    if (!engine::Prefs::IsInstalled()) return 0;
    int found = 0;
    // Counts kinds, not pieces: any nonzero saved value adds one, however large it is.
    for (int id = 0; id < kTreasureTypeCount; ++id)
        if (engine::Prefs::Get().GetInt(SaveManager::CollectionItemKey(id), 0) != 0) ++found;
    return found;
}

LevelSummary LevelSummary::Measure(float secondsPlayed) {
    LevelSummary summary;
    summary.secondsPlayed = secondsPlayed;
    std::int64_t money = 0;
    // Without a level manager the money stays 0; empty roster entries and roots without a Level
    // add nothing.
    if (const LevelManager* roster = LevelManager::instance)
        for (const auto& entry : roster->levels)
            if (const engine::SceneObject* root = entry.get())
                if (const Level* field = root->Get<Level>()) money += MoneyMadeIn(*field);
    summary.moneyMade = ClampToInt(money);
    summary.treasuresFound = TreasuresFound();
    return summary;
}

std::string LevelSummary::MoneyText(int money) {
    // Through the 64-bit value, whose negation cannot overflow at the int range's low end.
    const std::int64_t value = money;
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 has n =
        // 7, so before i = 1 and i = 4. The i > 0 test keeps 123 from opening with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // The sign is added after grouping, so it never counts as a digit.
    return value < 0 ? "-" + out : out;
}

std::string LevelSummary::TreasuresText(int found) {
    return std::to_string(std::clamp(found, 0, kTreasureTypeCount)) + "/" + std::to_string(kTreasureTypeCount);
}

std::string LevelSummary::PlayTimeText(float seconds) {
    constexpr double kMostShown = 99.0 * 3600.0 + 59.0 * 60.0 + 59.0;
    // Tested before the clamp, which would let a NaN through to the integer cast, where it is
    // undefined. Infinity also reads 0:00, not the cap.
    const double clamped = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, kMostShown) : 0.0;
    const long whole = static_cast<long>(std::floor(clamped));
    // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as "1:02:05".
    const long hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
    if (hours > 0) return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
    return std::to_string(minutes) + ":" + TwoDigits(secs);
}

}  // namespace game
