// Buying vacuum upgrades in the upgrade window: walking in, the rows, purchases, refusals, per-field levels.
#include <gtest/gtest.h>

#include "game/flow/TargetingLineRenderer.hpp"
#include "tests/game/upgrades/UpgradeFixture.hpp"

using game::SaveManager;
using game::Tutorial;
using game::UpgradeType;
using game::VacuumManager;

namespace {

using UpgradeTest = upgrades_test::UpgradeWorld;

// Follows one purchase from the walk onto the spot to the walk away. The balance is exactly the
// price of level 1, which checks that an equal amount is enough and that nothing is left over.
TEST_F(UpgradeTest, APlayerWithJustEnoughMoneyWalksInBuysHoseLengthAndEndsBothGuidanceSteps) {
    const int cost = VacuumManager::GetLengthCostAtLevel(1);
    ASSERT_GT(cost, 0);
    SetBalance(cost);
    engine::SceneObject& line = game::GameManager::line()->sceneObject();
    line.SwitchOn(true);
    ASSERT_FALSE(Done(Tutorial::Upgrades));

    // Walking onto the spot also takes field 0's hose: the station's volume covers it.
    player->transform().SetWorldPosition(area->transform().worldPosition());
    // The overlap is noticed while frames run, not at the moment the player is moved.
    t.Frames(3);
    ASSERT_EQ(game::GameManager::instance->playerCurrentStandingFieldLevel, 0);
    EXPECT_TRUE(window->isShown());
    EXPECT_FALSE(line.activeOwn()) << "the line that led here is hidden";
    EXPECT_TRUE(Done(Tutorial::Upgrades));
    EXPECT_FALSE(window->holderAnmtr->GetBool("isShown")) << "the rows follow the window";
    t.Seconds(window->timeToShowHolder + 0.3);
    EXPECT_TRUE(window->holderAnmtr->GetBool("isShown"));
    EXPECT_TRUE(window->tutorialHand->activeOwn()) << "an affordable first length level gets the hand";
    EXPECT_EQ(lengthRow->txtCurrentLevel->text, "1");
    EXPECT_EQ(lengthRow->txtNextLevel->text, "2");
    EXPECT_EQ(lengthRow->txtCost->text, std::to_string(cost));

    ASSERT_TRUE(lengthRow->btnUpgrade->Click());
    EXPECT_EQ(Balance(), 0) << "exactly the price is spent";
    EXPECT_EQ(vacuum->VacuumLength(), 1);
    // The rope limit is a static value separate from the stored level, so a purchase has to update
    // both.
    EXPECT_FLOAT_EQ(game::RopeLengthChecker::maxDistance, VacuumManager::GetLengthAtLevel(1));
    // Saved levels are keyed by the field whose hose is held, here 0, followed by the upgrade's
    // name.
    EXPECT_EQ(t.prefs.GetInt("0_VACUUM_LENGTH"), 1);
    EXPECT_EQ(t.prefs.GetInt("0_VACUUM_STRENGTH"), 0);
    EXPECT_TRUE(Done(Tutorial::BuyLength));
    EXPECT_FALSE(window->tutorialHand->activeOwn());
    EXPECT_EQ(lengthRow->txtCurrentLevel->text, "2") << "the rows are refreshed at once";
    // The balance is now 0, so the next level is out of reach and the refreshed row can't be
    // pressed.
    EXPECT_FALSE(lengthRow->btnUpgrade->interactable);

    // Walking out closes the window after the rows have gone.
    player->transform().SetWorldPosition(area->transform().worldPosition() + glm::vec3(0.0f, 0.0f, 8.0f));
    t.Frames(3);
    EXPECT_FALSE(window->holderAnmtr->GetBool("isShown"));
    t.Seconds(window->timeToShowHolder + 0.3);
    EXPECT_FALSE(window->isShown());
}

TEST_F(UpgradeTest, OnlyThePlayerOpensTheWindowAndASecondEntryLeavesTheLineAlone) {
    engine::SceneObject& stranger = t.world.CreateObject("Stranger");
    auto& strangerCollider = stranger.AddComponent<engine::SphereCollider>();
    t.world.Spawn(stranger);
    // The overlap handler is called directly, so the result depends on whose collider comes in and
    // not on where anything stands.
    area->OnOverlapBegin(strangerCollider);
    t.Frames(2);
    EXPECT_FALSE(window->isShown());
    EXPECT_FALSE(Done(Tutorial::Upgrades));

    engine::SceneObject& line = game::GameManager::line()->sceneObject();
    area->OnOverlapBegin(*playerCollider);
    // Leaving at once is enough, because the first entry has already ended the Upgrades step. That
    // finished step is why the second entry leaves the line on.
    area->OnOverlapEnd(*playerCollider);
    t.Seconds(1.5);
    ASSERT_FALSE(window->isShown());
    line.SwitchOn(true);
    area->OnOverlapBegin(*playerCollider);
    t.Frames(2);
    EXPECT_TRUE(window->isShown());
    EXPECT_TRUE(line.activeOwn());
}

// Levels are stored from 0 and shown from 1: index 8 reads "9" with "10" next, and index 9 reads
// "MAX LEVEL" with no price. At index 9 the button is off for both 1000000 and 999999, yet the
// row's alpha is 1 for the first and 0.5 for the second. The labels' alpha follows the button,
// while the row's alpha follows the balance.
TEST_F(UpgradeTest, RowsShowLevelsPriceAndAffordability) {
    struct Case {
        UpgradeType type;
        int index, balance;
        const char *current, *next;
        bool priced, interactable;
        float labelAlpha, rowAlpha;
    };
    const Case cases[] = {
        {UpgradeType::VACUUM_LENGTH, 0, VacuumManager::GetLengthCostAtLevel(1), "1", "2", true, true, 1.0f, 1.0f},
        {UpgradeType::VACUUM_LENGTH, 0, VacuumManager::GetLengthCostAtLevel(1) - 1, "1", "2", true, false, 0.3f, 0.5f},
        {UpgradeType::VACUUM_STRENGTH, 8, 1500, "9", "10", true, true, 1.0f, 1.0f},
        {UpgradeType::VACUUM_STRENGTH, 4, 0, "5", "6", true, false, 0.3f, 0.5f},
        {UpgradeType::VACUUM_LENGTH, 9, 1500, "MAX LEVEL", "MAX LEVEL", false, false, 0.3f, 0.5f},
        {UpgradeType::VACUUM_STRENGTH, 9, 1000000, "MAX LEVEL", "MAX LEVEL", false, false, 0.3f, 1.0f},
        {UpgradeType::VACUUM_STRENGTH, 9, 999999, "MAX LEVEL", "MAX LEVEL", false, false, 0.3f, 0.5f},
    };
    for (const auto& c : cases) {
        SetBalance(c.balance);
        // The upgrade not under test goes back to 0, so a level from the previous case can't
        // linger.
        vacuum->SetVacuumLength(c.type == UpgradeType::VACUUM_LENGTH ? c.index : 0);
        vacuum->SetVacuumStrength(c.type == UpgradeType::VACUUM_STRENGTH ? c.index : 0);
        game::UpgradeUIHolder& row = c.type == UpgradeType::VACUUM_LENGTH ? *lengthRow : *strengthRow;
        // Switched off first to show that the set-up turns the row on again.
        row.sceneObject().SwitchOn(false);
        window->SetUpLevelUpHolders();
        std::string label = std::to_string(c.index) + " with " + std::to_string(c.balance);
        EXPECT_TRUE(row.sceneObject().activeOwn()) << label;
        EXPECT_EQ(row.txtCurrentLevel->text, c.current) << label;
        EXPECT_EQ(row.txtNextLevel->text, c.next) << label;
        // The expected price comes from the length table for strength rows too, so both tables
        // must agree at levels 5 and 9, which the priced strength cases use.
        EXPECT_EQ(row.txtCost->text, c.priced ? std::to_string(VacuumManager::GetLengthCostAtLevel(c.index + 1)) : "")
            << label;
        EXPECT_EQ(row.btnUpgrade->interactable, c.interactable) << label;
        EXPECT_FLOAT_EQ(row.txtUpgrade->color.a, c.labelAlpha) << label;
        EXPECT_FLOAT_EQ(row.txtCost->color.a, c.labelAlpha) << label;
        EXPECT_FLOAT_EQ(row.txtCost->color.r, 1.0f) << "only the alpha changes: " << label;
        EXPECT_FLOAT_EQ(row.canvasGroup->alpha, c.rowAlpha) << label;
    }
}

// Index 8 is the last one that can be bought from. The top level is then refused twice, once by
// the disabled button and once by the manager itself.
TEST_F(UpgradeTest, BuyingIndexEightReachesMaxLevelAndTheTopIsRefusedWithoutSpending) {
    HoldField(0);
    vacuum->SetVacuumLength(8);
    SetBalance(5000);
    OpenWindow();
    const int cost = VacuumManager::GetLengthCostAtLevel(9);
    EXPECT_EQ(lengthRow->txtNextLevel->text, "10");
    ASSERT_TRUE(lengthRow->btnUpgrade->Click());
    EXPECT_EQ(Balance(), 5000 - cost);
    EXPECT_EQ(vacuum->VacuumLength(), 9);
    EXPECT_FLOAT_EQ(game::RopeLengthChecker::maxDistance, VacuumManager::kTopLevelReach);
    EXPECT_EQ(lengthRow->txtCurrentLevel->text, "MAX LEVEL");
    EXPECT_EQ(lengthRow->txtNextLevel->text, "MAX LEVEL");
    EXPECT_EQ(lengthRow->txtCost->text, "");
    EXPECT_FALSE(lengthRow->btnUpgrade->Click()) << "a maxed row cannot be pressed";
    // Goes round the button, so the refusal has to come from Upgrade and not from the row's
    // disabled state.
    game::UpgradesManager::instance->Upgrade(UpgradeType::VACUUM_LENGTH);
    EXPECT_EQ(Balance(), 5000 - cost);
    EXPECT_EQ(vacuum->VacuumLength(), 9);
    EXPECT_EQ(t.prefs.GetInt("0_VACUUM_LENGTH"), 9);
}

// Each case leaves one reason to refuse: a balance one below the price, the top level, or a type
// that is not an upgrade. The other conditions are met, such as 1000000 in hand for the last two.
// A refusal still refreshes the rows but does not end the Upgrades step.
TEST_F(UpgradeTest, RefusedPurchasesChangeNothing) {
    struct Case {
        const char* name;
        UpgradeType type;
        int length, strength, balance;
    };
    const Case cases[] = {
        {"length one short", UpgradeType::VACUUM_LENGTH, 0, 0, VacuumManager::GetLengthCostAtLevel(1) - 1},
        {"strength one short", UpgradeType::VACUUM_STRENGTH, 3, 2, VacuumManager::GetStrengthCostAtLevel(3) - 1},
        {"strength at the top", UpgradeType::VACUUM_STRENGTH, 0, 9, 1000000},
        {"unknown upgrade", static_cast<UpgradeType>(7), 1, 1, 1000000},
    };
    // Selects field 1, and with it the "1_" keys read below. It also loads that field's levels, so
    // it has to come before the loop sets its own.
    HoldField(1);
    for (const auto& c : cases) {
        vacuum->SetVacuumLength(c.length);
        vacuum->SetVacuumStrength(c.strength);
        SetBalance(c.balance);
        lengthRow->txtCurrentLevel->SetText("stale");
        game::UpgradesManager::instance->Upgrade(c.type);
        EXPECT_EQ(Balance(), c.balance) << c.name;
        EXPECT_EQ(vacuum->VacuumLength(), c.length) << c.name;
        EXPECT_EQ(vacuum->VacuumStrength(), c.strength) << c.name;
        EXPECT_EQ(t.prefs.GetInt("1_VACUUM_LENGTH"), c.length) << c.name;
        EXPECT_EQ(t.prefs.GetInt("1_VACUUM_STRENGTH"), c.strength) << c.name;
        EXPECT_FALSE(Done(Tutorial::Upgrades)) << c.name;
        // The length index stays at 3 or below in these cases, so the label is a plain index plus
        // one and never "MAX LEVEL".
        EXPECT_EQ(lengthRow->txtCurrentLevel->text, std::to_string(c.length + 1)) << "rows refreshed: " << c.name;
    }
}

TEST_F(UpgradeTest, PressingAStaleLengthRowWithTooLittleMoneyEndsTheHandStepButSpendsNothing) {
    HoldField(0);
    SetBalance(100);
    OpenWindow();
    // Switched on by hand so that its going off after the press can be seen.
    lengthRow->tutorialHand->sceneObject().SwitchOn(true);
    ASSERT_TRUE(lengthRow->btnUpgrade->interactable);
    SetBalance(10);  // spent elsewhere while the row still shows the old balance
    ASSERT_TRUE(lengthRow->btnUpgrade->Click());
    EXPECT_EQ(Balance(), 10);
    EXPECT_EQ(vacuum->VacuumLength(), 0);
    // Pressing the length button ends the hand step even when the purchase is refused; the level
    // and the balance show that nothing was bought.
    EXPECT_TRUE(Done(Tutorial::BuyLength));
    EXPECT_FALSE(lengthRow->tutorialHand->sceneObject().activeOwn());
    EXPECT_FALSE(lengthRow->btnUpgrade->interactable) << "refreshed after the press";

    // The strength row never touches the hand step.
    t.prefs.SetInt("TutorialBuyLength", 0);
    SetBalance(1000);
    // The strength row was last drawn with a balance of 10. Without this refresh its button would
    // still be disabled and the click would be refused.
    window->SetUpLevelUpHolders();
    ASSERT_TRUE(strengthRow->btnUpgrade->Click());
    EXPECT_EQ(vacuum->VacuumStrength(), 1);
    EXPECT_FALSE(Done(Tutorial::BuyLength));
    EXPECT_TRUE(Done(Tutorial::Upgrades));
}

// The levels in the vacuum belong to the field being held. A purchase writes them under that
// field's keys, and HoldField replaces them with the saved levels of the next field.
TEST_F(UpgradeTest, LevelsAreKeptPerField) {
    t.prefs.SetInt("1_VACUUM_LENGTH", 3);
    HoldField(2);
    SetBalance(100000);
    OpenWindow();
    ASSERT_TRUE(lengthRow->btnUpgrade->Click());
    // The second click relies on the row having been refreshed by the first, with enough money
    // left to keep the button on.
    ASSERT_TRUE(lengthRow->btnUpgrade->Click());
    ASSERT_TRUE(strengthRow->btnUpgrade->Click());
    EXPECT_EQ(t.prefs.GetInt("2_VACUUM_LENGTH"), 2);
    EXPECT_EQ(t.prefs.GetInt("2_VACUUM_STRENGTH"), 1);
    EXPECT_EQ(t.prefs.GetInt("1_VACUUM_LENGTH"), 3) << "field 1 untouched";
    EXPECT_EQ(t.prefs.GetInt("1_VACUUM_STRENGTH"), 0);

    // Field 1 comes back with the 3 and 0 it had, not the 2 and 1 just bought for field 2.
    HoldField(1);
    EXPECT_EQ(vacuum->VacuumLength(), 3);
    EXPECT_EQ(vacuum->VacuumStrength(), 0);
    HoldField(2);
    EXPECT_EQ(vacuum->VacuumLength(), 2);
    EXPECT_EQ(vacuum->VacuumStrength(), 1);

    // Bought with no hose held: kept under -1 and replaced by the field's own on the next pickup.
    HoldField(-1);
    ASSERT_TRUE(lengthRow->btnUpgrade->Click());
    EXPECT_EQ(t.prefs.GetInt("-1_VACUUM_LENGTH"), 1);
    HoldField(1);
    EXPECT_EQ(vacuum->VacuumLength(), 3);
}

// Loaded levels are held to indexes 0 to 9: -4 becomes 0, 10 and 123456 become 9, and the two ends
// pass through unchanged. Both upgrades get the same limits.
TEST_F(UpgradeTest, ADamagedSaveIsClampedToTheTable) {
    struct Case {
        int saved, loaded;
    };
    const Case cases[] = {{-4, 0}, {0, 0}, {9, 9}, {10, 9}, {123456, 9}};
    for (const auto& c : cases) {
        t.prefs.SetInt("3_VACUUM_LENGTH", c.saved);
        t.prefs.SetInt("3_VACUUM_STRENGTH", c.saved);
        // Loading happens here, so both keys must be written first.
        HoldField(3);
        EXPECT_EQ(vacuum->VacuumLength(), c.loaded) << c.saved;
        EXPECT_EQ(vacuum->VacuumStrength(), c.loaded) << c.saved;
    }
}

}  // namespace
