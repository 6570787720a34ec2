/*
 * Spells out each upgrade type through a switch; a value outside the enum trips the assert where
 * asserts are compiled in.
 */
#include "game/upgrades/UpgradeType.hpp"

#include <cassert>

namespace game {

std::string UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::VACUUM_LENGTH:
            return "VACUUM_LENGTH";
        case UpgradeType::VACUUM_STRENGTH:
            return "VACUUM_STRENGTH";
    }
    assert(false && "unknown upgrade type");
    return "";
}

}  // namespace game
