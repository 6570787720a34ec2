/*
 * Checks the saved values at the level of the store: which keys are used, which reads create them,
 * and how balances and flags are written. SaveManager is called through static functions, and the
 * tests look into the test world's store to see what they left there. Currencies can be reached
 * through an enum or through a function per currency, and both ways must agree on one entry. Many
 * checks depend on the store starting empty in each test.
 */
#include "game/save/SaveManager.hpp"

#include <gtest/gtest.h>

#include <limits>

#include <functional>

#include "tests/testkit/TestKit.hpp"

using game::Currency;
using game::SaveManager;
using game::Tutorial;
using game::UpgradeType;

namespace {

class SaveManagerTest : public ::testing::Test {
protected:
    // The store is a reference into t, so t has to be declared first: members are initialised in
    // the order of declaration.
    testkit::TestWorld t;
    engine::MemoryPrefStore& store = t.prefs;
};

TEST_F(SaveManagerTest, KeysAreSpelledAsTheSaveFileExpects) {
    struct Case {
        std::string key;
        std::string expected;
    };
    // A stored value is found by its exact key, so a changed spelling would make existing saves
    // read as missing and fall back to zero. Negative numbers are written with their sign, as in
    // "IsLevel-1Unlocked".
    const Case cases[] = {
        {SaveManager::CurrencyKey(Currency::Regular), "RegularCurrency"},
        {SaveManager::CurrencyKey(Currency::Premium), "PremiumCurrency"},
        {SaveManager::CurrencyKey(Currency::Level), "LevelCurrency"},
        {SaveManager::LevelUnlockedKey(-1), "IsLevel-1Unlocked"},
        {SaveManager::LevelCompletedKey(12), "IsLevel12Completed"},
        {SaveManager::UpgradeKey(0, UpgradeType::VACUUM_LENGTH), "0_VACUUM_LENGTH"},
        {SaveManager::UpgradeKey(3, UpgradeType::VACUUM_STRENGTH), "3_VACUUM_STRENGTH"},
        {SaveManager::CollectionItemKey(14), "IsCollectionItem14Aquired"},
        {SaveManager::TutorialKey(Tutorial::BigBox), "TutorialBigBox"},
        {SaveManager::TutorialKey(Tutorial::Money), "TutorialMoney"},
        {SaveManager::TutorialKey(Tutorial::Upgrades), "TutorialUpgrades"},
        {SaveManager::TutorialKey(Tutorial::NextLevel), "TutorialNextLevel"},
        {SaveManager::TutorialKey(Tutorial::SuckSand), "TutorialSuckSand"},
        {SaveManager::TutorialKey(Tutorial::BuyLength), "TutorialBuyLength"},
        {SaveManager::TutorialKey(Tutorial::HoldAndDrag), "TutorialHoldAndDrag"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
    // The seven tutorials above are the whole list. Adding one fails here until its name and its
    // key are covered too.
    EXPECT_EQ(SaveManager::tutorialNames.size(), 7u);
}

TEST_F(SaveManagerTest, LoadCurrencyCreatesTheKeyWhileTheRegularFamilyDoesNot) {
    // The reader that leaves the store alone has to go first. Once LoadCurrency has created the
    // key, its absence could no longer be checked.
    EXPECT_EQ(SaveManager::LoadRegularCurrency(), 0);
    EXPECT_FALSE(store.HasKey("RegularCurrency"));
    EXPECT_EQ(SaveManager::LoadCurrency(Currency::Regular), 0);
    EXPECT_TRUE(store.HasKey("RegularCurrency"));
    EXPECT_EQ(store.GetInt("RegularCurrency", -1), 0);
}

TEST_F(SaveManagerTest, SaveCurrencyAddsTheStepToTheStoredBalance) {
    // A missing balance counts as zero, and the result may go below zero: whether the player can
    // afford a price is not checked at this level.
    SaveManager::SaveCurrency(Currency::Premium, -30);
    EXPECT_EQ(store.GetInt("PremiumCurrency"), -30);
    store.SetInt("PremiumCurrency", 100);
    SaveManager::SaveCurrency(Currency::Premium, -30);
    EXPECT_EQ(store.GetInt("PremiumCurrency"), 70);
}

TEST_F(SaveManagerTest, BalancesStopAtTheEndsOfTheIntRange) {
    struct Case {
        int balance, step, expected;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Sums past either end stop there: kMax - 10 plus 50 would be 40 too high and becomes kMax.
    // Signed overflow is undefined in C++, so the limit must be applied without first adding in
    // plain int. The last pair has opposite extremes that add up to -1, which fits and must not be
    // clamped.
    const Case cases[] = {
        {kMax - 10, 5, kMax - 5}, {kMax - 10, 50, kMax}, {kMax, kMax, kMax},
        {kMin + 10, -50, kMin},   {kMin, -1, kMin},      {kMax, kMin, -1},
    };
    for (const Case& c : cases) {
        for (Currency currency : {Currency::Regular, Currency::Premium, Currency::Level}) {
            // SaveTotalCurrency replaces the balance and SaveCurrency adds to it, so each round
            // starts from its own figure and one store can serve the whole table.
            SaveManager::SaveTotalCurrency(currency, c.balance);
            SaveManager::SaveCurrency(currency, c.step);
            EXPECT_EQ(SaveManager::LoadCurrency(currency), c.expected) << c.balance << " + " << c.step;
        }
        SaveManager::SaveTotalRegularCurrency(c.balance);
        SaveManager::SaveRegularCurrency(c.step);
        EXPECT_EQ(SaveManager::LoadRegularCurrency(), c.expected) << "the per-currency family too";
    }
}

TEST_F(SaveManagerTest, EnumAndPerCurrencyFamiliesShareOneEntry) {
    // Writes through one family are read through the other in both directions. A separate entry
    // for either would show 0 in place of 5, or 40 in place of 25.
    SaveManager::SaveTotalCurrency(Currency::Premium, 5);
    EXPECT_EQ(SaveManager::LoadPremiumCurrency(), 5);
    SaveManager::SavePremiumCurrency(2);
    EXPECT_EQ(SaveManager::LoadCurrency(Currency::Premium), 7);
    SaveManager::SaveTotalRegularCurrency(40);
    SaveManager::SaveRegularCurrency(-15);
    EXPECT_EQ(SaveManager::LoadCurrency(Currency::Regular), 25);
    SaveManager::SaveTotalLevelCurrency(3);
    SaveManager::SaveLevelCurrency(4);
    EXPECT_EQ(store.GetInt("LevelCurrency"), 7);
}

TEST_F(SaveManagerTest, TutorialAcceptsOnlyAStoredOneAndNeverCreatesItsKey) {
    EXPECT_FALSE(SaveManager::IsTutorialDone(Tutorial::SuckSand));
    EXPECT_FALSE(store.HasKey("TutorialSuckSand"));
    // Only a stored 1 counts as done here, so 2 reads as not done, whereas the level and
    // collection flags accept it. Saving false writes a 0 and keeps the key, which the default of
    // -1 makes visible.
    store.SetInt("TutorialSuckSand", 2);
    EXPECT_FALSE(SaveManager::IsTutorialDone(Tutorial::SuckSand));
    SaveManager::SaveTutorialState(Tutorial::SuckSand, true);
    EXPECT_TRUE(SaveManager::IsTutorialDone(Tutorial::SuckSand));
    SaveManager::SaveTutorialState(Tutorial::SuckSand, false);
    EXPECT_EQ(store.GetInt("TutorialSuckSand", -1), 0);
}

// The flag readers that create their key on first read and accept any non-zero value.
TEST_F(SaveManagerTest, CreatingFlagReadersAcceptAnyNonZeroValue) {
    // Each row pairs a reader and a writer with the key they should share, so one loop can put the
    // three flags through the same steps.
    struct Case {
        std::string key;
        std::function<bool()> read;
        std::function<void(bool)> write;
    };
    const Case cases[] = {
        {"IsLevel3Unlocked", [] { return SaveManager::IsLevelUnlocked(3); },
         [](bool v) { SaveManager::SaveLevelLockState(3, v); }},
        {"IsLevel-1Completed", [] { return SaveManager::IsLevelCompleted(-1); },
         [](bool v) { SaveManager::SaveLevelCompleteState(-1, v); }},
        {"IsCollectionItem14Aquired", [] { return SaveManager::IsCollectionItemAquired(14); },
         [](bool v) { SaveManager::SaveCollectionItemAquired(14, v); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The first read must come before any write, since it is what creates the key with 0. The
        // 2 is put into the store directly because the writer itself stores only 0 or 1.
        EXPECT_FALSE(c.read());
        ASSERT_TRUE(store.HasKey(c.key));
        EXPECT_EQ(store.GetInt(c.key, -1), 0);
        store.SetInt(c.key, 2);
        EXPECT_TRUE(c.read());
        c.write(false);
        EXPECT_EQ(store.GetInt(c.key, -1), 0);
        c.write(true);
        EXPECT_EQ(store.GetInt(c.key), 1);
    }
}

TEST_F(SaveManagerTest, CurrentLevelIsCreatedWithZeroOnFirstRead) {
    EXPECT_EQ(SaveManager::LoadCurrentLevel(), 0);
    // Reading has a side effect here: after the first load the key exists, so its presence does
    // not prove that a level was ever saved.
    EXPECT_TRUE(store.HasKey("CurrentLevel"));
    SaveManager::SaveCurrentLevel(7);
    EXPECT_EQ(SaveManager::LoadCurrentLevel(), 7);
}

TEST_F(SaveManagerTest, UpgradesAreKeptPerFieldIncludingNegativeFields) {
    EXPECT_EQ(SaveManager::LoadPlayerUpgradeValue(2, UpgradeType::VACUUM_LENGTH), 0);
    EXPECT_TRUE(store.HasKey("2_VACUUM_LENGTH"));
    // Field and upgrade type both go into the key. Field -1 gets an entry of its own, and a
    // strength of 9 in field 1 leaves that field's length at 0.
    SaveManager::SavePlayerUpgrade(-1, UpgradeType::VACUUM_LENGTH, 3);
    EXPECT_EQ(store.GetInt("-1_VACUUM_LENGTH"), 3);
    SaveManager::SavePlayerUpgrade(1, UpgradeType::VACUUM_STRENGTH, 9);
    EXPECT_EQ(SaveManager::LoadPlayerUpgradeValue(1, UpgradeType::VACUUM_STRENGTH), 9);
    EXPECT_EQ(SaveManager::LoadPlayerUpgradeValue(1, UpgradeType::VACUUM_LENGTH), 0);
}

TEST_F(SaveManagerTest, PlayerExperienceIsAFloatThatAccumulates) {
    EXPECT_FLOAT_EQ(SaveManager::LoadPlayerExperience(), 0.0f);
    EXPECT_TRUE(store.HasKey("PlayerExperience"));
    // Each save adds to the total instead of replacing it: 1.5 and then 0.25 give 1.75.
    SaveManager::SavePlayerExperience(1.5f);
    SaveManager::SavePlayerExperience(0.25f);
    EXPECT_FLOAT_EQ(SaveManager::LoadPlayerExperience(), 1.75f);
    // Stored as a float: an int read of it answers the default.
    EXPECT_EQ(store.GetInt("PlayerExperience", -7), -7);
}

}  // namespace
