// The hand of the first hose-length purchase in the built world: walking into the upgrade area with
// the price of the next length in hand, the hand is seen on the hose-length row, its fingertip on the
// row's buy button; the button is pressed through it, and the hand goes for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/InterfaceKit.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/economy/SellArea.hpp"
#include "game/economy/SellManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/upgrades/UpgradeSubWindow.hpp"
#include "game/vacuum/RopeAttacher.hpp"
#include "game/vacuum/VacuumManager.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

// Where a rectangle's point at (fx, fy) of its own size lies on the screen.
glm::vec2 RectPoint(const engine::SceneObject& o, glm::vec2 f) {
    const auto c = engine::ResolveRect(o).Corners();
    return glm::vec2(c[0]) + (glm::vec2(c[3]) - glm::vec2(c[0])) * f.x + (glm::vec2(c[1]) - glm::vec2(c[0])) * f.y;
}

bool Inside(const engine::SceneObject& o, glm::vec2 p) {
    const auto c = engine::ResolveRect(o).Corners();
    glm::vec2 lo(c[0]), hi(c[0]);
    for (const auto& corner : c) {
        lo = glm::min(lo, glm::vec2(corner));
        hi = glm::max(hi, glm::vec2(corner));
    }
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
}

class BuyLengthHandTest : public ::testing::Test {
protected:
    void Start(int balance) {
        t.prefs.SetInt("RegularCurrency", balance);
        t.BuildGame();
        t.Seconds(2.5);
        window = game::UpgradeSubWindow::Current();
        ASSERT_NE(window, nullptr);
        row = window->upgradeHolders.front().get();
        ASSERT_EQ(row->upgradeType, game::UpgradeType::VACUUM_LENGTH);
        hand = window->tutorialHand.get();
        ASSERT_NE(hand, nullptr);
    }
    // Through the gap of the station's border and into the upgrade area, where the window opens.
    void WalkIntoTheUpgradeArea() {
        game::Level* level = game::LevelManager::LevelAt(0);
        const glm::vec3 area = level->ropeAttacher->correspondingArea->manager->upgradeArea->worldPosition();
        ASSERT_TRUE(e2e::WalkPath(walker, {e2e::FieldPoint(0, glm::vec2(5.0f, -19.0f)),
                                           e2e::FieldPoint(0, glm::vec2(5.0f, -14.0f)),
                                           {area.x, area.z}}));
        walker.Lift();
        t.Seconds(1.5);
        ASSERT_TRUE(window->isShown());
    }
    // How the hand is seen: on in the scene and at its groups' alpha.
    float HandAlpha() const { return hand->active() ? engine::GroupStateOf(*hand).alpha : 0.0f; }

    testkit::TestWorld t;
    e2e::FingerWalker walker{t};
    game::UpgradeSubWindow* window = nullptr;
    game::UpgradeUIHolder* row = nullptr;
    engine::SceneObject* hand = nullptr;
};

TEST_F(BuyLengthHandTest, WithTheNextLengthAffordableTheHandIsSeenOnTheBuyButtonAndGoesWithThePress) {
    Start(44);
    ASSERT_LE(game::VacuumManager::GetLengthCostAtLevel(1), 44);
    WalkIntoTheUpgradeArea();
    EXPECT_GT(HandAlpha(), 0.95f) << "the hand is seen, not merely switched on";
    const glm::vec2 tip = RectPoint(*hand, content::kHandFingertip);
    EXPECT_TRUE(Inside(row->btnUpgrade->sceneObject(), tip)) << "the fingertip rests on the buy button";

    // Tapped where the finger points: the purchase goes through the hand.
    t.Tap(3, tip);
    t.Frames(2);
    EXPECT_EQ(game::VacuumManager::instance->VacuumLength(), 1);
    EXPECT_EQ(t.prefs.GetInt("RegularCurrency"), 44 - game::VacuumManager::GetLengthCostAtLevel(1));
    EXPECT_TRUE(game::SaveManager::IsTutorialDone(game::Tutorial::BuyLength));
    EXPECT_EQ(HandAlpha(), 0.0f);
}

struct HandCase {
    const char* what;
    // Against the price of the next hose length.
    int balanceOverPrice;
    bool stepDone;
    bool seen;
};

class BuyLengthHandCases : public BuyLengthHandTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(BuyLengthHandCases, TheHandIsSeenExactlyWhileTheStepIsOpenAndTheLengthAffordable) {
    const HandCase& c = GetParam();
    if (c.stepDone) t.prefs.SetInt("TutorialBuyLength", 1);
    Start(content::tuning().upgradeCosts[1] + c.balanceOverPrice);
    WalkIntoTheUpgradeArea();
    EXPECT_EQ(HandAlpha() > 0.95f, c.seen) << "alpha " << HandAlpha();
    EXPECT_EQ(HandAlpha() == 0.0f, !c.seen);
}

INSTANTIATE_TEST_SUITE_P(Balances, BuyLengthHandCases,
                         ::testing::Values(HandCase{"OneShortOfThePrice", -1, false, false},
                                           HandCase{"ExactlyThePrice", 0, false, true},
                                           HandCase{"WellOverThePrice", 14, false, true},
                                           HandCase{"StepAlreadyDone", 14, true, false}),
                         [](const auto& test) { return std::string(test.param.what); });

}  // namespace
