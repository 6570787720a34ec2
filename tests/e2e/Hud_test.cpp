// The HUD's two window buttons, through one finger: each opens its window and closes it again, opening
// one closes the other, a drag that starts on a button or on an open window never steers, and with
// both closed the joystick is the whole screen again.
#include <gtest/gtest.h>

#include "engine/view/Camera.hpp"
#include "game/ui/GameplayWindow.hpp"
#include "game/ui/LevelSelectionSubWindow.hpp"
#include "game/upgrades/CollectionSubwindow.hpp"
#include "game/ui/UIManager.hpp"
#include "tests/e2e/WorldKit.hpp"

namespace {

// Checks that the two window buttons and the joystick share one screen without getting in each
// other's way. The fixture builds the game, waits, and keeps plain pointers into the world `t`,
// which stay good only while `t` lives. Tap and DragFrom both let time run on after the finger
// lifts, so the tests read a settled state. Each test then compares the windows' isShown flags,
// the buttons' rectangles or the distance the player moved with what it expects.
class HudTest : public ::testing::Test {
protected:
    HudTest() {
        t.BuildGame();
        t.Seconds(2.5);
        hud = game::UIManager::instance->gameplayWindow.get();
        map = hud->levelSelectionSubwindow.get();
        collection = hud->collectionSubwindow.get();
        mapButton = t.world.FindByName("BtnLevelMap");
        collectionButton = t.world.FindByName("BtnCollection");
    }
    void Tap(const engine::SceneObject* button) {
        e2e::TapElement(t, *button);
        t.Seconds(1.0);
    }
    // Drags one finger 200 pixels sideways from `from` for a second and answers how far the player went.
    float DragFrom(glm::vec2 from) {
        const glm::vec2 before = e2e::PlayerGround();
        t.FingerDown(0, from);
        // Every call sends the same point: the finger jumps 200 pixels left and stays there, and
        // the repeats only let 70 frames pass, the second in which a joystick would steer.
        for (int i = 0; i < 70; ++i) t.FingerMove(0, from + glm::vec2(-200.0f, 0.0f));
        t.FingerUp(0);
        t.Seconds(0.5);
        return glm::distance(e2e::PlayerGround(), before);
    }
    glm::vec2 ScreenSize() {
        const engine::Screen& s = engine::Screen::Of(t.world);
        return {static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    testkit::TestWorld t;
    game::GameplayWindow* hud = nullptr;
    game::LevelSelectionSubWindow* map = nullptr;
    game::CollectionSubwindow* collection = nullptr;
    engine::SceneObject* mapButton = nullptr;
    engine::SceneObject* collectionButton = nullptr;
};

TEST_F(HudTest, EachButtonOpensItsWindowClosesItAgainAndClosesTheOther) {
    ASSERT_NE(mapButton, nullptr);
    ASSERT_NE(collectionButton, nullptr);
    ASSERT_FALSE(map->isShown());
    ASSERT_FALSE(collection->isShown());

    struct Step {
        const char* what;
        engine::SceneObject* button;
        bool mapShown, collectionShown;
    };
    // Each step starts from what the one before left, so the order matters: the fourth opens the
    // map while the collection is still open, which is what tests the closing of the other.
    const Step steps[] = {
        {"map opened", mapButton, true, false},
        {"map closed", mapButton, false, false},
        {"collection opened", collectionButton, false, true},
        {"map opened over the collection", mapButton, true, false},
        {"collection opened over the map", collectionButton, false, true},
        {"collection closed", collectionButton, false, false},
    };
    for (const Step& s : steps) {
        Tap(s.button);
        EXPECT_EQ(map->isShown(), s.mapShown) << s.what;
        EXPECT_EQ(collection->isShown(), s.collectionShown) << s.what;
    }
}

TEST_F(HudTest, TheButtonsSitInTheTopCornerApartFromEachOtherAndInsideTheScreen) {
    const auto a = engine::ResolveRect(*mapButton);
    const auto b = engine::ResolveRect(*collectionButton);
    const glm::vec2 screen = ScreenSize();
    for (const auto& r : {a, b}) {
        for (const glm::vec3& c : r.Corners()) {
            EXPECT_GE(c.x, 0.0f);
            EXPECT_LE(c.x, screen.x);
            // Screen y grows upwards: on a screen 1920 high, a corner must be at 1536 or above.
            EXPECT_GE(c.y, screen.y * 0.8f) << "in the top fifth, out of the thumb's way";
            EXPECT_LE(c.y, screen.y);
        }
    }
    // Corners 0 and 2 are opposite ones, so the difference of their x is the map button's width,
    // which the centres must exceed.
    EXPECT_GT(glm::distance(e2e::ScreenCentre(*mapButton), e2e::ScreenCentre(*collectionButton)),
              a.Corners()[2].x - a.Corners()[0].x)
        << "the two do not overlap";
}

TEST_F(HudTest, ADragOnAButtonOrAnOpenWindowNeverSteersAndTheOpenScreenDoes) {
    const glm::vec2 middle = ScreenSize() / 2.0f;
    EXPECT_LT(DragFrom(e2e::ScreenCentre(*mapButton)), 0.05f) << "a drag from the map button";
    EXPECT_FALSE(map->isShown()) << "a drag off the button is not a tap";

    Tap(mapButton);
    ASSERT_TRUE(map->isShown());
    EXPECT_LT(DragFrom(middle), 0.05f) << "a drag over the open map";
    Tap(mapButton);
    ASSERT_FALSE(map->isShown());

    Tap(collectionButton);
    ASSERT_TRUE(collection->isShown());
    EXPECT_LT(DragFrom(middle + glm::vec2(0.0f, -500.0f)), 0.05f) << "a drag over the open collection";
    Tap(collectionButton);
    ASSERT_FALSE(collection->isShown());

    // The counterpart to the checks above: a drag moves the player once nothing covers the screen,
    // so the small distances measured before come from the buttons and windows.
    EXPECT_GT(DragFrom(middle), 1.0f) << "with both closed the screen steers again";
}

}  // namespace
