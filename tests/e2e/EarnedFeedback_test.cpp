// What a player sees when sand turns into money: a "+n" rising from the nozzle for every cell, saying
// what that cell earned and gone again in under a second, and the money counter swelling and flashing
// when its value changes, at rest otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/economy/CurrencyCounter.hpp"
#include "game/economy/MoneyAreasController.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/feedback/EarnedPopups.hpp"
#include "game/ui/UIManager.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

// Runs the sand-to-money feedback in a freshly built world and reads the result off the live
// objects. The fixture lets the game run for 2.5 seconds, then holds the first level and the
// popups for the tests that need them. One test digs with the walker and matches the numbers shown
// against the drop in cells; another skips digging and changes the currency on the counter
// directly. The curve test calls static functions and needs no world.
class EarnedFeedbackTest : public ::testing::Test {
protected:
    EarnedFeedbackTest() {
        t.BuildGame();
        t.Seconds(2.5);
        level = game::LevelManager::LevelAt(0);
        popups = game::EarnedPopups::instance.get();
    }
    // The e2e:: is required, since the bare name would find this method instead of the helper.
    int CellsLeft() const { return e2e::CellsLeft(*level); }
    // Declared before the walker, which is initialised from it: members are built in this order
    // and destroyed in reverse.
    testkit::TestWorld t;
    game::Level* level = nullptr;
    game::EarnedPopups* popups = nullptr;
    e2e::FingerWalker walker{t};
};

TEST_F(EarnedFeedbackTest, EverySuckedCellShowsWhatItEarnedAndTheNumberFadesAway) {
    ASSERT_NE(popups, nullptr);
    ASSERT_FALSE(popups->labels.empty());
    EXPECT_EQ(popups->ShownCount(), 0) << "nothing rises before any sand is sucked";

    // Pick the vacuum up, then sweep over the sand by the station.
    ASSERT_TRUE(walker.WalkTo({4.0f, -14.0f}));
    t.Seconds(0.8);
    game::SellManager* seller = level->ropeAttacher->correspondingArea->manager.get();
    const int value = seller->GetProductValue(game::ProductType::DIRT);
    ASSERT_GT(value, 0);
    const std::string caption = "+" + std::to_string(value);
    const int cellsBefore = CellsLeft();
    // A running total, unlike ShownCount, so numbers that fade during the sweep still count
    // towards the comparison with the cells removed.
    const int shownBefore = popups->shownTotal();
    ASSERT_TRUE(e2e::WalkPath(walker, {{3.0f, -9.0f}, {8.5f, -9.0f}, {8.5f, -7.5f}, {3.0f, -7.5f}}));
    const int removed = cellsBefore - CellsLeft();
    ASSERT_GT(removed, 5) << "the sweep digs";
    EXPECT_EQ(popups->shownTotal() - shownBefore, removed) << "one number for every cell";

    // The numbers still in the air say the cell's value, in the world near the player's nozzle.
    const int rising = popups->ShownCount();
    // Guards the loop below, which skips idle labels and would pass without checking anything if
    // none were rising.
    EXPECT_GT(rising, 0);
    const glm::vec3 player = game::Player::instance->transform().worldPosition();
    for (const auto& ref : popups->labels) {
        const engine::Text* label = ref.get();
        ASSERT_NE(label, nullptr);
        if (!label->sceneObject().activeOwn()) continue;
        EXPECT_EQ(label->text, caption);
        EXPECT_TRUE(label->isWorldLabel());
        EXPECT_GT(label->color.a, 0.0f);
        EXPECT_LT(glm::distance(label->transform().worldPosition(), player), 8.0f) << "close to where it was dug";
    }

    // Standing still off the sand, they all rise out and are gone within a second.
    walker.Lift();
    ASSERT_TRUE(walker.WalkTo({4.0f, -14.0f}));
    // Taken after the walk back, so anything dug on the way does not count against the second of
    // standing still.
    const int shownAfterWalk = popups->shownTotal();
    t.Seconds(1.0);
    EXPECT_EQ(popups->shownTotal(), shownAfterWalk) << "nothing is dug at the station";
    EXPECT_EQ(popups->ShownCount(), 0);
    for (const auto& ref : popups->labels) EXPECT_FALSE(ref->sceneObject().activeOwn()) << "idle labels are off";
}

TEST(EarnedPopupsCurve, RisesFromTheStartAndFadesOnlyAtItsEnd) {
    struct Case {
        float t, alpha;
    };
    // Full until 0.6, then a straight fall to zero at 1: at 0.8 that is (1 - 0.8) / 0.4 = 0.5. The
    // inputs -0.5 and 1.5 check that the ends are held outside the range.
    const Case cases[] = {{-0.5f, 1.0f}, {0.0f, 1.0f}, {0.3f, 1.0f}, {0.6f, 1.0f},
                          {0.8f, 0.5f},  {1.0f, 0.0f}, {1.5f, 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(game::EarnedPopups::AlphaAt(c.t), c.alpha, 1e-5f) << c.t;
    EXPECT_FLOAT_EQ(game::EarnedPopups::RiseAt(0.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(game::EarnedPopups::RiseAt(1.0f, 2.0f), 2.0f);
    // Below the rise of 0 at the start, so the first strict comparison can pass.
    float last = -1.0f;
    for (float u = 0.0f; u <= 1.0f; u += 0.1f) {
        EXPECT_GT(game::EarnedPopups::RiseAt(u, 2.0f), last) << "always climbing, at " << u;
        last = game::EarnedPopups::RiseAt(u, 2.0f);
    }
}

TEST_F(EarnedFeedbackTest, TheMoneyCounterPulsesOnAChangeAndRestsOtherwise) {
    game::CurrencyCounter* counter = game::UIManager::instance->normalCurrencyCounter.get();
    ASSERT_NE(counter, nullptr);
    engine::Text* label = counter->txtCurrency.get();
    ASSERT_NE(label, nullptr);
    // Read before any change; the later comparisons are exact, so the counter has to restore this
    // very colour, not one close to it.
    const glm::vec4 rest = label->color;
    EXPECT_FALSE(counter->isPulsing()) << "a fresh game's counter rests";
    EXPECT_FLOAT_EQ(label->transform().scale().x, 1.0f);

    struct Case {
        const char* what;
        int amount;
        bool pulses;
    };
    // Earning comes before spending, so the balance goes 7, 4, 4 and never drops below zero.
    const Case cases[] = {{"earning", 7, true}, {"spending", -3, true}, {"no change", 0, false}};
    for (const Case& c : cases) {
        counter->ChangeCurrency(c.amount);
        // Lands partway through the pulse, where both the swell and the flash must be visible.
        t.Seconds(counter->pulseSeconds * 0.4);
        EXPECT_EQ(counter->isPulsing(), c.pulses) << c.what;
        if (c.pulses) {
            EXPECT_GT(label->transform().scale().x, 1.05f) << c.what << ": swells";
            EXPECT_NE(label->color, rest) << c.what << ": flashes";
        } else {
            EXPECT_FLOAT_EQ(label->transform().scale().x, 1.0f) << c.what;
            EXPECT_EQ(label->color, rest) << c.what;
        }
        // Together with the wait above this is 1.4 pulses plus 0.2 seconds since the change, so
        // each case starts from rest.
        t.Seconds(counter->pulseSeconds + 0.2);
        EXPECT_FALSE(counter->isPulsing()) << c.what << ": settles";
        EXPECT_FLOAT_EQ(label->transform().scale().x, 1.0f) << c.what << ": back to its size";
        EXPECT_EQ(label->color, rest) << c.what << ": back to its colour";
    }
    // 7 - 3 + 0 = 4: the changes reach the saved store as well as the label.
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), 4);

    // A stream of changes keeps it up without dropping back to rest between them.
    float lowest = 10.0f;
    for (int i = 0; i < 12; ++i) {
        counter->ChangeCurrency(1);
        t.Frames(3);
        // The first three rounds are left out while the swell builds up; the remaining nine give
        // the lowest scale.
        if (i > 2) lowest = std::min(lowest, label->transform().scale().x);
    }
    EXPECT_GT(lowest, 1.05f);
}

}  // namespace
