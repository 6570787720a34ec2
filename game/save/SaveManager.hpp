// The one place that names the saved keys: turns a currency, a level, a guidance step, an upgrade on
// a field or a treasure into a key, and reads or writes one value of the preference store at once.
#pragma once
#include <map>
#include <string>

#include "game/save/SaveEnums.hpp"
#include "game/upgrades/UpgradeType.hpp"

namespace game {

class SaveManager {
public:
    SaveManager() = delete;

    static const std::map<Tutorial, std::string> tutorialNames;

    static void SaveTutorialState(Tutorial tutorial, bool isDone);
    // Only a stored 1 counts as done; the key is never created by reading.
    static bool IsTutorialDone(Tutorial tutorial);

    static void SaveTotalRegularCurrency(int total);
    static void SaveRegularCurrency(int delta);
    static int LoadRegularCurrency();
    static void SaveTotalPremiumCurrency(int total);
    static void SavePremiumCurrency(int delta);
    static int LoadPremiumCurrency();
    static void SaveTotalLevelCurrency(int total);
    static void SaveLevelCurrency(int delta);
    static int LoadLevelCurrency();

    static void SaveTotalCurrency(Currency currency, int total);
    // balance + step, held at the ends of the int range.
    static int SaturatingAdd(int balance, int step);
    static void SaveCurrency(Currency currency, int step);
    // Creates the key with 0 when it is missing.
    static int LoadCurrency(Currency currency);

    static void SaveCurrentLevel(int level);
    static int LoadCurrentLevel();

    static bool IsLevelUnlocked(int level);
    static void SaveLevelLockState(int level, bool isUnlocked);
    static bool IsLevelCompleted(int level);
    static void SaveLevelCompleteState(int level, bool isComplete);

    static void SavePlayerExperience(float step);
    static float LoadPlayerExperience();

    static void SavePlayerUpgrade(int fieldLevel, UpgradeType upgradeType, int upgradeValue);
    static int LoadPlayerUpgradeValue(int fieldLevel, UpgradeType upgradeType);

    static void SaveCollectionItemAquired(int itemId, bool state);
    static bool IsCollectionItemAquired(int itemId);

    // The keys, for the few callers (and tests) that need them spelled out.
    static std::string CurrencyKey(Currency currency);
    static std::string LevelUnlockedKey(int level);
    static std::string LevelCompletedKey(int level);
    static std::string UpgradeKey(int fieldLevel, UpgradeType upgradeType);
    static std::string CollectionItemKey(int itemId);
    static const std::string& TutorialKey(Tutorial tutorial);
};

}  // namespace game
