/*
 * Builds the key for each kind of progress and reads or writes it in the shared preference store.
 * No value is cached here, so each call goes to the store. Loads that go through EnsureAndGet
 * write a 0 for a missing key, so reading can change the store; the guidance steps and the three
 * per-currency loads read without creating anything. The currency and experience savers without
 * Total in their name add to the stored amount, while the other savers replace it.
 */
#include "game/save/SaveManager.hpp"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/prefs/PrefStore.hpp"
#include "game/save/SaveKeys.hpp"

namespace game {
namespace {
engine::PrefStore& Store() { return engine::Prefs::Get(); }

// An existing value is left alone, so a default does not overwrite progress.
void EnsureInt(const std::string& key, int value) {
    if (!Store().HasKey(key)) Store().SetInt(key, value);
}

int EnsureAndGet(const std::string& key) {
    EnsureInt(key, 0);
    return Store().GetInt(key);
}

const std::string kCurrentLevel = SaveKeys::CurrentLevel;
const std::string kPlayerExperience = SaveKeys::PlayerExperience;
}  // namespace

// The returned text becomes part of the saved key, so changing one would leave the old balance
// behind under its former key.
std::string CurrencyName(Currency currency) {
    switch (currency) {
        case Currency::Regular:
            return "Regular";
        case Currency::Premium:
            return "Premium";
        case Currency::Level:
            return "Level";
    }
    assert(false && "unknown currency");
    return "";
}

// Each Tutorial value needs an entry here: TutorialKey looks it up with at(), which throws
// std::out_of_range for a missing one.
const std::map<Tutorial, std::string> SaveManager::tutorialNames = {
    {Tutorial::BigBox, SaveKeys::TutorialBigBox},           {Tutorial::Money, SaveKeys::TutorialMoney},
    {Tutorial::Upgrades, SaveKeys::TutorialUpgrades},       {Tutorial::NextLevel, SaveKeys::TutorialNextLevel},
    {Tutorial::SuckSand, SaveKeys::TutorialSuckSand},       {Tutorial::BuyLength, SaveKeys::TutorialBuyLength},
    {Tutorial::HoldAndDrag, SaveKeys::TutorialHoldAndDrag},
};

const std::string& SaveManager::TutorialKey(Tutorial tutorial) { return tutorialNames.at(tutorial); }
std::string SaveManager::CurrencyKey(Currency currency) { return CurrencyName(currency) + SaveKeys::CurrencySuffix; }
// Level 3 gives "IsLevel3Unlocked".
std::string SaveManager::LevelUnlockedKey(int level) {
    return SaveKeys::LevelPrefix + std::to_string(level) + SaveKeys::UnlockedSuffix;
}
std::string SaveManager::LevelCompletedKey(int level) {
    return SaveKeys::LevelPrefix + std::to_string(level) + SaveKeys::CompletedSuffix;
}
std::string SaveManager::UpgradeKey(int fieldLevel, UpgradeType type) {
    return std::to_string(fieldLevel) + SaveKeys::UpgradeSeparator + UpgradeTypeName(type);
}
// Item 4 gives "IsCollectionItem4Aquired"; the spelling is part of the stored name and must stay.
std::string SaveManager::CollectionItemKey(int itemId) {
    return SaveKeys::CollectionItemPrefix + std::to_string(itemId) + SaveKeys::CollectionItemSuffix;
}

void SaveManager::SaveTutorialState(Tutorial tutorial, bool isDone) {
    Store().SetInt(TutorialKey(tutorial), isDone ? 1 : 0);
}
bool SaveManager::IsTutorialDone(Tutorial tutorial) { return Store().GetInt(TutorialKey(tutorial)) == 1; }

void SaveManager::SaveTotalRegularCurrency(int total) { SaveTotalCurrency(Currency::Regular, total); }
void SaveManager::SaveRegularCurrency(int delta) { SaveCurrency(Currency::Regular, delta); }
int SaveManager::LoadRegularCurrency() { return Store().GetInt(CurrencyKey(Currency::Regular)); }
void SaveManager::SaveTotalPremiumCurrency(int total) { SaveTotalCurrency(Currency::Premium, total); }
void SaveManager::SavePremiumCurrency(int delta) { SaveCurrency(Currency::Premium, delta); }
int SaveManager::LoadPremiumCurrency() { return Store().GetInt(CurrencyKey(Currency::Premium)); }
void SaveManager::SaveTotalLevelCurrency(int total) { SaveTotalCurrency(Currency::Level, total); }
void SaveManager::SaveLevelCurrency(int delta) { SaveCurrency(Currency::Level, delta); }
int SaveManager::LoadLevelCurrency() { return Store().GetInt(CurrencyKey(Currency::Level)); }

void SaveManager::SaveTotalCurrency(Currency currency, int total) { Store().SetInt(CurrencyKey(currency), total); }
// step is a change, not a new balance, and may be negative: 30 with a step of -50 stores -20,
// since nothing here stops at zero.
void SaveManager::SaveCurrency(Currency currency, int step) {
    Store().SetInt(CurrencyKey(currency), SaturatingAdd(LoadCurrency(currency), step));
}

int SaveManager::SaturatingAdd(int balance, int step) {
    // A balance stops at the ends of the int range instead of wrapping round to the other end.
    const long long sum = static_cast<long long>(balance) + step;
    // The sum is made in long long because int overflow is undefined: 2147483600 + 100 gives
    // 2147483700, which is held at 2147483647.
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
int SaveManager::LoadCurrency(Currency currency) { return EnsureAndGet(CurrencyKey(currency)); }

void SaveManager::SaveCurrentLevel(int level) { Store().SetInt(kCurrentLevel, level); }
int SaveManager::LoadCurrentLevel() { return EnsureAndGet(kCurrentLevel); }

// Any value but 0 counts as unlocked, and a level with no key yet is recorded as locked by this
// read.
bool SaveManager::IsLevelUnlocked(int level) { return EnsureAndGet(LevelUnlockedKey(level)) != 0; }
void SaveManager::SaveLevelLockState(int level, bool isUnlocked) {
    Store().SetInt(LevelUnlockedKey(level), isUnlocked ? 1 : 0);
}
bool SaveManager::IsLevelCompleted(int level) { return EnsureAndGet(LevelCompletedKey(level)) != 0; }
void SaveManager::SaveLevelCompleteState(int level, bool isComplete) {
    Store().SetInt(LevelCompletedKey(level), isComplete ? 1 : 0);
}

// Adds step to the stored amount. The value is a float, so the key gets its own check here instead
// of EnsureInt, which would create it as an int.
void SaveManager::SavePlayerExperience(float step) {
    if (!Store().HasKey(kPlayerExperience)) Store().SetFloat(kPlayerExperience, 0.0f);
    Store().SetFloat(kPlayerExperience, Store().GetFloat(kPlayerExperience) + step);
}
float SaveManager::LoadPlayerExperience() {
    if (!Store().HasKey(kPlayerExperience)) Store().SetFloat(kPlayerExperience, 0.0f);
    return Store().GetFloat(kPlayerExperience);
}

// Replaces the stored value for this field and type; the caller passes the new value, not an
// increase.
void SaveManager::SavePlayerUpgrade(int fieldLevel, UpgradeType upgradeType, int upgradeValue) {
    const std::string key = UpgradeKey(fieldLevel, upgradeType);
    EnsureInt(key, 0);
    Store().SetInt(key, upgradeValue);
}
int SaveManager::LoadPlayerUpgradeValue(int fieldLevel, UpgradeType upgradeType) {
    return EnsureAndGet(UpgradeKey(fieldLevel, upgradeType));
}

void SaveManager::SaveCollectionItemAquired(int itemId, bool state) {
    Store().SetInt(CollectionItemKey(itemId), state ? 1 : 0);
}
bool SaveManager::IsCollectionItemAquired(int itemId) { return EnsureAndGet(CollectionItemKey(itemId)) != 0; }

}  // namespace game
