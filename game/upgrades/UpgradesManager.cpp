#include "game/upgrades/UpgradesManager.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "game/flow/GameManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

UpgradesManager* UpgradesManager::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { UpgradesManager::instance = nullptr; });
}

void UpgradesManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UpgradesManager::LoadSavedUpgrades() {
    VacuumManager* vacuum = VacuumManager::instance;
    if (!vacuum) return;
    int field = GameManager::instance ? GameManager::instance->playerCurrentStandingFieldLevel : 0;
    // A save edited by hand (or damaged) may hold any number; the table has levels 0 to 9 only.
    auto load = [field](UpgradeType type) {
        return std::clamp(SaveManager::LoadPlayerUpgradeValue(field, type), 0, VacuumManager::maxUpgradeLevel - 1);
    };
    vacuum->SetVacuumLength(load(UpgradeType::VACUUM_LENGTH));
    vacuum->SetVacuumStrength(load(UpgradeType::VACUUM_STRENGTH));
}

}  // namespace game
