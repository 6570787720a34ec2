/*
 * Checks that a currency counter saves a change at once while its label counts towards the new
 * balance over time. The fixture builds a counter with a label under it but leaves spawning to the
 * test, which can first set the saved balance, the currency or the duration. The first frame after
 * Spawn brings the saved balance to the label, and changes are made after that. StepValue, which
 * gives the number to show at a moment of the count, is also checked alone, and the last test runs
 * the counters of the built game.
 */
#include "game/economy/CurrencyCounter.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/WorldBuilder.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

class CurrencyCounterTest : public ::testing::Test {
protected:
    CurrencyCounterTest() {
        engine::SceneObject& o = t.world.CreateObject("Counter");
        counter = &o.AddComponent<game::CurrencyCounter>();
        engine::SceneObject& label = t.world.CreateObject("Label", &o);
        text = &label.AddComponent<engine::Text>();
        counter->txtCurrency = text;
        counter->myCurrrency = game::Currency::Regular;
    }
    void Spawn() { t.world.Spawn(counter->sceneObject()); }
    // atoi gives 0 for an empty label, so a check for 0 must compare the text itself.
    int Shown() const { return std::atoi(text->text.c_str()); }

    testkit::TestWorld t;
    game::CurrencyCounter* counter = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(CurrencyCounterTest, AChangeIsSavedAtOnceAndTheLabelCountsToIt) {
    t.prefs.SetInt("RegularCurrency", 100);
    Spawn();
    t.Frames(1);
    counter->ChangeCurrency(-30);
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), 70);
    EXPECT_EQ(text->text, "100") << "the first step shows the old balance";
    t.Seconds(0.5);
    EXPECT_GT(Shown(), 70);
    EXPECT_LT(Shown(), 100);
    // Halfway from 100 to 70 is 85; the margin of 2 leaves room for where the frames fall.
    EXPECT_NEAR(Shown(), 85, 2);
    int last = Shown();
    t.Seconds(0.25);
    EXPECT_LE(Shown(), last) << "counting down, never back up";
    t.Seconds(0.3);
    EXPECT_EQ(text->text, "70");
}

TEST_F(CurrencyCounterTest, TheFirstFrameShowsTheSavedBalanceAndCreatesAMissingKey) {
    Spawn();
    EXPECT_FALSE(t.prefs.HasKey("RegularCurrency"));
    t.Frames(1);
    EXPECT_TRUE(t.prefs.HasKey("RegularCurrency"));
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency", -1), 0);
    EXPECT_EQ(text->text, "0");
}

TEST_F(CurrencyCounterTest, ZeroStepsShowTheTargetOnTheFirstStep) {
    counter->stepsDuration = 0.0f;
    Spawn();
    t.Frames(1);
    counter->ChangeCurrency(12);
    // No frame has run since the change, so the first step is taken inside ChangeCurrency.
    EXPECT_EQ(text->text, "12");
}

TEST_F(CurrencyCounterTest, OverlappingCountsEndOnTheNewestBalance) {
    counter->myCurrrency = game::Currency::Premium;
    Spawn();
    t.Frames(1);
    // A claim makes several changes in one frame, and more in the next frames.
    for (int frame = 0; frame < 5; ++frame) {
        // 5 frames of 3 changes of 10 make 150; an earlier count must not write its smaller target
        // last.
        for (int i = 0; i < 3; ++i) counter->ChangeCurrency(10);
        t.Frames(1);
    }
    EXPECT_EQ(t.prefs.GetInt("PremiumCurrency"), 150);
    t.Seconds(1.2);
    EXPECT_EQ(text->text, "150");
}

TEST_F(CurrencyCounterTest, FormsWithADelayApplyNoDelay) {
    t.prefs.SetInt("RegularCurrency", 10);
    Spawn();
    t.Frames(1);
    counter->stepsDuration = 0.0f;
    counter->ChangeCurrency(5, 2.0f);
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), 15);
    EXPECT_EQ(text->text, "15");
    // Sets the balance instead of adding to it: 40, not 55.
    counter->ChangeTotalCurrency(40, 3.0f);
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), 40);
    EXPECT_EQ(text->text, "40");
    counter->ChangeCurrency(0);
    EXPECT_EQ(text->text, "40");
}

TEST_F(CurrencyCounterTest, ABalanceAtTheTopOfTheRangeStaysThereAndCountsUpToIt) {
    t.prefs.SetInt("RegularCurrency", 2147483600);
    Spawn();
    t.Frames(1);
    // The sum would pass the largest int by 53, so the balance stops at 2147483647.
    counter->ChangeCurrency(100);
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), 2147483647);
    for (int i = 0; i < 10; ++i) {
        t.Seconds(0.1);
        EXPECT_GE(std::atoll(text->text.c_str()), 2147483600LL);
        EXPECT_LE(std::atoll(text->text.c_str()), 2147483647LL);
    }
    EXPECT_EQ(text->text, "2147483647");
}

// Going from 0 to -10 at 0.55 gives -5.5, shown as -5, and a timer outside the duration gives the
// nearer end. Floats just below the int limit are 128 apart, so 2147483600 cannot be held in one,
// and the difference between the lowest and highest int does not fit an int.
TEST(CurrencyCounterStepTest, ValuesAreTruncatedTowardZero) {
    struct Case {
        int from, to;
        float timer, duration;
        int expected;
    };
    const Case cases[] = {
        {100, 70, 0.5f, 1.0f, 85},
        {0, 10, 0.55f, 1.0f, 5},
        {0, -10, 0.55f, 1.0f, -5},
        {5, 6, 0.99f, 1.0f, 5},
        {3, 9, 2.0f, 1.0f, 9},
        {3, 9, -1.0f, 1.0f, 3},
        // At the ends of the int range: no float rounding past them, no overflowing difference.
        {2147483600, 2147483647, 1.0f, 1.0f, 2147483647},
        {2147483600, 2147483647, 0.0f, 1.0f, 2147483600},
        {-2147483647 - 1, 2147483647, 1.0f, 1.0f, 2147483647},
        {2147483647, -2147483647 - 1, 1.0f, 1.0f, -2147483647 - 1},
        {-2147483647 - 1, 2147483647, 0.5f, 1.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::CurrencyCounter::StepValue(c.from, c.to, c.timer, c.duration), c.expected)
            << c.from << "->" << c.to << " at " << c.timer;
}

TEST(CurrencyCounterWorldTest, TheWorldsCountersShowMoneyAndGems) {
    testkit::TestWorld t;
    // Saved before the game is built, so the counters find these balances when they start.
    t.prefs.SetInt("RegularCurrency", 250);
    t.prefs.SetInt("PremiumCurrency", 7);
    t.BuildGame();
    t.Seconds(1.2);
    auto* ui = game::UIManager::instance;
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->normalCurrencyCounter->txtCurrency->text, "250");
    EXPECT_EQ(ui->gemCurrencyCounter->txtCurrency->text, "7");
}

}  // namespace
