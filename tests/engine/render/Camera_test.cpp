/*
 * These tests pin down which camera a world reports as its main one, and how points convert
 * between world, view and screen coordinates. Each test builds its own TestWorld and adds cameras
 * through AddCamera, so no camera carries over from one test to the next. The main-camera tests
 * compare addresses, so they check which camera is returned and not just that one is. The
 * conversion tests set the world's Screen size before converting, because the results depend on
 * its pixels and its aspect.
 */
#include "engine/view/Camera.hpp"

#include <gtest/gtest.h>

#include "tests/testkit/TestKit.hpp"

namespace {

engine::Camera& AddCamera(engine::World& world, const char* tag) {
    engine::SceneObject& o = world.CreateObject("Camera");
    o.SetTag(tag);
    auto& c = o.AddComponent<engine::Camera>();
    world.Spawn(o);
    return c;
}

TEST(CameraTest, MainIsTheActiveCameraTaggedMainCamera) {
    testkit::TestWorld t;
    AddCamera(t.world, "Untagged");
    EXPECT_EQ(engine::Camera::main(t.world), nullptr);
    auto& main = AddCamera(t.world, "MainCamera");
    EXPECT_EQ(engine::Camera::main(t.world), &main);
    // Here the whole object is switched off; the next test disables only the camera component.
    // Either one takes the camera out of the running.
    main.sceneObject().SwitchOn(false);
    EXPECT_EQ(engine::Camera::main(t.world), nullptr);
}

// main() is kept between calls: each way the answer can change must show at once.
TEST(CameraTest, MainFollowsEveryChangeThatDecidesIt) {
    testkit::TestWorld t;
    auto& first = AddCamera(t.world, "MainCamera");
    auto& second = AddCamera(t.world, "MainCamera");
    EXPECT_EQ(engine::Camera::main(t.world), &first);
    first.SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(t.world), &second) << "the first stopped running";
    first.SetEnabled(true);
    // The first camera takes the answer back although the second held it a moment ago: coming back
    // into the running does not put it behind.
    EXPECT_EQ(engine::Camera::main(t.world), &first);
    first.sceneObject().SetTag("Untagged");
    EXPECT_EQ(engine::Camera::main(t.world), &second) << "the first lost its tag";
    first.sceneObject().SetTag("MainCamera");
    EXPECT_EQ(engine::Camera::main(t.world), &first);
    t.world.DestroyImmediate(first.sceneObject());
    EXPECT_EQ(engine::Camera::main(t.world), &second) << "the first was destroyed";
    auto& untagged = AddCamera(t.world, "Untagged");
    second.sceneObject().SwitchOn(false);
    // A running camera is still in the world here, but its tag rules it out, so the answer is null
    // and not a fallback.
    EXPECT_EQ(engine::Camera::main(t.world), nullptr);
    untagged.sceneObject().SetTag("MainCamera");
    EXPECT_EQ(engine::Camera::main(t.world), &untagged) << "a camera tagged later";
}

TEST(CameraTest, ViewportConversionRoundTripsInBothProjections) {
    testkit::TestWorld t;
    // Width and height differ so that mixing up the two axes would fail the pixel checks below.
    engine::Screen::Of(t.world).width = 1000;
    engine::Screen::Of(t.world).height = 2000;
    auto& cam = AddCamera(t.world, "MainCamera");
    cam.transform().SetWorldPosition({1.0f, 10.0f, -5.0f});
    cam.transform().SetWorldAngles({45.0f, 30.0f, 0.0f});
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam.orthographic = ortho;
        cam.orthographicSize = 6.0f;
        for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(3, 1, 4), glm::vec3(-2, 0, 9)}) {
            glm::vec3 v = cam.WorldToView(p);
            // The trip back needs v.z as well: x and y alone fix only a line of points, and the
            // depth picks one of them.
            glm::vec3 back = cam.ViewToWorld(v);
            EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-4f);
            glm::vec3 s = cam.WorldToScreen(p);
            // View coordinates run from 0 to 1 across the screen, so x = 0.25 lands on pixel 250
            // of 1000.
            EXPECT_NEAR(s.x, v.x * 1000.0f, 1e-2f);
            EXPECT_NEAR(s.y, v.y * 2000.0f, 1e-2f);
            EXPECT_NEAR(glm::distance(cam.ScreenToWorld(s), p), 0.0f, 1e-3f);
        }
    }
}

TEST(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    testkit::TestWorld t;
    engine::Screen::Of(t.world).width = 500;
    engine::Screen::Of(t.world).height = 1000;
    auto& cam = AddCamera(t.world, "MainCamera");
    cam.orthographic = true;
    // Half the height is 4, and the aspect is 500 / 1000 = 0.5, so half the width is 4 * 0.5 = 2.
    cam.orthographicSize = 4.0f;
    // Looking along +z from the origin: the top edge is 4 units up, the right edge 2 across.
    EXPECT_NEAR(cam.WorldToView({0, 4, 10}).y, 1.0f, 1e-6f);
    EXPECT_NEAR(cam.WorldToView({2, 0, 10}).x, 1.0f, 1e-6f);
    // The z of a view point is its distance ahead in world units, not a value scaled to 0..1.
    EXPECT_NEAR(cam.WorldToView({0, 0, 10}).z, 10.0f, 1e-6f);
    // The left edge: (-2 + 2) / 4 = 0. The depth is 3 here instead of 10, which must not move x in
    // an orthographic view.
    EXPECT_NEAR(cam.WorldToView({-2, -4, 3}).x, 0.0f, 1e-6f);
}

}  // namespace
