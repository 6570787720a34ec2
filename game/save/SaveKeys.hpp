// Every name the game keeps in the preference store, in one list. A stored name is never changed:
// an old save must still read, so a renamed key would lose the player's progress. Keys with a number
// in them are a prefix and a suffix around it; SaveManager and the gate put them together.
#pragma once
#include <array>
#include <string_view>

namespace game::SaveKeys {

inline constexpr const char* CurrentLevel = "CurrentLevel";
// The currencies' keys are their names and this suffix ("RegularCurrency").
inline constexpr const char* CurrencySuffix = "Currency";
inline constexpr const char* LevelPrefix = "IsLevel";
inline constexpr const char* UnlockedSuffix = "Unlocked";
inline constexpr const char* CompletedSuffix = "Completed";
inline constexpr const char* PlayerExperience = "PlayerExperience";
// Between the field level and the upgrade type's name ("0_VACUUM_LENGTH").
inline constexpr const char* UpgradeSeparator = "_";
inline constexpr const char* CollectionItemPrefix = "IsCollectionItem";
inline constexpr const char* CollectionItemSuffix = "Aquired";
inline constexpr const char* TutorialBigBox = "TutorialBigBox";
inline constexpr const char* TutorialMoney = "TutorialMoney";
inline constexpr const char* TutorialUpgrades = "TutorialUpgrades";
inline constexpr const char* TutorialNextLevel = "TutorialNextLevel";
inline constexpr const char* TutorialSuckSand = "TutorialSuckSand";
inline constexpr const char* TutorialBuyLength = "TutorialBuyLength";
inline constexpr const char* TutorialHoldAndDrag = "TutorialHoldAndDrag";
// The gems still due at a level's gate, the level index after it.
inline constexpr const char* NextLevelPricePrefix = "NextLevelPriceOnLevel";
// How many times the world has been finished.
inline constexpr const char* LevelRound = "LevelRound";
// The settings window's switches, each 1 on and 0 off.
inline constexpr const char* SoundOn = "SoundOn";
inline constexpr const char* VibrationOn = "VibrationOn";
inline constexpr const char* LeftHanded = "LeftHanded";
inline constexpr const char* ReducedMotion = "ReducedMotion";
inline constexpr const char* LargerText = "LargerText";

// The keys that are whole names (no number in them).
inline constexpr std::array<std::string_view, 15> kWholeNames = {
    CurrentLevel,      PlayerExperience, TutorialBigBox,    TutorialMoney,       TutorialUpgrades,
    TutorialNextLevel, TutorialSuckSand, TutorialBuyLength, TutorialHoldAndDrag, LevelRound,
    SoundOn,           VibrationOn,      LeftHanded,        ReducedMotion,       LargerText,
};

}  // namespace game::SaveKeys
