#include "engine/ui/Canvas.hpp"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestKit.hpp"

namespace {

TEST(CanvasTest, ScaleMatchesTheWidthByDefaultAndBlendsTowardsTheHeight) {
    struct Case {
        int width, height;
        float match;
        float scale;
        glm::vec2 size;  // canvas units
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f, {1080, 1920}},
        {540, 960, 0.0f, 0.5f, {1080, 1920}},
        {1080, 2340, 0.0f, 1.0f, {1080, 2340}},  // a taller phone shows more height
        {1080, 2340, 1.0f, 1.21875f, {886.1538f, 1920}},
        {1440, 2560, 0.5f, 1.333333f, {1080, 1920}},
        {1080, 2160, 0.5f, 1.0606602f, {1018.2338f, 2036.4675f}},  // the geometric mean of 1 and 1.125
        {2160, 1080, 0.0f, 2.0f, {1080, 540}},                     // landscape keeps the width too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        testkit::TestWorld t;
        engine::Canvas& canvas = ui_test::MakeCanvas(t, c.width, c.height);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas.size().x, c.size.x, 1e-2f);
        EXPECT_NEAR(canvas.size().y, c.size.y, 1e-2f);
    }
}

TEST(CanvasTest, AnUnusableSizeFallsBackToAScaleOfOne) {
    EXPECT_FLOAT_EQ(engine::Canvas::ScaleFactorFor({0, 1920}, {1080, 1920}, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(engine::Canvas::ScaleFactorFor({1080, 1920}, {0, 0}, 0.0f), 1.0f);
}

}  // namespace
