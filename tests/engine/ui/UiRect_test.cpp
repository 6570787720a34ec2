/*
 * Checks where interface rectangles end up and which points they hold, on canvases of several
 * sizes and in the world. Resolve turns anchors, offsets and pivot into corners, looking to the
 * parents for the area they refer to; hit tests and local points then undo that placement,
 * rotation included. Expected corners on a canvas are in screen pixels, local points in the
 * rectangle's own units. The tables of cases build a new world for each row, so no screen size or
 * object carries over.
 */
#include "engine/ui/UiRect.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "tests/engine/ui/UiTestKit.hpp"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;
using ui_test::RectSpec;

// The expected thirds are written to four decimals, so the tolerance must cover their rounding:
// 66.6667 stands for 200/3.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(UiRectTest, ResolvesStretchedAnchorsAndPivotsAtSeveralScreenSizes) {
    // The canvas matches the 1080-wide reference: 540x960 halves everything, 1440x3200 scales by 4/3 and
    // is 2400 units tall, 1080x2340 keeps the scale and grows taller.
    const RectSpec fullStretch{{0, 0}, {0, 0}, {0, 0}, {1, 1}, {0.5f, 0.5f}};
    // A negative size offset shrinks a stretched rectangle: 1080 - 100 = 980 wide and centred, so
    // x runs from 50 to 1030.
    const RectSpec margins{{0, 0}, {-100, -200}, {0, 0}, {1, 1}, {0.5f, 0.5f}};
    // The pivot on the top edge makes the bar hang 20 below the screen's top: at 1920 high it
    // spans 1750 to 1900.
    const RectSpec topBar{{0, -20}, {0, 150}, {0, 1}, {1, 1}, {0.5f, 1}};
    const RectSpec cornerBox{{10, 20}, {100, 50}, {0, 0}, {0, 0}, {0, 0}};
    const RectSpec hangsFromCentre{{0, 0}, {200, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}};
    // With the pivot on the left, the offset of 20 moves the left edge, and the width of 1080 - 40
    // = 1040 ends the row at 1060.
    const RectSpec wideRow{{20, 0}, {-40, 80}, {0, 0.5f}, {1, 0.5f}, {0, 0.5f}};
    // Nested: a 400x200 box with its bottom-left at the centre, and a child filling its right half, 10 in.
    const RectSpec box{{0, 0}, {400, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}};
    // Anchors are fractions of the parent. The box spans x 540 to 940, so its right half is 740 to
    // 940, and the height of 200 - 20 = 180 is centred, from 970 to 1150.
    const RectSpec rightHalf{{0, 0}, {0, -20}, {0.5f, 0}, {1, 1}, {0, 0.5f}};

    struct Case {
        const char* name;
        int width, height;
        RectSpec spec;
        // Empty puts the rectangle straight on the canvas.
        std::optional<RectSpec> parent;
        glm::vec2 min, max;  // screen pixels
    };
    const Case cases[] = {
        {"stretch 1080x1920", 1080, 1920, fullStretch, {}, {0, 0}, {1080, 1920}},
        {"stretch 1080x2340", 1080, 2340, fullStretch, {}, {0, 0}, {1080, 2340}},
        {"stretch 1440x3200", 1440, 3200, fullStretch, {}, {0, 0}, {1440, 3200}},
        {"margins 1080x1920", 1080, 1920, margins, {}, {50, 100}, {1030, 1820}},
        {"margins 540x960", 540, 960, margins, {}, {25, 50}, {515, 910}},
        {"margins 1440x3200", 1440, 3200, margins, {}, {66.6667f, 133.3333f}, {1373.3333f, 3066.6667f}},
        {"top bar 1080x1920", 1080, 1920, topBar, {}, {0, 1750}, {1080, 1900}},
        {"top bar 1080x2340", 1080, 2340, topBar, {}, {0, 2170}, {1080, 2320}},
        {"top bar 540x960", 540, 960, topBar, {}, {0, 875}, {540, 950}},
        {"corner box 540x960", 540, 960, cornerBox, {}, {5, 10}, {55, 35}},
        {"corner box 1440x3200", 1440, 3200, cornerBox, {}, {13.3333f, 26.6667f}, {146.6667f, 93.3333f}},
        {"pivot top-right 1080x1920", 1080, 1920, hangsFromCentre, {}, {340, 860}, {540, 960}},
        {"pivot top-right 1080x2340", 1080, 2340, hangsFromCentre, {}, {340, 1070}, {540, 1170}},
        {"left pivot row 1080x1920", 1080, 1920, wideRow, {}, {20, 920}, {1060, 1000}},
        {"left pivot row 1440x3200", 1440, 3200, wideRow, {}, {26.6667f, 1546.6667f}, {1413.3333f, 1653.3333f}},
        {"nested 1080x1920", 1080, 1920, rightHalf, box, {740, 970}, {940, 1150}},
        {"nested 540x960", 540, 960, rightHalf, box, {370, 485}, {470, 575}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        engine::Canvas& canvas = MakeCanvas(t, c.width, c.height);
        engine::SceneObject* parent = &canvas.sceneObject();
        if (c.parent) parent = &MakeRect(t, *parent, "Parent", *c.parent).sceneObject();
        engine::UiRect& r = MakeRect(t, *parent, "Rect", c.spec);
        const engine::ScreenRect resolved = r.Resolve();
        EXPECT_EQ(resolved.canvas, &canvas);
        // Corner 0 is the lower left and corner 2 the upper right, enough to fix an unturned
        // rectangle.
        const auto corners = resolved.Corners();
        ExpectNear(glm::vec2(corners[0]), c.min);
        ExpectNear(glm::vec2(corners[2]), c.max);
    }
}

TEST(UiRectTest, AnObjectWithoutARectangleTakesItsParents) {
    testkit::TestWorld t;
    engine::Canvas& canvas = MakeCanvas(t, 540, 960);
    engine::UiRect& box = MakeRect(t, canvas.sceneObject(), "Box", {{0, 0}, {400, 200}});
    // Has no UiRect of its own, so Inner's anchors must look through it to Box.
    engine::SceneObject& plain = t.world.CreateObject("Plain", &box.sceneObject());
    engine::UiRect& inner = MakeRect(t, plain, "Inner", {{0, 0}, {0, 0}, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}});
    const auto corners = inner.Resolve().Corners();
    // The box is 200x100 pixels around the centre; the inner rectangle is its lower half.
    ExpectNear(glm::vec2(corners[0]), {170, 430});
    ExpectNear(glm::vec2(corners[2]), {370, 480});
}

// A point is hit if it lies inside once the turn is undone. After a quarter turn, (540, 1100) is
// 140 above the pivot, which becomes 140 along the length, within its half of 200. At 45 degrees
// the half side of 100 puts the tip 141 from the centre, so 130 out is a hit, while the point 90
// right and 90 up is 127 out towards a side only 100 away.
TEST(UiRectTest, HitTestsHonourTheTransformsRotation) {
    struct Case {
        const char* name;
        float degrees;
        glm::vec2 size;
        glm::vec2 pivot;
        // In screen pixels. (500, 1300) is 40 left and 340 up from the corner pivot, which undoing
        // a quarter turn maps to (340, 40), inside 400 by 100.
        glm::vec2 point;
        bool hit;
    };
    // Every rectangle's pivot sits at the screen's centre (540, 960).
    const Case cases[] = {
        {"unturned, off the end", 0, {400, 100}, {0.5f, 0.5f}, {540, 1100}, false},
        {"unturned, along the length", 0, {400, 100}, {0.5f, 0.5f}, {700, 960}, true},
        {"quarter turn, now along the length", 90, {400, 100}, {0.5f, 0.5f}, {540, 1100}, true},
        {"quarter turn, no longer there", 90, {400, 100}, {0.5f, 0.5f}, {700, 960}, false},
        {"quarter turn about a corner pivot", 90, {400, 100}, {0, 0}, {500, 1300}, true},
        {"quarter turn about a corner pivot, old place", 90, {400, 100}, {0, 0}, {600, 1000}, false},
        {"diamond tip beyond the square's side", 45, {200, 200}, {0.5f, 0.5f}, {670, 960}, true},
        {"square's corner cut off by the diamond", 45, {200, 200}, {0.5f, 0.5f}, {630, 1050}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TestWorld t;
        engine::Canvas& canvas = MakeCanvas(t);
        engine::Image& image =
            MakeImage(t, canvas.sceneObject(), "Turned", {{0, 0}, c.size, {0.5f, 0.5f}, {0.5f, 0.5f}, c.pivot});
        image.transform().SetRotation(engine::QuatFromEuler({0, 0, c.degrees}));
        EXPECT_EQ(image.Get<engine::UiRect>()->Resolve().ContainsScreenPoint(c.point), c.hit);
        // The world-wide query must agree with the rectangle's own answer; the image is the only
        // one on this canvas.
        EXPECT_EQ(engine::IsPointerOverInterface(t.world, c.point), c.hit);
    }
}

TEST(UiRectTest, ScreenPointToLocalPointOnACanvas) {
    testkit::TestWorld t;
    engine::Canvas& canvas = MakeCanvas(t, 540, 960);  // half scale: one canvas unit is half a pixel
    engine::UiRect& r = MakeRect(t, canvas.sceneObject(), "Box", {{0, 0}, {200, 100}});
    glm::vec2 local;
    // 25 pixels right and 10 up from the centre (270, 480) become 50 and 20 canvas units at half
    // scale. A rectangle on this canvas needs no camera.
    ASSERT_TRUE(engine::ScreenToRectLocal(r, {295, 490}, nullptr, local));
    ExpectNear(local, {50, 20});
    // Outside the rectangle there is still a local point; containment is a separate question.
    ASSERT_TRUE(engine::ScreenToRectLocal(r, {100, 480}, nullptr, local));
    // 170 pixels left is 340 units, far past the half width of 100.
    ExpectNear(local, {-340, 0});
    EXPECT_FALSE(engine::RectHoldsScreenPoint(r, {100, 480}, nullptr));
    EXPECT_TRUE(engine::RectHoldsScreenPoint(r, {295, 490}, nullptr));

    // A turned rectangle reports points in its own axes.
    r.transform().SetRotation(engine::QuatFromEuler({0, 0, 90}));
    // 25 pixels up is 50 units, and after the quarter turn up is the rectangle's own x.
    ASSERT_TRUE(engine::ScreenToRectLocal(r, {270, 505}, nullptr, local));
    ExpectNear(local, {50, 0});
}

TEST(UiRectTest, ScreenPointToLocalPointInTheWorldCastsTheCamerasRay) {
    testkit::TestWorld t;
    engine::SceneObject& cameraObject = t.world.CreateObject("Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    t.world.Spawn(cameraObject);
    // A 4x2 sign ten units in front of the camera, which looks along +z from the origin.
    engine::SceneObject& sign = t.world.CreateObject("Sign");
    auto& r = sign.AddComponent<engine::UiRect>();
    r.sizeOffset = {4, 2};
    sign.transform().SetWorldPosition({0, 0, 10});
    t.world.Spawn(sign);
    // With no canvas above it, the rectangle's 4 by 2 counts in world units.
    ASSERT_EQ(r.Resolve().canvas, nullptr);

    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        camera.orthographic = ortho;
        // The camera projects a known point of the sign, and the ray back through that pixel must
        // land on it again, so the test needs no screen numbers for either projection.
        const glm::vec2 screen = glm::vec2(camera.WorldToScreen({1.0f, 0.5f, 10.0f}));
        glm::vec2 local;
        // Back to the identity, since the perspective pass leaves the sign edge on.
        sign.transform().SetWorldRotation(glm::quat(1, 0, 0, 0));
        ASSERT_TRUE(engine::ScreenToRectLocal(r, screen, &camera, local));
        ExpectNear(local, {1.0f, 0.5f}, 1e-3f);
        EXPECT_TRUE(engine::RectHoldsScreenPoint(r, screen, &camera));
        // Turned to face away, the sign's own x runs the other way.
        sign.transform().SetWorldAngles({0, 180, 0});
        ASSERT_TRUE(engine::ScreenToRectLocal(r, screen, &camera, local));
        ExpectNear(local, {-1.0f, 0.5f}, 1e-3f);
        // Edge on, the ray runs along the plane: no answer.
        sign.transform().SetWorldAngles({0, 90, 0});
        EXPECT_FALSE(engine::ScreenToRectLocal(r, {540, 960}, &camera, local));
    }
    glm::vec2 unused;
    EXPECT_FALSE(engine::ScreenToRectLocal(r, {540, 960}, nullptr, unused)) << "a world rectangle needs a camera";
}

}  // namespace
