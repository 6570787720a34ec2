// The interface's fit to the window: a portrait window shows the phone layout across its width, a
// landscape one at a size a player can still read, and a window turned back gets the phone fit again.
#include <gtest/gtest.h>

#include "content/look/GameLooks.hpp"
#include "engine/core/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/ui/Canvas.hpp"

namespace {

TEST(CanvasFit, PortraitMatchesTheWidthAndLandscapeKeepsTheButtonsReadable) {
    engine::World world;
    engine::Canvas& canvas = world.CreateObject("Ui").AddComponent<engine::Canvas>();
    struct Case {
        int width, height;
        float scale;         // screen pixels per layout unit
        float canvasWidth;   // layout units across
        float canvasHeight;  // layout units down
    };
    // In turn, so each fit also undoes the one before it.
    const Case cases[] = {
        {540, 960, 0.5f, 1080.0f, 1920.0f},    // the desktop default, a phone's shape
        {1280, 720, 0.5f, 2560.0f, 1440.0f},   // landscape: the same size as the portrait window
        {1080, 1920, 1.0f, 1080.0f, 1920.0f},  // the layout's own size
        {1920, 1080, 0.75f, 2560.0f, 1440.0f},
        {720, 1600, 2.0f / 3.0f, 1080.0f, 2400.0f},  // a tall phone shows more height
        {2560, 1080, 0.75f, 2560.0f * 4.0f / 3.0f, 1440.0f},
    };
    for (const Case& c : cases) {
        engine::Screen::Of(world).width = c.width;
        engine::Screen::Of(world).height = c.height;
        content::FitCanvases(world, c.width, c.height);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.size().x, c.canvasWidth, 0.5f) << c.width << "x" << c.height;
        EXPECT_NEAR(canvas.size().y, c.canvasHeight, 0.5f) << c.width << "x" << c.height;
    }
}

TEST(CanvasFit, AnEmptyWindowLeavesTheFitAsItWas) {
    engine::World world;
    engine::Canvas& canvas = world.CreateObject("Ui").AddComponent<engine::Canvas>();
    content::FitCanvases(world, 1280, 720);
    const glm::vec2 reference = canvas.referenceResolution;
    content::FitCanvases(world, 0, 720);
    content::FitCanvases(world, 1280, -1);
    EXPECT_EQ(canvas.referenceResolution, reference);
    EXPECT_EQ(canvas.matchWidthOrHeight, 1.0f);
}

}  // namespace
