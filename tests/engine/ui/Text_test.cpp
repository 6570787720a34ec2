/*
 * Checks how a text label finds its place and size: on a canvas or in the world, measured with the
 * default font, and as a quad around its transform. The labels are read straight after their
 * fields are set, with no frame run and no spawn, so the answers come from the current state.
 */
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.hpp"
#include "tests/engine/ui/UiTestKit.hpp"

namespace {

TEST(TextLabelTest, ALabelUnderACanvasIsOnTheInterfaceAndOneOutsideStandsInTheWorld) {
    testkit::TestWorld t;
    engine::Canvas& canvas = ui_test::MakeCanvas(t);
    engine::SceneObject& onCanvas = t.world.CreateObject("Score", &canvas.sceneObject());
    auto& score = onCanvas.AddComponent<engine::Text>();
    engine::SceneObject& inWorld = t.world.CreateObject("Sign");
    auto& sign = inWorld.AddComponent<engine::Text>();
    EXPECT_EQ(score.canvas(), &canvas);
    EXPECT_FALSE(score.isWorldLabel());
    EXPECT_TRUE(sign.isWorldLabel());
}

TEST(TextLabelTest, PreferredSizeUsesTheDefaultFont) {
    testkit::TestWorld t;
    engine::SceneObject& o = t.world.CreateObject("Label");
    auto& label = o.AddComponent<engine::Text>();
    ASSERT_NE(label.ResolvedFont(), nullptr);
    label.SetText("12");
    // Kept by value, as the next SetText changes what the label measures.
    const glm::vec2 small = label.preferredSize();
    label.SetText("1234");
    EXPECT_GT(label.preferredSize().x, small.x);
    EXPECT_NEAR(label.preferredSize().y, label.fontSize, 0.01f);
}

TEST(TextLabelTest, AWorldLabelsQuadFollowsItsTransformAndAlignment) {
    testkit::TestWorld t;
    engine::SceneObject& o = t.world.CreateObject("Sign");
    auto& label = o.AddComponent<engine::Text>();
    label.SetText("Sand");
    label.worldUnitsPerPixel = 0.05f;
    o.transform().SetWorldPosition({10, 2, 5});
    o.transform().SetScale({2, 2, 2});
    // Pixels become world units through worldUnitsPerPixel, then the scale of 2 doubles them: 100
    // pixels would be 100 * 0.05 * 2 = 10 units.
    const glm::vec2 size = label.preferredSize() * 0.05f * 2.0f;

    auto corners = label.WorldCorners();
    EXPECT_NEAR(corners[2].x - corners[0].x, size.x, 1e-4f);
    EXPECT_NEAR(corners[2].y - corners[0].y, size.y, 1e-4f);
    // Under the default alignment the quad is centred on the position, so opposite corners average
    // to (10, 2).
    EXPECT_NEAR((corners[0].x + corners[2].x) * 0.5f, 10.0f, 1e-4f);
    EXPECT_NEAR((corners[0].y + corners[2].y) * 0.5f, 2.0f, 1e-4f);

    // The position marks the text's starting edge here, and its far edge under Right.
    label.alignment = engine::TextAlignment::Left;
    EXPECT_NEAR(label.WorldCorners()[0].x, 10.0f, 1e-4f);
    label.alignment = engine::TextAlignment::Right;
    EXPECT_NEAR(label.WorldCorners()[2].x, 10.0f, 1e-4f);

    // Turned half round, the quad runs the other way.
    label.alignment = engine::TextAlignment::Left;
    o.transform().SetWorldAngles({0, 180, 0});
    corners = label.WorldCorners();
    EXPECT_NEAR(corners[2].x, 10.0f - size.x, 1e-4f);
}

}  // namespace
