// The score window's two buttons, tapped with a finger in the built world: whichever the player takes,
// play goes on with the money and gem counters and the HUD on the screen, as after the opening.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelRounds.hpp"
#include "game/economy/CurrencyCounter.hpp"
#include "game/ui/FadeWindow.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/ScoreWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

engine::SceneObject* ChildNamed(engine::SceneObject& parent, const std::string& name) {
    for (engine::Transform* child : parent.transform().children())
        if (child->sceneObject().name() == name) return &child->sceneObject();
    return nullptr;
}

struct ButtonCase {
    const char* button;
    int roundAfter;
};

class ScoreWindowButtonsTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ScoreWindowButtonsTest, PlayGoesOnWithTheCountersAndTheHudShown) {
    testkit::TestWorld t;
    t.BuildGame();
    t.Seconds(2.5);
    game::UIManager* ui = game::UIManager::instance;
    ASSERT_TRUE(ui->normalCurrencyCounter->isShown()) << "shown by the opening";

    // As the finish pad does at the end of a level.
    game::ScoreWindow* score = ui->scoreWindow.get();
    score->Show(true);
    t.Seconds(1.5);
    ASSERT_TRUE(score->isShown());

    engine::SceneObject* button = ChildNamed(score->sceneObject(), GetParam().button);
    ASSERT_NE(button, nullptr);
    e2e::TapElement(t, *button);
    t.Seconds(0.4);
    ASSERT_GT(ui->fadeWindow->fadeColor().a, 0.3f) << "the cover comes down";
    t.Seconds(2.5);
    ASSERT_LT(ui->fadeWindow->fadeColor().a, 0.05f) << "and lifts again";
    EXPECT_FALSE(score->isShown());
    EXPECT_EQ(t.prefs.GetInt(content::LevelRounds::kRoundKey, 0), GetParam().roundAfter);

    EXPECT_TRUE(ui->normalCurrencyCounter->isShown()) << "the money counter after " << GetParam().button;
    EXPECT_TRUE(ui->gemCurrencyCounter->isShown()) << "the gem counter after " << GetParam().button;
    EXPECT_TRUE(ui->gameplayWindow->isShown()) << "the HUD after " << GetParam().button;
}

INSTANTIATE_TEST_SUITE_P(Buttons, ScoreWindowButtonsTest,
                         ::testing::Values(ButtonCase{"BtnNext", 1}, ButtonCase{"BtnRetry", 0}),
                         [](const auto& test) { return std::string(test.param.button); });

}  // namespace
