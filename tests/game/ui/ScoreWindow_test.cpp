/*
 * Checks how the score window drives what lies around it: the next button, the two currency
 * counters and the fade cover. Each test starts from a built game whose opening has finished, and
 * acts through Show, Hide, CompleteLevel or Retry. Show makes the button clickable again and
 * brings the counters in, CompleteLevel locks the button, and Retry only runs a fade cycle.
 */
#include "game/ui/ScoreWindow.hpp"

#include <gtest/gtest.h>

#include "game/economy/CurrencyCounter.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/player/Player.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

class ScoreWindowTest : public ::testing::Test {
protected:
    ScoreWindowTest() {
        t.BuildGame();
        t.Seconds(2.5);  // past the opening
        ui = game::UIManager::instance;
        score = ui->scoreWindow.get();
    }
    testkit::TestWorld t;
    game::UIManager* ui = nullptr;
    game::ScoreWindow* score = nullptr;
};

TEST_F(ScoreWindowTest, ShowAtOnceStillSetsUpTheButtonAndShowsTheCounters) {
    ui->normalCurrencyCounter->Hide(false);
    ui->gemCurrencyCounter->Hide(false);
    // Switched off first, so that finding it on afterwards can only be the work of Show.
    score->btnNext->interactable = false;
    score->Show(false);
    EXPECT_TRUE(score->btnNext->interactable);
    EXPECT_TRUE(score->isShown());
    EXPECT_TRUE(ui->normalCurrencyCounter->isShown());
    EXPECT_TRUE(ui->gemCurrencyCounter->isShown());
    EXPECT_TRUE(ui->normalCurrencyCounter->IsRoutineRunning(ui->normalCurrencyCounter->ieShow))
        << "the counters show through their routines";
}

TEST_F(ScoreWindowTest, ShowThroughTheRoutineWaitsItsStartDelay) {
    score->startDelay = 0.5f;
    score->Show(true);
    EXPECT_FALSE(score->isShown());
    // The two checks fall at 0.45 s and 0.55 s, on either side of the 0.5 s delay.
    t.Seconds(0.45);
    EXPECT_FALSE(score->isShown());
    t.Seconds(0.1);
    EXPECT_TRUE(score->isShown());
}

TEST_F(ScoreWindowTest, HideHidesBothCounters) {
    score->Show(false);
    score->Hide(true);
    EXPECT_FALSE(score->isShown());
    EXPECT_FALSE(ui->normalCurrencyCounter->isShown());
    EXPECT_FALSE(ui->gemCurrencyCounter->isShown());
}

TEST_F(ScoreWindowTest, CompleteLevelMakesNextUnclickableUntilTheNextShow) {
    score->CompleteLevel();
    EXPECT_FALSE(score->btnNext->interactable);
    EXPECT_FALSE(score->btnNext->Click());
    score->Show(true);
    EXPECT_TRUE(score->btnNext->interactable);
}

TEST_F(ScoreWindowTest, RetryCoversAndUncoversAndChangesNothingElse) {
    glm::vec3 before = game::Player::instance->transform().worldPosition();
    int level = game::LevelManager::CurrentLevel();
    score->Show(false);
    score->Retry();
    game::FadeWindow* fade = ui->fadeWindow.get();
    EXPECT_TRUE(fade->isShown());
    EXPECT_FALSE(score->isShown());
    // A full cycle lasts fadeTime plus a few frames for the routines in between, which the extra
    // 0.2 s covers.
    t.Seconds(fade->fadeTime + 0.2);
    EXPECT_FALSE(fade->isShown());
    EXPECT_FALSE(fade->midAction);
    EXPECT_EQ(game::Player::instance->transform().worldPosition(), before);
    EXPECT_EQ(game::LevelManager::CurrentLevel(), level);
    EXPECT_EQ(game::LevelManager::currentLevelInstance(), nullptr);
}

}  // namespace
