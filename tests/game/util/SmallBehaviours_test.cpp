/*
 * Checks small scene behaviours one at a time, each in a fresh test world. A test puts a component
 * on an object, spawns it, runs a chosen number of frames and then compares the transform, text or
 * particle count that the component drives. No state passes between tests, except that an object's
 * fields may be set before or after its spawn, and that order matters where a behaviour records
 * something at the start.
 */
#include "game/util/SmallBehaviours.hpp"

#include <gtest/gtest.h>

#include "engine/anim/AnimationEvent.hpp"
#include "game/player/Player.hpp"
#include "game/util/LookAtCamera.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// Spawns the object before returning the component, so a field the caller sets afterwards is seen
// only from the next frame on. Tests whose component needs its fields at spawn build the object by
// hand instead.
template <class T>
T& Add(engine::World& world, const char* name, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = world.CreateObject(name, parent);
    T& c = o.AddComponent<T>();
    world.Spawn(o);
    return c;
}

// Compares by straight-line distance, so the tolerance covers all three axes together. A failure
// prints the first argument, which callers use for the actual position.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << a.x << "," << a.y << "," << a.z;
}

TEST(FollowersTest, FollowOnXZKeepsItsHeightAndStaysWithoutATarget) {
    testkit::TestWorld t;
    auto& follower = Add<game::FollowObjectOnXZ>(t.world, "Follower");
    follower.transform().SetWorldPosition({1, 3, 1});
    t.Frames(1);
    ExpectNear(follower.transform().worldPosition(), {1, 3, 1});
    engine::SceneObject& target = t.world.CreateObject("Target");
    target.transform().SetWorldPosition({5, -2, 7});
    // The target sits at y = -2 while the follower stands at 3. Only x and z may be taken over,
    // which gives (5, 3, 7).
    follower.followTarget = &target.transform();
    t.Frames(1);
    ExpectNear(follower.transform().worldPosition(), {5, 3, 7});
}

TEST(FollowersTest, FollowTargetKeepsTheFirstFramesPlacement) {
    testkit::TestWorld t;
    engine::SceneObject& target = t.world.CreateObject("Target");
    target.transform().SetWorldPosition({2, 0, 2});
    engine::SceneObject& o = t.world.CreateObject("Follower");
    o.transform().SetWorldPosition({0, 1, 0});
    auto& follow = o.AddComponent<game::FollowTarget>();
    // Set before the spawn, so the starting offset can be taken from it: (0, 1, 0) minus (2, 0, 2)
    // is (-2, 1, -2). After the target moves to (4, 0, 1), adding that offset gives (2, 1, -1).
    follow.target = &target.transform();
    t.world.Spawn(o);
    t.Frames(1);
    ExpectNear(o.transform().worldPosition(), {0, 1, 0});
    target.transform().SetWorldPosition(target.transform().worldPosition() + glm::vec3(2, 0, -1));
    t.Frames(1);
    ExpectNear(o.transform().worldPosition(), {2, 1, -1});
}

TEST(FollowersTest, FollowPlayerPositionCopiesAllThreeAxes) {
    testkit::TestWorld t;
    auto& follower = Add<game::FollowPlayerPosition>(t.world, "Follower");
    t.Frames(1);
    ExpectNear(follower.transform().worldPosition(), {0, 0, 0});
    // The player appears only after the follower has already run a frame, so the follower has to
    // cope with having none and still pick up one that is created later.
    auto& player = Add<game::Player>(t.world, "Player");
    player.transform().SetWorldPosition({4, 5, 6});
    t.Frames(1);
    ExpectNear(follower.transform().worldPosition(), {4, 5, 6});
}

TEST(MantainXRotationTest, HoldsXAtZeroUnderATurnedParent) {
    testkit::TestWorld t;
    engine::SceneObject& parent = t.world.CreateObject("Parent");
    parent.transform().SetWorldAngles({30, 45, 10});
    auto& keeper = Add<game::MantainXRotation>(t.world, "Child", &parent);
    t.Frames(1);
    glm::vec3 e = keeper.transform().worldAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    EXPECT_NEAR(e.z, 10.0f, 1e-3f);
}

TEST(AnimationEventRelayTest, CallsListenersInOrderAndNothingWithoutThem) {
    testkit::TestWorld t;
    auto& relay = Add<game::AnimationEvent>(t.world, "Model");
    // An empty listener list must be harmless, as this call comes before any listener is added.
    relay.Action();
    std::vector<int> calls;
    relay.actionsList.push_back([&] { calls.push_back(1); });
    relay.actionsList.push_back([&] { calls.push_back(2); });
    engine::AnimationEvent other;
    other.functionName = "Footstep";
    relay.OnAnimationEvent(other);
    EXPECT_TRUE(calls.empty());
    engine::AnimationEvent action;
    action.functionName = "Action";
    relay.OnAnimationEvent(action);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(ParticleHelpersTest, ClearParticlesEmptiesTheSystemAndItsChildrenEveryFrame) {
    testkit::TestWorld t;
    engine::SceneObject& root = t.world.CreateObject("Effects");
    auto& ps = root.AddComponent<engine::ParticleSystem>();
    engine::SceneObject& child = t.world.CreateObject("Sparks", &root);
    auto& childPs = child.AddComponent<engine::ParticleSystem>();
    engine::SceneObject& clearerObject = t.world.CreateObject("Clearer");
    clearerObject.AddComponent<engine::Camera>();
    // The clearer sits outside the effect's hierarchy and is given the root system alone, so the
    // child's particles must be reached through the root.
    auto& clearer = clearerObject.AddComponent<game::ClearParticles>();
    clearer.ps = &ps;
    t.world.Spawn(root);
    t.world.Spawn(clearerObject);
    EXPECT_EQ(game::ClearParticles::instance, &clearer);
    EXPECT_EQ(clearer.m_cam.get(), clearerObject.Get<engine::Camera>());
    ps.Emit(30);
    childPs.Emit(12);
    t.Frames(1);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(childPs.particleCount(), 0);
}

TEST(ParticleHelpersTest, CollisionHandlerSetsTheFrameRateAndFindsItsSystem) {
    testkit::TestWorld t;
    engine::SceneObject& o = t.world.CreateObject("Dust");
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    auto& handler = o.AddComponent<game::ParticleCollisionHandler>();
    t.world.Spawn(o);
    EXPECT_EQ(t.world.time().targetFrameRate, 70);
    EXPECT_EQ(handler.part.get(), &ps);
}

TEST(FPSCounterTest, ShowsTheRoundedUpRateOfOneFrameEveryHalfSecond) {
    // One frame of 0.016 s is a rate of 62.5, which rounds up to 63. The later frames last 0.5 s
    // and 0.025 s, giving 2 and 40: the text shows the rate of the frame that triggers the
    // refresh, not an average since the last one.
    testkit::TestWorld t(1, 0.016f);
    engine::SceneObject& o = t.world.CreateObject("Fps");
    auto& label = o.AddComponent<engine::Text>();
    auto& fps = o.AddComponent<game::FPSCounter>();
    fps._fpsText = &label;
    t.world.Spawn(o);
    t.Frames(1);
    EXPECT_EQ(label.text, "FPS: 63");
    t.world.time().timeScale = 0.0f;  // unscaled time drives it
    t.Frame(0.1f);
    EXPECT_EQ(label.text, "FPS: 63") << "not refreshed before half a second";
    t.Frame(0.5f);
    EXPECT_EQ(label.text, "FPS: 2");
    // Refreshed at 0.616 s, so the next refresh is due after 1.116 s.
    t.Frame(0.49f);
    EXPECT_EQ(label.text, "FPS: 2") << "1.106 s: not yet half a second since the last refresh";
    t.Frame(0.025f);
    EXPECT_EQ(label.text, "FPS: 40") << "1.131 s: refreshed";
}

TEST(LookAtCameraTest, FacesTheSameWayAsTheMainCamera) {
    testkit::TestWorld t;
    engine::SceneObject& cam = t.world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetWorldAngles({40, 10, 0});
    t.world.Spawn(cam);
    auto& look = Add<game::LookAtCamera>(t.world, "Sign");
    t.Frames(1);
    // Two unit quaternions have a dot product of 1 when they are equal. The opposite sign would
    // describe the same turn but give -1, so this also expects the same sign.
    EXPECT_NEAR(glm::dot(look.transform().worldRotation(), cam.transform().worldRotation()), 1.0f, 1e-5f);
}

}  // namespace
