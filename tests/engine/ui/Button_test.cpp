#include "engine/ui/Button.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Canvas.hpp"
#include "tests/engine/ui/UiTestKit.hpp"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

constexpr glm::vec2 kOnButton{540, 960};
constexpr glm::vec2 kOnLabel{640, 960};
constexpr glm::vec2 kOffButton{540, 1200};

// Canvas > Window (a canvas group) > Play (a 300x100 image with a button) > Label (text on its right half).
struct Scene {
    explicit Scene(testkit::TestWorld& t)
        : canvas(MakeCanvas(t)),
          window(t.world.CreateObject("Window", &canvas.sceneObject())),
          group(window.AddComponent<engine::CanvasGroup>()),
          image(MakeImage(t, window, "Play", {{0, 0}, {300, 100}})),
          button(image.sceneObject().AddComponent<engine::Button>()),
          label(MakeRect(t, image.sceneObject(), "Label", {{0, 0}, {0, 0}, {0.5f, 0}, {1, 1}})
                    .sceneObject()
                    .AddComponent<engine::Text>()) {
        button.onClick.push_back([this] { ++clicks; });
        t.world.Spawn(window);
        t.world.Spawn(label.sceneObject());
    }
    engine::Canvas& canvas;
    engine::SceneObject& window;
    engine::CanvasGroup& group;
    engine::Image& image;
    engine::Button& button;
    engine::Text& label;
    int clicks = 0;
};

TEST(ButtonTest, AFingerPressRunsTheHandlersOnce) {
    testkit::TestWorld t;
    Scene s(t);
    t.FingerDown(0, kOnButton);
    EXPECT_TRUE(s.button.isPressed());
    EXPECT_EQ(s.clicks, 0) << "a button clicks when the finger comes up";
    t.FingerUp(0);
    EXPECT_FALSE(s.button.isPressed());
    t.Frames(3);
    EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonTest, OnlyAWholePressOnAPressableButtonClicks) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        std::function<void(testkit::TestWorld&)> gesture;
        int clicks;
    };
    const auto tap = [](glm::vec2 at) { return [at](testkit::TestWorld& t) { t.Tap(0, at); }; };
    const auto none = [](Scene&) {};
    const Case cases[] = {
        {"tap on the button", none, tap(kOnButton), 1},
        {"tap on its label", none, tap(kOnLabel), 1},
        {"slide within the button", none, [](testkit::TestWorld& t) { t.Drag(0, kOnButton, kOnLabel, 3); }, 1},
        {"tap beside it", none, tap(kOffButton), 0},
        {"button not interactable", [](Scene& s) { s.button.interactable = false; }, tap(kOnButton), 0},
        {"window group not interactable", [](Scene& s) { s.group.interactable = false; }, tap(kOnButton), 0},
        {"window lets touches through", [](Scene& s) { s.group.blocksTouches = false; }, tap(kOnButton), 0},
        {"button component disabled", [](Scene& s) { s.button.SetEnabled(false); }, tap(kOnButton), 0},
        {"down on it, up beside it", none, [](testkit::TestWorld& t) { t.Drag(0, kOnButton, kOffButton, 3); }, 0},
        {"down beside it, up on it", none, [](testkit::TestWorld& t) { t.Drag(0, kOffButton, kOnButton, 3); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        Scene s(t);
        c.change(s);
        c.gesture(t);
        t.Frames(2);
        EXPECT_EQ(s.clicks, c.clicks);
    }
}

TEST(ButtonTest, TurningNonInteractableWhileHeldCancelsTheClick) {
    testkit::TestWorld t;
    Scene s(t);
    t.FingerDown(0, kOnButton);
    s.group.interactable = false;
    t.FingerUp(0);
    EXPECT_EQ(s.clicks, 0);
}

TEST(ButtonTest, AnImageOnTopTakesTheTouch) {
    testkit::TestWorld t;
    Scene s(t);
    MakeImage(t, s.window, "Blocker", {{0, 0}, {50, 50}});
    t.Tap(0, kOnButton);
    t.Tap(0, kOnLabel);
    EXPECT_EQ(s.clicks, 1) << "only the tap beside the blocker reaches the button";
}

TEST(ButtonTest, ClickFromCodeHonoursTheGroups) {
    testkit::TestWorld t;
    Scene s(t);
    EXPECT_TRUE(s.button.Click());
    s.group.interactable = false;
    EXPECT_FALSE(s.button.IsInteractable());
    EXPECT_FALSE(s.button.Click());
    EXPECT_EQ(s.clicks, 1);
}

}  // namespace
