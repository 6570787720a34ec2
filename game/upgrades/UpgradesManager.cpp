/*
 * Charges the regular currency for the next hose length or suction strength and restores the saved
 * levels on the first frame. Loading and buying both take the vacuum from Vacuum() and use the
 * standing field as the save key, so the field read must be the one the player is on at that
 * moment. A purchase pays first, then sets the vacuum, then saves the level and marks the upgrades
 * tutorial as done.
 */
#include "game/upgrades/UpgradesManager.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/Player.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/vacuum/VacuumManager.hpp"

namespace game {

UpgradesManager* UpgradesManager::instance = nullptr;
namespace {
engine::StaticReset g_reset([] { UpgradesManager::instance = nullptr; });

// Without a GameManager, levels are loaded from and saved under field 0.
int StandingField() { return GameManager::instance ? GameManager::instance->playerCurrentStandingFieldLevel : 0; }
}  // namespace

void UpgradesManager::OnRemoved() {
    // A newer manager may already have put itself here in OnCreate, and removing the old one must
    // not clear it.
    if (instance == this) instance = nullptr;
}

VacuumManager* UpgradesManager::Vacuum() {
    if (Player* player = Player::instance)
        if (VacuumManager* vacuum = player->vacuum.get()) return vacuum;
    return VacuumManager::instance;
}

void UpgradesManager::LoadSavedUpgrades() {
    VacuumManager* vacuum = Vacuum();
    if (!vacuum) return;
    int field = StandingField();
    // A save edited by hand (or damaged) may hold any number; the table has levels 0 to 9 only.
    auto load = [field](UpgradeType type) {
        // A stored 14 loads as level 9 and a stored -2 as level 0.
        return std::clamp(SaveManager::LoadPlayerUpgradeValue(field, type), 0, VacuumManager::maxUpgradeLevel - 1);
    };
    vacuum->SetVacuumLength(load(UpgradeType::VACUUM_LENGTH));
    vacuum->SetVacuumStrength(load(UpgradeType::VACUUM_STRENGTH));
}

void UpgradesManager::Upgrade(UpgradeType type) {
    VacuumManager* vacuum = Vacuum();
    const bool length = type == UpgradeType::VACUUM_LENGTH;
    const bool known = length || type == UpgradeType::VACUUM_STRENGTH;
    if (vacuum && known) {
        const int index = length ? vacuum->VacuumLength() : vacuum->VacuumStrength();
        const int next = index + 1;
        // At level 9 of 0 to 9, next is 10 and the purchase is refused before any price is looked
        // up.
        if (next <= VacuumManager::maxUpgradeLevel - 1) {
            const int cost =
                length ? VacuumManager::GetLengthCostAtLevel(next) : VacuumManager::GetStrengthCostAtLevel(next);
            // A balance equal to the price is enough.
            if (SaveManager::LoadCurrency(Currency::Regular) >= cost) {
                // The counter also counts its label down; without one the balance still pays, so a
                // level is never free.
                if (CurrencyCounter* counter =
                        UIManager::instance ? UIManager::instance->normalCurrencyCounter.get() : nullptr)
                    counter->ChangeCurrency(-cost);
                else
                    SaveManager::SaveCurrency(Currency::Regular, -cost);
                if (length)
                    vacuum->SetVacuumLength(next);
                else
                    vacuum->SetVacuumStrength(next);
                SaveManager::SavePlayerUpgrade(StandingField(), type, next);
                SaveManager::SaveTutorialState(Tutorial::Upgrades, true);
            }
        }
    }
    if (UpgradeSubWindow* window = UpgradeSubWindow::Current()) window->SetUpLevelUpHolders();
}

}  // namespace game
