// The two vacuum upgrades; their names form saved keys.
#pragma once
#include <string>

namespace game {

enum class UpgradeType { VACUUM_LENGTH = 0, VACUUM_STRENGTH = 1 };

std::string UpgradeTypeName(UpgradeType type);

}  // namespace game
