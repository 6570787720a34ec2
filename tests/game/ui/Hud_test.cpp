/*
 * Checks the gameplay HUD: the drag knob, the timer that hides the joystick, the level map and the
 * targeting arrow. HudTest builds a whole game, lets it run and keeps the gameplay window and the
 * animator of the drag parent for its tests. They then call the window's methods or change saved
 * flags, step the time, and read the resulting widgets and animator flags. The knob and angle
 * formulas are static functions and are checked from tables without a world.
 */
#include <gtest/gtest.h>

#include "content/WorldBuilder.hpp"
#include "engine/core/Log.hpp"
#include "game/player/Player.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/ui/TargetingArrow.hpp"
#include "game/ui/UIManager.hpp"
#include "game/util/Helper.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// The drag is shortened to length 1 if it is longer, its x is mirrored, and then each axis is
// scaled by its own range.
TEST(GameplayWindowTest, TheKnobPointsAlongTheDragClampedToFullRange) {
    struct Case {
        glm::vec2 drag;
        glm::vec2 expected;
    };
    const glm::vec2 range(50.0f, 80.0f);
    // (3, 4) has length 5 and becomes (0.6, 0.8), so the knob lands at (-30, 64). (0.3, 0.4) is
    // shorter than 1 and keeps its length, giving (-15, 32). A zero drag must give zero, not a
    // division by zero.
    const Case cases[] = {
        {{3.0f, 4.0f}, {-0.6f * 50.0f, 0.8f * 80.0f}},
        {{0.3f, 0.4f}, {-0.3f * 50.0f, 0.4f * 80.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{-200.0f, 0.0f}, {50.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        glm::vec2 knob = game::GameplayWindow::KnobPosition(c.drag, range);
        EXPECT_NEAR(knob.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(knob.y, c.expected.y, 1e-4f);
    }
}

class HudTest : public ::testing::Test {
protected:
    // The window exists only once the game is built, so the pointers are fetched last. They belong
    // to the world and are valid as long as the fixture's t.
    HudTest() {
        t.BuildGame();
        t.Seconds(2.5);
        hud = game::UIManager::m_gameplayWindow();
        group = hud->dragParent->Get<engine::Animator>();
    }
    testkit::TestWorld t;
    game::GameplayWindow* hud = nullptr;
    engine::Animator* group = nullptr;
};

TEST_F(HudTest, SetDragFeedbackPlacesTheWorldsKnob) {
    hud->SetDragFeedback({3.0f, 4.0f});
    // (3, 4) is clamped to (0.6, 0.8); the knob's x runs the other way.
    const glm::vec2 range = hud->dragJoystickRange;
    // With a zero range the expected offsets would be zero as well, and a knob that was not moved
    // would pass.
    ASSERT_NE(range.x, 0.0f);
    ASSERT_NE(range.y, 0.0f);
    EXPECT_NEAR(hud->dragJoystick->anchorOffset.x, -0.6f * range.x, 1e-4f);
    EXPECT_NEAR(hud->dragJoystick->anchorOffset.y, 0.8f * range.y, 1e-4f);
    hud->SetDragFeedback({0.0f, 0.0f});
    EXPECT_EQ(hud->dragJoystick->anchorOffset, glm::vec2(0.0f));
}

TEST_F(HudTest, ASecondTouchRestartsTheHideTimer) {
    hud->timeToHideJoystick = 1.0f;
    // Raised by hand because no touch is simulated; the timer's work is to lower it.
    group->SetBool("isShown", true);
    hud->StartJoystickHideTimer();
    t.Seconds(0.5);
    hud->StartJoystickHideTimer();
    // This is 1.4 s after the first start but 0.9 s after the second, so a first timer still
    // running would have hidden the joystick. The next wait reaches 1.05 s after the second.
    t.Seconds(0.9);
    EXPECT_TRUE(group->GetBool("isShown")) << "one second after the first touch it is still shown";
    t.Seconds(0.15);
    EXPECT_FALSE(group->GetBool("isShown")) << "hidden one second after the second touch";
}

TEST_F(HudTest, TheLevelMapUnlocksLevelZeroAndShowsEachSpotsState) {
    game::LevelSelectionSubWindow* map = hud->levelSelectionSubwindow.get();
    ASSERT_NE(map, nullptr);
    ASSERT_GE(map->mapSpots.size(), 2u);
    EXPECT_EQ(t.prefs.GetInt("IsLevel0Unlocked"), 1);
    EXPECT_TRUE(t.prefs.HasKey("IsLevel1Unlocked"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(t.prefs.GetInt("IsLevel1Unlocked", -1), 0);
    game::MapSpot* first = map->mapSpots[0].get();
    game::MapSpot* second = map->mapSpots[1].get();
    // Levels count from 0 in the store and from 1 on the map.
    EXPECT_EQ(first->txtLevelNum->text, "1");
    EXPECT_TRUE(first->btnSelect->sceneObject().activeOwn());
    EXPECT_FALSE(first->levelLockedHolder->activeOwn());
    EXPECT_EQ(first->imgLevelLayout->sprite, first->sprMapShapeOn);
    EXPECT_FALSE(second->isUnlocked);
    EXPECT_FALSE(second->btnSelect->sceneObject().activeOwn());
    EXPECT_TRUE(second->levelLockedHolder->activeOwn());
    EXPECT_EQ(second->imgLevelLayout->sprite, second->sprMapShapeOff);
}

TEST_F(HudTest, ShowingTheMapRereadsTheFlagsAndRaisesTheHolderAfterItsDelay) {
    game::LevelSelectionSubWindow* map = hud->levelSelectionSubwindow.get();
    t.prefs.SetInt("IsLevel0Completed", 1);
    t.prefs.SetInt("IsLevel1Unlocked", 5);  // any non-zero value unlocks
    // The flags were changed after the map was built, so Show has to read them again for the spots
    // to change.
    map->Show(true);
    game::MapSpot* first = map->mapSpots[0].get();
    game::MapSpot* second = map->mapSpots[1].get();
    EXPECT_TRUE(first->isSelected);
    // A completed level trades its button for the selection mark, while the newly unlocked second
    // spot gains a button.
    EXPECT_FALSE(first->btnSelect->sceneObject().activeOwn());
    EXPECT_TRUE(first->levelSelectionHolder->activeOwn());
    EXPECT_TRUE(second->isUnlocked);
    EXPECT_TRUE(second->btnSelect->sceneObject().activeOwn());
    EXPECT_FALSE(map->holderAnmtr->GetBool("isShown"));
    t.Seconds(map->timeToShowHolder + 0.05);
    EXPECT_TRUE(map->holderAnmtr->GetBool("isShown"));

    // Closing runs in the opposite order to opening: the holder is lowered at once and the window
    // stays shown until the delay has passed.
    map->Hide(true);
    EXPECT_FALSE(map->holderAnmtr->GetBool("isShown")) << "the holder goes first";
    EXPECT_TRUE(map->isShown());
    t.Seconds(map->timeToShowHolder + 0.05);
    EXPECT_FALSE(map->isShown());
}

TEST_F(HudTest, PressingASpotOnlyLogsItsLine) {
    game::MapSpot* first = hud->levelSelectionSubwindow->mapSpots[0].get();
    EXPECT_FALSE(first->btnSelect->Click()) << "a closed map takes no presses";
    hud->levelSelectionSubwindow->Show(true);
    // Gives the map time to open before the press, as a closed one refuses it.
    t.Seconds(0.7);
    ASSERT_TRUE(first->btnSelect->Click());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Haha nice try"));
    EXPECT_EQ(t.prefs.GetInt("CurrentLevel"), 0);
}

TEST(LookAt2DTest, AnglesAboutTheForwardAxis) {
    struct Case {
        glm::vec2 origin, target;
        float angle;
    };
    // The angle turns the up axis towards the target, which is atan2(y, x) in degrees minus 90:
    // (1, 1) gives 45 - 90 = -45. Equal points count as angle 0 and end at -90.
    const Case cases[] = {
        {{0, 0}, {1, 0}, -90.0f}, {{0, 0}, {0, 1}, 0.0f},   {{0, 0}, {-1, 0}, 90.0f},
        {{2, 2}, {2, 2}, -90.0f}, {{0, 0}, {1, 1}, -45.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(game::Helper::LookAt2DAngle(c.origin, c.target), c.angle, 1e-4f);
        glm::vec3 up = game::Helper::LookAt2D(c.origin, c.target) * glm::vec3(0, 1, 0);
        glm::vec2 d = c.target - c.origin;
        // Equal points have no direction, and normalizing a zero vector would divide by zero.
        if (glm::length(d) > 0.0f) {
            EXPECT_NEAR(up.x, glm::normalize(d).x, 1e-4f);
            EXPECT_NEAR(up.y, glm::normalize(d).y, 1e-4f);
        }
        EXPECT_EQ(game::Helper::LookAt2DEuler(c.origin, c.target).z, game::Helper::LookAt2DAngle(c.origin, c.target));
    }
}

TEST_F(HudTest, TheArrowPointsFromThePlayerTowardsItsTargetOnScreen) {
    game::TargetingArrow* arrow = hud->targetingArrow.get();
    ASSERT_NE(arrow, nullptr);
    engine::Camera* cam = engine::Camera::main(t.world);
    glm::vec3 player = game::Player::instance->transform().worldPosition();
    glm::vec3 screenRight = cam->transform().right();
    engine::SceneObject& goal = t.world.CreateObject("Goal");
    // Placed along the camera's right axis, so the target is to the right on screen whichever way
    // the camera looks.
    goal.transform().SetWorldPosition(player + screenRight * 5.0f);
    arrow->SetTarget(&goal.transform());
    t.Frames(1);
    glm::vec3 up = arrow->transform().worldRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.x, 1.0f, 1e-3f) << "a target to the right turns the arrow to -90 degrees";
    // A target exactly on the player falls back to the -90 degrees that the table above gives for
    // equal points.
    goal.transform().SetWorldPosition(player);
    t.Frames(1);
    EXPECT_NEAR(glm::degrees(glm::roll(arrow->transform().worldRotation())), -90.0f, 1e-3f);
    arrow->Toggle(true);
    EXPECT_TRUE(arrow->anmtr->GetBool("isShown"));
}

}  // namespace
