/*
 * Runs bodies through small worlds in fixed steps of 0.02 s and compares where they end with
 * positions worked out by hand. Each test makes its own World, adds balls and boxes, sets up their
 * bodies, layers and pushers, spawns them, then advances time and reads the transforms back. Time
 * advances either by whole steps or by frames whose length need not be a multiple of a step, which
 * exercises the catching up inside a frame. The last test plays one busy scene twice and demands
 * identical results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.hpp"
#include "tests/engine/physics/PhysicsTestKit.hpp"

namespace {

using engine::Body;
using engine::BodyLocks;
using engine::Physics;
using engine::SceneObject;
using engine::World;
using physics_test::AddBall;
using physics_test::AddBox;
using physics_test::BodyOf;
using physics_test::Pusher;
using physics_test::Spawned;
using physics_test::Steps;

// One run: a ball starts along x at speed and coasts for the given number of fixed steps, slowed
// by damping alone.
struct DampingCase {
    float damping;
    float speed;
    int steps;
};
// GoogleTest finds PrintTo by argument-dependent lookup when it prints a parameter, so it has to
// stay in the same namespace as the case type.
void PrintTo(const DampingCase& c, std::ostream* os) { *os << "damping " << c.damping << ", speed " << c.speed; }

// Parameterised tests are reported under Cases/BodyMotion, so the plain TEST(BodyMotion, ...)
// tests below can share the name although they use the default fixture.
class BodyMotion : public ::testing::TestWithParam<DampingCase> {};

TEST_P(BodyMotion, MovesByItsDampedVelocityEachStep) {
    const DampingCase& c = GetParam();
    World world;
    auto& ball = Spawned(world, AddBall(world, "Ball", {0, 0, 0}, 0.25f, false, false));
    Body& body = BodyOf(ball);
    body.velocity = {c.speed, 0, 0};
    body.linearDamping = c.damping;

    Steps(world, c.steps);

    double v = c.speed, x = 0.0;
    for (int i = 0; i < c.steps; ++i) {
        // Damping divides the velocity before the move, and the move uses the new velocity;
        // swapping the two lines would change x. With damping 5 and speed 2 the first step gives v
        // = 2 / 1.1 = 1.818 and x = 0.0364.
        v /= 1.0 + c.damping * 0.02;
        x += v * 0.02;
    }
    EXPECT_NEAR(body.velocity.x, v, 1e-4);
    EXPECT_NEAR(ball.transform().worldPosition().x, x, 1e-4);
    EXPECT_EQ(ball.transform().worldPosition().y, 0.0f);
}

// The cases divide the speed by 1, 1.1 and 1.8 per step. At damping 40 dividing leaves 1.67 of 3
// m/s after one step, while multiplying by 1 - 0.8 would leave 0.6, so that case tells the two
// formulas apart.
INSTANTIATE_TEST_SUITE_P(Cases, BodyMotion,
                         ::testing::Values(DampingCase{0.0f, 1.0f, 10}, DampingCase{5.0f, 2.0f, 25},
                                           DampingCase{40.0f, 3.0f, 50}));

TEST(BodyMotion, FrozenAxesStayPutEvenUnderGravity) {
    World world;
    auto& ball = Spawned(world, AddBall(world, "Ball", {0, 1, 0}, 0.25f, false, false));
    Body& body = BodyOf(ball);
    body.useGravity = true;
    body.velocity = {1, 1, 1};
    // A locked axis keeps its position exactly, and LockY also wipes the velocity gravity would
    // build up. The free x axis still covers 10 steps * 0.02 s * 1 m/s = 0.2 m.
    body.locks = BodyLocks::LockY | BodyLocks::LockZ;

    Steps(world, 10);
    EXPECT_NEAR(ball.transform().worldPosition().x, 0.2f, 1e-5f);
    EXPECT_EQ(ball.transform().worldPosition().y, 1.0f);
    EXPECT_EQ(ball.transform().worldPosition().z, 0.0f);
    EXPECT_EQ(body.velocity.y, 0.0f);
}

TEST(BodyMotion, GravityPullsOnlyWhenAskedAndForcesDivideByMass) {
    World world;
    auto& falling = Spawned(world, AddBall(world, "Falling", {0, 0, 0}, 0.25f, false, false));
    auto& pushed = Spawned(world, AddBall(world, "Pushed", {5, 0, 0}, 0.25f, false, false));
    BodyOf(falling).useGravity = true;
    BodyOf(pushed).mass = 4.0f;
    BodyOf(pushed).AddForce({8, 0, 0});

    // Five steps make 0.1 s, so the falling ball gains 0.981 m/s downwards. The force was added
    // once, before the first step, and must act in that step only.
    Steps(world, 5);
    EXPECT_NEAR(BodyOf(falling).velocity.y, -9.81f * 0.1f, 1e-4f);
    // 8 N on 4 kg for one step of 0.02 s, then no more force.
    EXPECT_NEAR(BodyOf(pushed).velocity.x, 2.0f * 0.02f, 1e-6f);
    EXPECT_EQ(BodyOf(pushed).velocity.y, 0.0f);
}

TEST(BodySliding, ABodyPushedAtAWallSlidesAlongItAndNeverCrosses) {
    World world;
    Spawned(world, AddBox(world, "Wall", {0, 0, 0}, {0.2f, 2, 40}, false));
    // AddBall leaves the object unspawned, so the pusher can be attached before Spawned puts both
    // into the world.
    auto& ball = AddBall(world, "Ball", {-1, 0, 0}, 0.5f, false, false);
    ball.AddComponent<Pusher>(glm::vec3(3, 0, 3));
    Spawned(world, ball);

    for (int frame = 0; frame < 70; ++frame) {
        // A frame of 1/70 s is shorter than a step, so some frames run no step at all; 70 of them
        // still add up to one second.
        world.Frame(1.0f / 70);
        // The wall's face is at -0.1 and the radius is 0.5, so the centre may get no further than
        // -0.6. Checking after every frame also catches a ball that dips in and is pushed back
        // out.
        ASSERT_LE(ball.transform().worldPosition().x, -0.6f + 1e-3f) << "frame " << frame;
    }
    // One second at 3 m/s along the wall: the wall took the x motion only.
    EXPECT_NEAR(ball.transform().worldPosition().z, 3.0f, 0.05f);
    EXPECT_NEAR(ball.transform().worldPosition().x, -0.6f, 0.01f);
    EXPECT_EQ(ball.transform().worldPosition().y, 0.0f);
}

// One shape sent at one wall. The wall is thin along its local x, wallYaw turns it about y in
// degrees, and name becomes the last part of the test's name.
struct FastCase {
    const char* name;
    bool capsule;
    float thickness;
    float speed;
    float wallYaw;
};
void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class BodyThroughWalls : public ::testing::TestWithParam<FastCase> {};

// One frame of a third of a second (the longest the world catches up on) at high speed.
TEST_P(BodyThroughWalls, ASingleLongFastFrameStillSlidesAlongTheWall) {
    const FastCase& c = GetParam();
    World world;
    auto& wall = AddBox(world, "Wall", {0, 0, 0}, {c.thickness, 3, 600}, false);
    wall.transform().SetWorldAngles({0, c.wallYaw, 0});
    Spawned(world, wall);

    auto& body = world.CreateObject("Body");
    // Start one metre in front of the wall, heading into it at 60 degrees off its surface.
    const glm::vec3 normal = wall.transform().right();
    const glm::vec3 along = wall.transform().forward();
    body.transform().SetWorldPosition(-normal * 1.0f);
    body.AddComponent<Body>();
    if (c.capsule)
        body.AddComponent<engine::CapsuleCollider>(0.3f, 1.8f);
    else
        body.AddComponent<engine::SphereCollider>(0.3f);
    // The vector in the brackets has length 2, so 0.866 of the speed goes into the wall and 0.5
    // along it. At 60 m/s a step covers 1.2 m, enough to jump clean over a wall 0.01 thick if only
    // end positions were tested.
    body.AddComponent<Pusher>(c.speed * glm::normalize(normal * 1.7320508f + along));
    Spawned(world, body);

    world.Frame(1.0f / 3);
    const glm::vec3 local = wall.transform().WorldToLocal(body.transform().worldPosition());
    // WorldToLocal divides by the wall's scale; the wall is unscaled, so this is metres.
    EXPECT_LE(local.x, -(c.thickness * 0.5f + 0.3f) + 1e-3f);
    // The body must also end up against the wall: stopping well short of it, or being thrown back,
    // fails here.
    EXPECT_GE(local.x, -(c.thickness * 0.5f + 0.3f) - 0.01f);
    // 16 steps of 0.02 s, all of the along-wall part of the motion kept.
    EXPECT_NEAR(local.z, 0.32f * c.speed * 0.5f, 0.02f * c.speed);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyThroughWalls,
                         ::testing::Values(FastCase{"SphereThinWall", false, 0.01f, 60.0f, 0.0f},
                                           FastCase{"SphereThickWall", false, 1.0f, 60.0f, 0.0f},
                                           FastCase{"SpherePaperWallVeryFast", false, 0.001f, 300.0f, 0.0f},
                                           FastCase{"CapsuleThinWall", true, 0.01f, 60.0f, 0.0f},
                                           FastCase{"CapsuleTurnedWall", true, 0.05f, 120.0f, 30.0f},
                                           FastCase{"SphereTurnedWall", false, 0.05f, 120.0f, -65.0f}),
                         [](const ::testing::TestParamInfo<FastCase>& p) { return std::string(p.param.name); });

TEST(BodySliding, ACornerStopsTheBodyWithoutLettingItThrough) {
    World world;
    // The walls meet at x = 0, z = 2, and the ball is driven into the angle between them. Being
    // slid off one wall must not carry it through the other, so both coordinates are checked after
    // many steps of pushing.
    Spawned(world, AddBox(world, "WallX", {0, 0, 0}, {0.05f, 2, 4}, false));
    Spawned(world, AddBox(world, "WallZ", {-2, 0, 2}, {4, 2, 0.05f}, false));
    auto& ball = AddBall(world, "Ball", {-1, 0, 1}, 0.3f, false, false);
    ball.AddComponent<Pusher>(glm::vec3(40, 0, 40));
    Spawned(world, ball);

    for (int i = 0; i < 5; ++i) world.Frame(1.0f / 3);
    const glm::vec3 p = ball.transform().worldPosition();
    EXPECT_NEAR(p.x, -0.025f - 0.3f, 0.01f);
    EXPECT_NEAR(p.z, 2.0f - 0.025f - 0.3f, 0.01f);
}

TEST(BodySliding, KinematicBodiesAreNotPushedAndIgnoreTheirVelocity) {
    World world;
    auto& post = Spawned(world, AddBall(world, "Post", {0, 0, 0}, 0.5f, true, false));
    // Fifty steps at 3 m/s would carry the post 3 m if a kinematic body followed its velocity.
    BodyOf(post).velocity = {3, 0, 0};
    auto& runner = AddBall(world, "Runner", {-2, 0, 0}, 0.5f, false, false);
    runner.AddComponent<Pusher>(glm::vec3(5, 0, 0));
    Spawned(world, runner);

    Steps(world, 50);
    EXPECT_EQ(post.transform().worldPosition(), glm::vec3(0, 0, 0));
    EXPECT_NEAR(runner.transform().worldPosition().x, -1.0f, 0.01f);
    // No tolerance on this side: the radii add up to 1, so the runner may stop a little short of
    // touching but must not sink in, even after some 40 more steps of pushing.
    EXPECT_LE(runner.transform().worldPosition().x, -1.0f);
}

TEST(BodySliding, AKinematicBodyMovedIntoAnotherPushesItOut) {
    World world;
    auto& post = Spawned(world, AddBall(world, "Post", {-3, 0, 0}, 0.5f, true, false));
    auto& resting = Spawned(world, AddBall(world, "Resting", {0, 0, 0}, 0.5f, false, false));
    Steps(world, 1);

    // The post is placed by its transform, not by its velocity, and lands 0.4 deep in the resting
    // ball. All of the correction has to go to the resting ball, because the post is kinematic.
    post.transform().SetWorldPosition({-0.6f, 0, 0});
    Steps(world, 1);
    EXPECT_EQ(post.transform().worldPosition(), glm::vec3(-0.6f, 0, 0));
    EXPECT_GE(glm::distance(post.transform().worldPosition(), resting.transform().worldPosition()), 1.0f);
    EXPECT_GT(resting.transform().worldPosition().x, 0.0f);
}

struct LayerBlockCase {
    const char* name;
    bool ignored;
};
void PrintTo(const LayerBlockCase& c, std::ostream* os) { *os << c.name; }

class BodyLayers : public ::testing::TestWithParam<LayerBlockCase> {};

// Unblocked, 25 steps at 4 m/s take the ball 2 m, from -1 to 1. Blocked, it stops at -0.1 - 0.25 =
// -0.35.
TEST_P(BodyLayers, AWallOnAnIgnoredLayerDoesNotBlock) {
    World world;
    auto& wall = AddBox(world, "Wall", {0, 0, 0}, {0.2f, 2, 4}, false);
    wall.SetLayer(3);
    Spawned(world, wall);
    auto& ball = AddBall(world, "Ball", {-1, 0, 0}, 0.25f, false, false);
    ball.SetLayer(5);
    ball.AddComponent<Pusher>(glm::vec3(4, 0, 0));
    Spawned(world, ball);
    if (GetParam().ignored) Physics::Of(world).IgnoreLayerPair(3, 5);

    Steps(world, 25);
    if (GetParam().ignored)
        EXPECT_NEAR(ball.transform().worldPosition().x, 1.0f, 1e-4f);
    else
        EXPECT_NEAR(ball.transform().worldPosition().x, -0.35f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyLayers,
                         ::testing::Values(LayerBlockCase{"Ignored", true}, LayerBlockCase{"NotIgnored", false}),
                         [](const ::testing::TestParamInfo<LayerBlockCase>& p) { return std::string(p.param.name); });

TEST(BodySliding, TriggersAndTheBodysOwnCollidersDoNotBlock) {
    World world;
    Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {0.2f, 2, 4}, true));
    auto& ball = AddBall(world, "Ball", {-1, 0, 0}, 0.25f, false, false);
    auto& hat = world.CreateObject("Hat", &ball);
    // The hat spans 0.2 to 0.4 ahead of the ball's centre and so overlaps the ball's own radius of
    // 0.25. If a body's colliders could block each other, the ball would never leave its place.
    hat.transform().SetPosition({0.3f, 0, 0});
    hat.AddComponent<engine::BoxCollider>(glm::vec3(0.2f));
    ball.AddComponent<Pusher>(glm::vec3(4, 0, 0));
    Spawned(world, ball);

    Steps(world, 25);
    EXPECT_NEAR(ball.transform().worldPosition().x, 1.0f, 1e-4f);
}

// A small arena: bodies at different speeds among walls and over a field of trigger cells.
std::vector<float> RunArena(std::vector<std::string>& log) {
    World world;
    Spawned(world, AddBox(world, "North", {0, 0, 6}, {12, 2, 0.1f}, false));
    Spawned(world, AddBox(world, "South", {0, 0, -6}, {12, 2, 0.1f}, false));
    Spawned(world, AddBox(world, "East", {6, 0, 0}, {0.1f, 2, 12}, false));
    Spawned(world, AddBox(world, "West", {-6, 0, 0}, {0.1f, 2, 12}, false));
    auto& pillar = AddBox(world, "Pillar", {2, 0, 2.5f}, {1, 2, 1}, false);
    pillar.transform().SetWorldAngles({0, 35, 0});
    Spawned(world, pillar);
    // Ten by ten cells with half a metre between them, so moving balls keep entering and leaving
    // triggers and fill the log.
    for (float x = -4.5f; x < 5.0f; x += 1.0f)
        for (float z = -4.5f; z < 5.0f; z += 1.0f)
            Spawned(world, AddBox(world, "Cell", {x, 0, z}, {0.5f, 0.2f, 0.5f}, true));
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i);
        auto& b = AddBall(world, "Ball" + std::to_string(i), {f - 2.0f, 0, 0}, 0.2f + 0.05f * f, false, false, &log);
        BodyOf(b).velocity = {std::cos(f * 1.3f) * (3.0f + f), 0, std::sin(f * 1.3f) * (3.0f + f)};
        BodyOf(b).linearDamping = 0.1f;
        Spawned(world, b);
        balls.push_back(&b);
    }
    std::vector<float> out;
    for (int frame = 0; frame < 200; ++frame) {
        // Time comes from the frame number and not from a clock, so both runs steer the balls
        // alike.
        const float t = static_cast<float>(frame) * 0.1f;
        // Whatever the walls took, keep them going.
        for (std::size_t i = 0; i < balls.size(); ++i) {
            Body& body = BodyOf(*balls[i]);
            if (glm::length(body.velocity) < 1.0f)
                body.velocity = {std::sin(t + static_cast<float>(i)), 0, std::cos(t)};
            // Brings every ball back to 5 m/s. The lower bound on the length avoids dividing by
            // zero should the new direction come out as a zero vector.
            body.velocity *= 5.0f / std::max(glm::length(body.velocity), 1e-3f);
        }
        // Every tenth frame is worth about five steps, while the others run one step or none.
        world.Frame(frame % 10 == 0 ? 0.1f : 1.0f / 70);
    }
    for (SceneObject* b : balls) {
        const glm::vec3 p = b->transform().worldPosition();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
}

TEST(PhysicsDeterminism, TheSameSceneRunTwiceEndsInTheSamePlaces) {
    std::vector<std::string> firstLog, secondLog;
    const std::vector<float> first = RunArena(firstLog);
    const std::vector<float> second = RunArena(secondLog);
    ASSERT_EQ(first.size(), 15u);
    // Exact float equality is intended: a result that depends on addresses or on leftover state
    // could differ in the last bit and would fail here.
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstLog, secondLog);
    // Two empty logs would be equal too, so this makes sure that the run produced events to
    // compare.
    EXPECT_GT(firstLog.size(), 100u);
    for (std::size_t i = 0; i < first.size(); i += 3) {
        EXPECT_LT(std::abs(first[i]), 6.0f);
        EXPECT_LT(std::abs(first[i + 2]), 6.0f);
    }
}

}  // namespace
