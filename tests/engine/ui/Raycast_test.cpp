#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "tests/engine/ui/UiTestKit.hpp"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::RectSpec;

constexpr glm::vec2 kOnBox{540, 960};
constexpr glm::vec2 kElsewhere{100, 100};

// Canvas > Panel (a canvas group) > Box (a 200x200 image at the centre).
struct Scene {
    explicit Scene(testkit::TestWorld& t)
        : canvas(MakeCanvas(t)),
          panel(t.world.CreateObject("Panel", &canvas.sceneObject())),
          group(panel.AddComponent<engine::CanvasGroup>()),
          box(MakeImage(t, panel, "Box", {{0, 0}, {200, 200}})) {
        t.world.Spawn(panel);
    }
    engine::Canvas& canvas;
    engine::SceneObject& panel;
    engine::CanvasGroup& group;
    engine::Image& box;
};

bool IsOverGuiAtDown(testkit::TestWorld& t, glm::vec2 at) {
    bool over = false;
    const auto id = t.input().OnFingerDown([&](const engine::Finger& f) { over = f.isOverGui; });
    t.Tap(0, at);
    t.input().RemoveHandler(id);
    return over;
}

TEST(UiRaycastTest, AFingerOverAnElementIsOverGuiAndOneElsewhereIsNot) {
    testkit::TestWorld t;
    Scene scene(t);
    EXPECT_TRUE(IsOverGuiAtDown(t, kOnBox));
    EXPECT_FALSE(IsOverGuiAtDown(t, kElsewhere));
    EXPECT_FALSE(IsOverGuiAtDown(t, {641, 960})) << "just past the box's right edge";
}

TEST(UiRaycastTest, HiddenOrNonBlockingElementsDoNotBlock) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool blocks;
    };
    const Case cases[] = {
        {"as built", [](Scene&) {}, true},
        {"group lets touches through", [](Scene& s) { s.group.blocksTouches = false; }, false},
        {"group see-through but still blocking", [](Scene& s) { s.group.alpha = 0.0f; }, true},
        {"group disabled",
         [](Scene& s) {
             s.group.blocksTouches = false;
             s.group.SetEnabled(false);
         },
         true},
        {"panel inactive", [](Scene& s) { s.panel.SwitchOn(false); }, false},
        {"box inactive", [](Scene& s) { s.box.sceneObject().SwitchOn(false); }, false},
        {"image not a raycast target", [](Scene& s) { s.box.touchable = false; }, false},
        {"image disabled", [](Scene& s) { s.box.SetEnabled(false); }, false},
        {"canvas disabled", [](Scene& s) { s.canvas.SetEnabled(false); }, false},
        {"inner group ignores the panel's",
         [](Scene& s) {
             s.group.blocksTouches = false;
             s.box.sceneObject().AddComponent<engine::CanvasGroup>().ignoreParentGroups = true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        Scene scene(t);
        c.change(scene);
        EXPECT_EQ(IsOverGuiAtDown(t, kOnBox), c.blocks);
        EXPECT_EQ(engine::IsPointerOverInterface(t.world, kOnBox), c.blocks);
        EXPECT_FALSE(IsOverGuiAtDown(t, kElsewhere));
    }
}

TEST(UiRaycastTest, IsOverGuiIsDecidedWhenTheFingerGoesDown) {
    testkit::TestWorld t;
    Scene scene(t);
    t.FingerDown(0, kElsewhere);
    t.FingerMove(0, kOnBox);
    EXPECT_FALSE(t.input().FindFinger(0)->isOverGui);
    t.FingerUp(0);
    t.FingerDown(1, kOnBox);
    scene.panel.SwitchOn(false);
    t.FingerMove(1, kOnBox);
    EXPECT_TRUE(t.input().FindFinger(1)->isOverGui);
}

TEST(UiRaycastTest, TheTopmostElementComesFirst) {
    testkit::TestWorld t;
    Scene scene(t);
    engine::Image& cover = MakeImage(t, scene.panel, "Cover", {{50, 0}, {200, 200}});
    engine::SceneObject& labelObject = t.world.CreateObject("Label", &scene.box.sceneObject());
    auto& label = labelObject.AddComponent<engine::Text>();
    t.world.Spawn(labelObject);
    engine::UiSystem& ui = engine::UiSystem::Of(t.world);
    // The label has no rectangle of its own: it covers the box, and as its child lies above it; the later
    // sibling lies above both.
    EXPECT_EQ(ui.RaycastAll({600, 960}), (std::vector<engine::Component*>{&cover, &label, &scene.box}));
    EXPECT_EQ(ui.Raycast({460, 960}), &label);

    // A canvas made later but with a lower sorting order lies underneath.
    engine::SceneObject& backObject = t.world.CreateObject("Back");
    auto& back = backObject.AddComponent<engine::Canvas>();
    back.sortingOrder = -1;
    t.world.Spawn(backObject);
    engine::Image& backdrop = MakeImage(t, backObject, "Backdrop", {{0, 0}, {0, 0}, {0, 0}, {1, 1}});
    EXPECT_EQ(ui.Raycast({600, 960}), &cover);
    EXPECT_EQ(ui.Raycast(kElsewhere), &backdrop);
}

}  // namespace
