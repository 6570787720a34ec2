/*
 * Draws marks with a RenderTargetBrush into a small two-channel target, reads the bytes back and
 * checks which pixels changed and by how much. Draw takes a world position, a radius in world
 * units and a strength. The tests set up a world and a Field, draw, then call ReadBack, which runs
 * frames until the bytes arrive. Marks go into green, the second byte of a pixel, which ByteOf
 * locates.
 */
#include "engine/render/RenderTargetBrush.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/render/RenderTestKit.hpp"

namespace {

using rendertest::ByteOf;
using rendertest::Field;
using rendertest::ReadBack;

TEST(RenderTargetBrushTest, AMarkLightsThePixelOverItsFieldCell) {
    struct Case {
        int width;
        int height;
        float cell;
        glm::vec3 world;
        int x;
        int y;
    };
    const Case cases[] = {
        {40, 40, 1.0f, {3.5f, 0.0f, 2.5f}, 3, 2},
        {40, 40, 1.0f, {0.5f, 0.0f, 0.5f}, 0, 0},
        {40, 40, 1.0f, {39.5f, 0.0f, 0.5f}, 39, 0},
        {40, 40, 1.0f, {0.5f, 3.0f, 39.5f}, 0, 39},  // height above the field does not matter
        {40, 40, 0.5f, {10.25f, 0.0f, 15.75f}, 20, 31},
        {40, 20, 1.0f, {30.5f, 0.0f, 12.5f}, 30, 12},  // a target wider than high, whatever the screen's shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " cells of " << c.cell << ", pixel (" << c.x
                                        << ", " << c.y << ")");
        testkit::TestWorld t;
        Field field(t.world, c.width, c.height, c.cell);
        // Half a cell of radius reaches one pixel only, since the neighbours' centres lie a whole
        // cell away. With cells of 0.5, x = 10.25 is 20.5 cells along and z = 15.75 is 31.5, so
        // pixel (20, 31) lights.
        field.brush->Draw(c.world, 0.5f * c.cell, 1.0f);
        const std::vector<std::uint8_t> bytes = ReadBack(t, *field.target);
        // Two bytes a pixel. The size has to hold before the unchecked indexing below.
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(2 * c.width * c.height));
        EXPECT_EQ(bytes[ByteOf(c.width, c.x, c.y, 1)], 255);
        EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; }), 1)
            << "only that pixel, only green";
    }
}

TEST(RenderTargetBrushTest, TheDugCellThreeTwoIsByte167OfAFortyWideField) {
    testkit::TestWorld t;
    Field field(t.world);
    field.brush->Draw({3.5f, 0.0f, 2.5f}, 0.5f, 1.0f);
    // Row 2, column 3, green: 2 * (2 * 40 + 3) + 1 = 167. The literal pins the byte layout without
    // going through ByteOf.
    EXPECT_EQ(ReadBack(t, *field.target).at(167), 255);
}

TEST(RenderTargetBrushTest, AMarkIsSoftAndRoundAndLeavesRedAlone) {
    testkit::TestWorld t;
    Field field(t.world);
    engine::RenderDevice::Of(t.world).ClearTarget(*field.target, {0.5f, 0.0f});
    field.brush->Draw({10.5f, 0.0f, 10.5f}, 3.0f, 1.0f);
    const std::vector<std::uint8_t> bytes = ReadBack(t, *field.target);
    auto green = [&](int x, int y) { return static_cast<int>(bytes[ByteOf(40, x, y, 1)]); };

    EXPECT_EQ(green(10, 10), 255);
    for (int d = 1; d <= 2; ++d) {
        SCOPED_TRACE(testing::Message() << "distance " << d);
        // The mark is centred on pixel (10, 10), so pixels equally far out in the four directions
        // must match exactly.
        EXPECT_EQ(green(10 + d, 10), green(10 - d, 10));
        EXPECT_EQ(green(10 + d, 10), green(10, 10 + d));
        EXPECT_EQ(green(10 + d, 10), green(10, 10 - d));
        EXPECT_LT(green(10 + d, 10), green(10 + d - 1, 10)) << "fades outwards";
    }
    EXPECT_GT(green(12, 10), 0);
    EXPECT_GT(green(12, 12), 0) << "2.8 cells out, still inside";
    EXPECT_LT(green(12, 12), green(12, 10));
    // The centre of pixel (13, 10) is 3 cells out, exactly the radius, where the fade has reached
    // zero.
    EXPECT_EQ(green(13, 10), 0) << "the rim";
    EXPECT_EQ(green(13, 12), 0);
    // Even bytes are red: 0.5 of 255 is 127.5, stored as 128.
    for (std::size_t i = 0; i < bytes.size(); i += 2) ASSERT_EQ(bytes[i], 128) << "red at byte " << i;
}

TEST(RenderTargetBrushTest, MarksAddUpAndSaturate) {
    testkit::TestWorld t;
    Field field(t.world);
    for (int marks = 1; marks <= 4; ++marks) {
        field.brush->Draw({5.5f, 0.0f, 5.5f}, 1.0f, 0.4f);
        // One mark adds 0.4 * 255 = 102, so the reads give 102, 204, then 255 twice in place of
        // 306 and 408. The frames ReadBack runs must leave the target uncleared for the sum to
        // grow.
        EXPECT_EQ(ReadBack(t, *field.target)[ByteOf(40, 5, 5, 1)], std::min(255, 102 * marks)) << marks << " marks";
    }
}

TEST(RenderTargetBrushTest, MarksOverTheEdgeAreClippedAndFarOnesDrawNothing) {
    testkit::TestWorld t;
    Field field(t.world);
    field.brush->Draw({1e9f, 0.0f, -1e9f}, 2.0f, 1.0f);
    field.brush->Draw({std::nanf(""), 0.0f, 3.0f}, 2.0f, 1.0f);
    // On the field's corner: of the pixels there only three have their centres within two cells.
    field.brush->Draw({0.0f, 0.0f, 0.0f}, 2.0f, 1.0f);
    const std::vector<std::uint8_t> bytes = ReadBack(t, *field.target);
    // These centres lie 0.71, 1.58 and 1.58 from the corner; that of (1, 1) is 2.12 out. The total
    // of three also proves that the far mark and the NaN one left nothing.
    EXPECT_GT(bytes[ByteOf(40, 0, 0, 1)], 0);
    EXPECT_GT(bytes[ByteOf(40, 1, 0, 1)], 0);
    EXPECT_GT(bytes[ByteOf(40, 0, 1, 1)], 0);
    EXPECT_EQ(std::count_if(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; }), 3);
}

TEST(RenderTargetBrushTest, WithoutATargetOrAnOrthographicCameraItLogsOnceAndDrawsNothing) {
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective camera" : "no target");
        testkit::TestWorld t;
        Field field(t.world);
        std::shared_ptr<engine::RenderTexture> target = field.target;
        if (perspective)
            field.camera->orthographic = false;
        else
            field.brush->target.reset();
        field.brush->Draw({3.5f, 0.0f, 2.5f}, 0.5f, 1.0f);
        field.brush->Draw({4.5f, 0.0f, 2.5f}, 0.5f, 1.0f);
        // The log is shared rather than held by the world, so the second pass counts one only if
        // the first pass's error is gone by then.
        EXPECT_EQ(rendertest::ErrorsMentioning("RenderTargetBrush"), 1);
        const std::vector<std::uint8_t> bytes = ReadBack(t, *target);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
    }
}

}  // namespace
