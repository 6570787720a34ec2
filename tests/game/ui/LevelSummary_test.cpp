/*
 * Checks the end-of-level figures, from plain number formatting up to the window that shows them.
 * The text tests call the static formatters directly. The fixture builds a whole game, switches
 * sand cells off, and compares what Measure answers with what those cells were worth. The results
 * rest on state that carries through a test: which cells are still on, what the store holds, and a
 * play clock that runs from the world's first frame until CompleteLevel.
 */
#include "game/ui/LevelSummary.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/LevelRounds.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/feedback/AudioManager.hpp"
#include "game/feedback/AudioPool.hpp"
#include "game/flow/Level.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/vacuum/ColliderSpheres.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using game::LevelSummary;

TEST(LevelSummaryText, PlayTimeReadsMinutesAndSecondsAndHoursWhenThereAreAny) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are cut, not rounded, so 59.5 s stays 0:59. Hours appear only from 3600 s on, and
    // then the minutes are padded: 3725 = 3600 + 2 * 60 + 5 reads 1:02:05. Negative and NaN input
    // reads as zero, and huge values stop at 99:59:59.
    const Case cases[] = {
        {0.0f, "0:00"},        {9.99f, "0:09"},
        {59.5f, "0:59"},       {60.0f, "1:00"},
        {605.2f, "10:05"},     {3599.9f, "59:59"},
        {3600.0f, "1:00:00"},  {3725.0f, "1:02:05"},
        {-4.0f, "0:00"},       {std::numeric_limits<float>::quiet_NaN(), "0:00"},
        {1.0e12f, "99:59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelSummary::PlayTimeText(c.seconds), c.text) << c.seconds;
}

TEST(LevelSummaryText, MoneyIsGroupedInThousandsAndTreasuresAreOutOfFifteen) {
    struct Money {
        int value;
        const char* text;
    };
    // The smallest int is here because its magnitude does not fit in an int: grouping that simply
    // negated the value would overflow. 999 and 1000 sit on either side of the first comma.
    const Money money[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {1234567, "1,234,567"},
        {std::numeric_limits<int>::max(), "2,147,483,647"},
        {-1500, "-1,500"},
        {std::numeric_limits<int>::min(), "-2,147,483,648"},
    };
    for (const Money& m : money) EXPECT_EQ(LevelSummary::MoneyText(m.value), m.text) << m.value;
    EXPECT_EQ(LevelSummary::TreasuresText(0), "0/15");
    EXPECT_EQ(LevelSummary::TreasuresText(7), "7/15");
    EXPECT_EQ(LevelSummary::TreasuresText(15), "15/15");
    // Counts outside 0 to 15 are clamped, so a stray 20 reads as a full set and -1 as none.
    EXPECT_EQ(LevelSummary::TreasuresText(20), "15/15");
    EXPECT_EQ(LevelSummary::TreasuresText(-1), "0/15");
}

class LevelSummaryWorld : public ::testing::Test {
protected:
    LevelSummaryWorld() {
        t.BuildGame();
        // These 2.5 s run out the opening. They also count towards the play clock, so the time
        // expectations below include them.
        t.Seconds(2.5);
        score = game::UIManager::instance->scoreWindow.get();
    }
    // Takes away n cells of a field's sand, as the suction does.
    static void Dig(int field, int n) {
        game::Level* level = game::LevelManager::LevelAt(field);
        // An ASSERT leaves only Dig, not the test that called it, so after a failure here the test
        // still runs on to its own expectations.
        ASSERT_NE(level, nullptr);
        auto* sand = level->sceneObject().FindInChildren<game::ColliderSpheres>(true);
        ASSERT_NE(sand, nullptr);
        int taken = 0;
        for (engine::Transform* cell : sand->transform().children()) {
            if (taken == n) break;
            // Cells that are already off are passed over without being counted, so a second Dig on
            // the same field takes fresh ones.
            if (!cell->sceneObject().activeOwn()) continue;
            cell->sceneObject().SwitchOn(false);
            ++taken;
        }
        // Fails when the field had fewer than n cells left, which would otherwise make the money
        // expectations wrong for a misleading reason.
        ASSERT_EQ(taken, n);
    }
    testkit::TestWorld t;
    game::ScoreWindow* score = nullptr;
};

TEST_F(LevelSummaryWorld, MoneyMadeIsWhatTheRemovedCellsOfThisLevelWereWorth) {
    EXPECT_EQ(LevelSummary::Measure(0.0f).moneyMade, 0);
    Dig(0, 40);
    EXPECT_EQ(LevelSummary::Measure(0.0f).moneyMade, 40);
    // The second field's sand is worth one more a cell.
    Dig(1, 25);
    // 25 cells at 2 each make 50. With the 40 cells at 1 each from the first field, the whole
    // level comes to 90.
    EXPECT_EQ(LevelSummary::MoneyMadeIn(*game::LevelManager::LevelAt(1)), 50);
    EXPECT_EQ(LevelSummary::Measure(0.0f).moneyMade, 90);
    // Spending does not take anything off what was made.
    t.prefs.SetInt("RegularCurrency", 0);
    EXPECT_EQ(LevelSummary::Measure(0.0f).moneyMade, 90);

    // The next level brings fresh sand: nothing made yet.
    auto* rounds = game::LevelManager::instance->sceneObject().Get<content::LevelRounds>();
    ASSERT_NE(rounds, nullptr);
    rounds->StartNextRound();
    t.Frames(2);
    EXPECT_EQ(LevelSummary::Measure(0.0f).moneyMade, 0);
    Dig(2, 3);
    // The price is read from the area this field sells to, so the expectation follows the game's
    // own value instead of a copied number.
    const int price = game::LevelManager::LevelAt(2)->ropeAttacher->correspondingArea->manager->GetProductValue(
        game::ProductType::DIRT);
    // Without this a price of 0 would let the last check pass as 0 == 3 * 0.
    EXPECT_GT(price, 0);
    EXPECT_EQ(LevelSummary::Measure(0.0f).moneyMade, 3 * price);
}

TEST_F(LevelSummaryWorld, TreasuresAreTheCollectionsAndReadingThemWritesNothing) {
    EXPECT_EQ(LevelSummary::TreasuresFound(), 0);
    for (int id : {1, 6, 13}) game::SaveManager::SaveCollectionItemAquired(id, true);
    // An id stored as false has a key but must not be counted, so the total stays at the three
    // stored as true.
    game::SaveManager::SaveCollectionItemAquired(2, false);
    EXPECT_EQ(LevelSummary::TreasuresFound(), 3);
    // A treasure the save has never heard of counts as not found, and stays unheard of.
    t.prefs.DeleteKey(game::SaveManager::CollectionItemKey(9));
    EXPECT_EQ(LevelSummary::Measure(0.0f).treasuresFound, 3);
    // Measure has just read all the treasures, so a key here would mean that reading writes a
    // default into the store.
    EXPECT_FALSE(t.prefs.HasKey(game::SaveManager::CollectionItemKey(9)));
}

TEST_F(LevelSummaryWorld, ShowingTheWindowFillsTheSummaryAndCelebrates) {
    Dig(0, 12);
    game::SaveManager::SaveCollectionItemAquired(3, true);
    t.Seconds(70.0);
    auto* pool = game::AudioManager::instance->audioPool.get();
    ASSERT_NE(pool, nullptr);
    // Counts the active pooled players that have a one-shot sounding. Empty pool slots are
    // skipped.
    auto sounding = [pool] {
        int n = 0;
        for (const auto& player : pool->pool)
            if (player && player->sceneObject().activeOwn() && player->aSource->oneShotCount() > 0) ++n;
        return n;
    };
    // Taken before the window opens, so that sounds already playing do not count as the fanfare.
    const int before = sounding();

    score->Show(true);
    // The captions are filled within the Show call itself, before the start delay has passed.
    EXPECT_EQ(score->txtMoneyMade->text, "12");
    EXPECT_EQ(score->txtTreasures->text, "1/15");
    // 2.5 s of opening and 70 s of play since the world's first frame.
    EXPECT_EQ(score->txtTimePlayed->text, "1:12");
    EXPECT_NEAR(score->summary().secondsPlayed, 72.5f, 0.05f);
    EXPECT_EQ(score->confetti->particleCount(), 0) << "the celebration waits for the window";

    // The extra 0.05 s carries the routine past the end of its delay, whatever frame that falls
    // on.
    t.Seconds(score->startDelay + 0.05);
    EXPECT_TRUE(score->isShown());
    EXPECT_EQ(score->confetti->particleCount(), score->confettiCount);
    EXPECT_EQ(sounding(), before + 1) << "the fanfare plays on a pooled player";
    t.Seconds(4.0);
    EXPECT_EQ(score->confetti->particleCount(), 0) << "the confetti has fallen";
}

TEST_F(LevelSummaryWorld, TheClockRunsOnThroughRetryAndStartsAgainWithNext) {
    t.Seconds(10.0);
    score->Show(false);
    // 2.5 s of opening and 10 s of play make 12.5 s, cut to 0:12. The 5 s after Retry bring it to
    // 17.5 s, or 0:17.
    EXPECT_EQ(score->txtTimePlayed->text, "0:12");
    score->Retry();
    t.Seconds(5.0);
    score->Show(false);
    EXPECT_EQ(score->txtTimePlayed->text, "0:17") << "Retry changes nothing, the clock included";
    // CompleteLevel is what restarts the clock, so only the 3 s that follow it are shown.
    score->CompleteLevel();
    t.Seconds(3.0);
    score->Show(false);
    EXPECT_EQ(score->txtTimePlayed->text, "0:03");
}

}  // namespace
