// The upgrade window's show and hide routines: the inner panel's delay and the hand of the first purchase.
#include <gtest/gtest.h>

#include "tests/game/upgrades/UpgradeFixture.hpp"

using game::Tutorial;

namespace {

using UpgradeSubWindowTest = upgrades_test::UpgradeWorld;

TEST_F(UpgradeSubWindowTest, ShowRefreshesTheRowsAndThePanelComesInAfterTheWindowAndGoesBefore) {
    SetBalance(50);
    // A text no refresh would produce, so reading "1" right after Show proves the row was
    // rewritten.
    lengthRow->txtCurrentLevel->SetText("stale");
    window->Show(true);
    EXPECT_EQ(lengthRow->txtCurrentLevel->text, "1") << "refreshed before anything shows";
    EXPECT_TRUE(window->isShown());
    EXPECT_FALSE(window->holderAnmtr->GetBool("isShown"));
    // Half a delay and then a whole one put the checks at 0.5 and 1.5 delays, clear of the exact
    // frame on which the panel switches.
    t.Seconds(window->timeToShowHolder * 0.5);
    EXPECT_FALSE(window->holderAnmtr->GetBool("isShown"));
    t.Seconds(window->timeToShowHolder);
    EXPECT_TRUE(window->holderAnmtr->GetBool("isShown"));

    window->Hide(true);
    EXPECT_FALSE(window->holderAnmtr->GetBool("isShown"));
    EXPECT_TRUE(window->isShown()) << "the window stays while the panel goes";
    t.Seconds(window->timeToShowHolder * 0.5);
    EXPECT_TRUE(window->isShown());
    t.Seconds(window->timeToShowHolder);
    EXPECT_FALSE(window->isShown());
    EXPECT_FALSE(window->tutorialHand->activeOwn());
}

// The hand needs the step still open, a level left to buy and a balance that covers it. The cost
// function takes the level being bought, so index 0 is priced with 1 and index 8 with 9; index 9
// is the top and has no price.
TEST_F(UpgradeSubWindowTest, TheHandShowsOnlyWhileTheFirstLengthPurchaseIsAffordable) {
    struct Case {
        bool buyLengthDone;
        int length, balance;
        bool hand;
    };
    const int first = game::VacuumManager::GetLengthCostAtLevel(1);
    const Case cases[] = {
        {false, 0, first, true},
        {false, 0, first - 1, false},
        {true, 0, 1000000, false},
        {false, 9, 1000000, false},
        {false, 8, game::VacuumManager::GetLengthCostAtLevel(9), true},
    };
    for (const auto& c : cases) {
        game::SaveManager::SaveTutorialState(Tutorial::BuyLength, c.buyLengthDone);
        vacuum->SetVacuumLength(c.length);
        SetBalance(c.balance);
        // Starts the hand in the opposite state, so a Show that left it alone would fail.
        window->tutorialHand->SwitchOn(!c.hand);
        OpenWindow();
        EXPECT_EQ(window->tutorialHand->activeOwn(), c.hand) << c.length << " with " << c.balance;
        window->Hide(true);
        // Lets the closing finish, so that nothing pending reaches into the next case.
        t.Seconds(window->timeToShowHolder + 0.3);
        EXPECT_FALSE(window->tutorialHand->activeOwn());
    }
}

// Show and Hide each leave a delayed second step behind. A step left over from the earlier call
// must not undo the later one, and three delays give any such step time to act.
TEST_F(UpgradeSubWindowTest, SteppingOutAndBackQuicklyEndsInTheStateOfTheLastStep) {
    // Out while the panel is still waiting to come in: all closed at the end.
    window->Show(true);
    t.Frames(3);
    window->Hide(true);
    t.Seconds(window->timeToShowHolder * 3);
    EXPECT_FALSE(window->isShown());
    EXPECT_FALSE(window->holderAnmtr->GetBool("isShown"));

    // Back in while the window is still closing: it stays open with its rows.
    OpenWindow();
    window->Hide(true);
    t.Frames(3);
    window->Show(true);
    t.Seconds(window->timeToShowHolder * 3);
    EXPECT_TRUE(window->isShown());
    EXPECT_TRUE(window->holderAnmtr->GetBool("isShown"));
}

}  // namespace
