// Key names for input scripts, one per key in enumeration order.
// Depends on nothing.
#include "engine/input/Key.hpp"

#include <array>

namespace engine {
namespace {

// One entry per enumerator, in order; the letters and digits are generated below.
constexpr std::array<std::string_view, 12> kNamed = {"unknown", "space", "enter", "escape", "backspace", "tab",
                                                     "left",    "right", "up",    "down",   "leftshift", "leftcontrol"};
constexpr std::array<std::string_view, 26> kLetters = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                       "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::array<std::string_view, 10> kDigits = {"digit0", "digit1", "digit2", "digit3", "digit4",
                                                      "digit5", "digit6", "digit7", "digit8", "digit9"};

// Count comes last in the enum, so its value is the number of keys: 12 + 26 + 10 = 48. Together
// with the two checks below it fixes where each block starts, but not the order inside a block:
// two swapped names would still compile.
static_assert(kNamed.size() + kLetters.size() + kDigits.size() == static_cast<std::size_t>(Key::Count),
              "every key needs a name");
static_assert(static_cast<std::size_t>(Key::A) == kNamed.size(), "letters follow the named keys");
static_assert(static_cast<std::size_t>(Key::Digit0) == kNamed.size() + kLetters.size(), "digits follow the letters");

}  // namespace

// Takes each table's size off the index until it falls inside one: Key::C is 14, not below 12, so
// 14 - 12 = 2 gives "c".
std::string_view KeyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    if (i < kNamed.size()) return kNamed[i];
    i -= kNamed.size();
    if (i < kLetters.size()) return kLetters[i];
    i -= kLetters.size();
    if (i < kDigits.size()) return kDigits[i];
    // Key::Count, or a larger number cast to Key, ends up here and reads as "unknown".
    return kNamed[0];
}

// Searches through KeyName, so both directions share the same tables. The match is exact and
// case-sensitive; "unknown" gives Key::Unknown, not an empty result.
std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i) {
        auto key = static_cast<Key>(i);
        if (KeyName(key) == name) return key;
    }
    return std::nullopt;
}

}  // namespace engine
