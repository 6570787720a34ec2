/*
 * Tests the collision side of the physics: shapes and their world bounds, overlap and penetration,
 * the grid that holds static colliders, queries, layers, and bodies that pair as statics do. The
 * geometry tests call the shape functions directly, on a table of cases and on random shapes from
 * fixed seeds. The grid tests let a world settle for a step or more, change one thing, step again,
 * and read the grid's counters next to the logged contact events. The counters show how the work
 * was done and the events and queries show that the result is still right, so both are needed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.hpp"
#include "engine/physics/Shapes.hpp"
#include "tests/engine/physics/PhysicsTestKit.hpp"

namespace {

using engine::Body;
using engine::Bounds;
using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::Shape;
using engine::World;
using physics_test::AddBall;
using physics_test::AddBox;
using physics_test::BodyOf;
using physics_test::ColliderOf;
using physics_test::Log;
using physics_test::Spawned;
using physics_test::StepLog;
using physics_test::Steps;

// Compares axis by axis, so that a failure names the axis and the side that is off.
void ExpectBounds(const Bounds& b, glm::vec3 min, glm::vec3 max) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(b.min[a], min[a], 1e-4f) << "min axis " << a;
        EXPECT_NEAR(b.max[a], max[a], 1e-4f) << "max axis " << a;
    }
}

// Nothing here is spawned or stepped: bounds and world shapes have to be right as soon as the
// transform or the collider is set.
TEST(ColliderShapes, BoundsFollowTheObjectsPositionRotationAndScale) {
    World world;
    auto& parent = world.CreateObject("Parent");
    parent.transform().SetWorldPosition({10, 0, 0});
    parent.transform().SetWorldAngles({0, 90, 0});
    parent.transform().SetScale({2, 1, 1});
    auto& child = world.CreateObject("Child", &parent);
    // With the parent at x = 10 the box's centre lands at (10, 0, -1). Its x side is doubled to 2
    // and turned onto z, which gives z from -2 to 0.
    auto& box = child.AddComponent<engine::BoxCollider>(glm::vec3(1), glm::vec3(0.5f, 0, 0));
    // Centre (0.5, 0, 0) scaled to (1, 0, 0), turned a quarter about +y to (0, 0, -1); the long
    // local x side now runs along world z.
    ExpectBounds(box.bounds(), {9.5f, -0.5f, -2}, {10.5f, 0.5f, 0});

    auto& sphereObject = world.CreateObject("Sphere");
    sphereObject.transform().SetScale({1, -3, 2});
    // The radius becomes 0.5 * 3 = 1.5 and the centre's y becomes 1 * -3 = -3, so y runs from -4.5
    // to -1.5.
    auto& sphere = sphereObject.AddComponent<engine::SphereCollider>(0.5f, glm::vec3(0, 1, 0));
    // The largest scale wins, sign ignored; the centre is scaled with the object.
    ExpectBounds(sphere.bounds(), {-1.5f, -4.5f, -1.5f}, {1.5f, -1.5f, 1.5f});

    auto& capsuleObject = world.CreateObject("Capsule");
    auto& capsule = capsuleObject.AddComponent<engine::CapsuleCollider>(0.5f, 3.0f, engine::CapsuleAxis::X);
    ExpectBounds(capsule.bounds(), {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f});
    // The height includes both caps, so the inner segment is 3 - 2 * 0.5 = 2 long.
    const Shape s = capsule.worldShape();
    EXPECT_NEAR(glm::distance(s.a, s.b), 2.0f, 1e-5f);

    // Shorter than its two caps: a sphere.
    capsule.SetHeight(0.4f);
    // A height of 0.4 is less than the two radii together, so the segment shrinks to a point
    // instead of turning inside out.
    EXPECT_EQ(capsule.worldShape().a, capsule.worldShape().b);
}

TEST(ColliderShapes, TheAttachedBodyIsTheNearestRunningOneUpTheChain) {
    World world;
    auto& root = world.CreateObject("Root");
    auto& rootBody = root.AddComponent<Body>();
    auto& middle = world.CreateObject("Middle", &root);
    auto& middleBody = middle.AddComponent<Body>();
    auto& leaf = world.CreateObject("Leaf", &middle);
    auto& collider = leaf.AddComponent<engine::SphereCollider>();
    auto& loose = world.CreateObject("Loose");
    auto& alone = loose.AddComponent<engine::SphereCollider>();
    world.Spawn(root);
    world.Spawn(loose);

    EXPECT_EQ(collider.attachedBody(), &middleBody);
    // Switching a body off makes the search pass it by and go on to the next one up. The answer is
    // expected at once, with no step in between.
    middleBody.SetEnabled(false);
    EXPECT_EQ(collider.attachedBody(), &rootBody);
    EXPECT_EQ(alone.attachedBody(), nullptr);
}

// Two shapes and whether they overlap. Shapes that merely touch count as apart.
struct OverlapCase {
    const char* name;
    Shape a, b;
    bool overlaps;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

// Rotation about y by an angle in degrees, as the axes matrix that Shape::Box takes.
glm::mat3 Yaw(float degrees) { return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0))); }

class PhysicsShapes : public ::testing::TestWithParam<OverlapCase> {};

// Each pair is tested in both orders, because a mixed pair such as sphere and box may take a
// different route when its arguments are swapped.
TEST_P(PhysicsShapes, OverlapIsStrictAndSymmetric) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(engine::Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(engine::Overlaps(c.b, c.a), c.overlaps);
}

// Most cases sit close to the limit, so a small error flips them. A unit box turned by 45 degrees
// reaches 0.707 along x instead of 0.5: it meets a sphere that starts at 0.75 - 0.1 = 0.65, and a
// capsule whose side is at 0.55. In TurnedBoxesBoundsOnly the other box begins at 0.45 on both x
// and z, inside the bounds of 0.707, but the turned box ends where |x| + |z| = 0.707 and 0.45 +
// 0.45 = 0.9 lies beyond it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsShapes,
    ::testing::Values(OverlapCase{"SpheresApart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.01f, 0, 0}, 1), false},
                      OverlapCase{"SpheresTouching", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2, 0, 0}, 1), false},
                      OverlapCase{"SpheresOverlapping", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({1.99f, 0, 0}, 1), true},
                      OverlapCase{"CapsuleSideAgainstSphere", Shape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
                                  Shape::Sphere({0.9f, 0.5f, 0}, 0.5f), true},
                      OverlapCase{"CapsulesCrossedApartInY", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
                                  Shape::Capsule({0, 0.5f, -1}, {0, 0.5f, 1}, 0.2f), false},
                      OverlapCase{"SphereNearBoxCorner", Shape::Sphere({0.8f, 0.8f, 0}, 0.25f),
                                  Shape::Box({0, 0, 0}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), false},
                      OverlapCase{"SphereOnBoxFace", Shape::Sphere({0.7f, 0, 0}, 0.25f),
                                  Shape::Box({0, 0, 0}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), true},
                      OverlapCase{"SphereInsideBox", Shape::Sphere({0.1f, 0, 0}, 0.05f),
                                  Shape::Box({0, 0, 0}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), true},
                      // Turned by 45 degrees, the box's corner reaches a sphere its square-on face stops short of.
                      OverlapCase{"SphereByTurnedBoxCorner", Shape::Sphere({0.75f, 0, 0}, 0.1f),
                                  Shape::Box({0, 0, 0}, Yaw(45), {0.5f, 0.5f, 0.5f}), true},
                      OverlapCase{"SphereBySquareBoxFace", Shape::Sphere({0.75f, 0, 0}, 0.1f),
                                  Shape::Box({0, 0, 0}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), false},
                      OverlapCase{"CapsuleThroughBoxWithEndsOutside", Shape::Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f),
                                  Shape::Box({0, 0, 0}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), true},
                      // Turned by 45 degrees, the box's corner reaches the capsule; square on, it does not.
                      OverlapCase{"CapsuleOverTurnedBoxCorner", Shape::Capsule({-3, 0, 0.6f}, {3, 0, 0.6f}, 0.05f),
                                  Shape::Box({0, 0, 0}, Yaw(45), {0.5f, 0.5f, 0.5f}), true},
                      OverlapCase{"CapsuleOverSquareBox", Shape::Capsule({-3, 0, 0.6f}, {3, 0, 0.6f}, 0.05f),
                                  Shape::Box({0, 0, 0}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), false},
                      // The bounds overlap but the turned box's corner stops short of the other.
                      OverlapCase{"TurnedBoxesBoundsOnly", Shape::Box({0, 0, 0}, Yaw(45), {0.5f, 0.5f, 0.5f}),
                                  Shape::Box({0.95f, 0, 0.95f}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), false},
                      OverlapCase{"TurnedBoxesCornerIn", Shape::Box({0, 0, 0}, Yaw(45), {0.5f, 0.5f, 0.5f}),
                                  Shape::Box({1.1f, 0, 0}, glm::mat3(1), {0.5f, 0.5f, 0.5f}), true}),
    [](const ::testing::TestParamInfo<OverlapCase>& p) { return std::string(p.param.name); });

// Gives a turned box or a capsule, small and close to the origin so that many pairs overlap. The
// generator is passed by reference and moves on with each draw, so changing the number or order of
// draws changes all later shapes of a seed.
Shape RandomShape(std::mt19937& rng, bool box) {
    std::uniform_real_distribution<float> pos(-1.0f, 1.0f), size(0.05f, 0.8f), angle(0.0f, 6.2831853f);
    // The small offset keeps a draw of all zeros from being normalised.
    const glm::vec3 axis = glm::normalize(glm::vec3(pos(rng), pos(rng), pos(rng)) + glm::vec3(0, 0.01f, 0));
    if (box)
        return Shape::Box({pos(rng), pos(rng), pos(rng)}, glm::mat3_cast(glm::angleAxis(angle(rng), axis)),
                          {size(rng), size(rng), size(rng)});
    return Shape::Capsule({pos(rng), pos(rng), pos(rng)}, {pos(rng), pos(rng), pos(rng)}, size(rng) * 0.5f);
}

// Distance from a point to the box, zero inside it. It is worked out separately from the engine's
// own functions so that it can check them.
float DistanceToBox(glm::vec3 p, const Shape& box) {
    // The axes are orthonormal, so the transpose is the inverse and brings the point into the
    // box's frame. There abs folds all corners onto one: for half extents of 0.5, the point (0.8,
    // 0.8, 0) leaves (0.3, 0.3, 0), a distance of 0.424.
    const glm::vec3 local = glm::transpose(box.axes) * (p - box.center);
    return glm::length(glm::max(glm::abs(local) - box.halfExtents, glm::vec3(0.0f)));
}

TEST(PhysicsShapes, ClosestPointsOfASegmentAndABoxBeatEverySampledPoint) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        const Shape box = RandomShape(rng, true);
        const Shape seg = RandomShape(rng, false);
        glm::vec3 onSegment, onBox;
        engine::geometry::ClosestSegmentBox(seg.a, seg.b, box, onSegment, onBox);
        const float found = glm::distance(onSegment, onBox);
        // First the pair must be consistent: onBox lies in the box, and no other point of the box
        // is nearer to onSegment than onBox is.
        EXPECT_NEAR(DistanceToBox(onBox, box), 0.0f, 1e-4f);
        EXPECT_NEAR(DistanceToBox(onSegment, box), found, 1e-4f);
        float sampled = 1e9f;
        for (int k = 0; k <= 2000; ++k)
            sampled = std::min(sampled, DistanceToBox(seg.a + (seg.b - seg.a) * (static_cast<float>(k) / 2000.0f), box));
        // No sample may be nearer than the answer, apart from rounding.
        EXPECT_LE(found, sampled + 1e-4f) << "case " << i;
        // The answer may beat the samples only by what their spacing allows. A segment is at most
        // 3.46 long, so samples are at most 0.00173 apart and one lies within 0.0009 of the true
        // nearest point. A larger gap would mean that onSegment is off the segment.
        EXPECT_GE(found, sampled - 2e-3f) << "case " << i;
    }
}

TEST(PhysicsShapes, PushingByThePenetrationSeparatesEveryPairOfKinds) {
    std::mt19937 rng(11);
    int overlapping = 0;
    for (int i = 0; i < 600; ++i) {
        // The remainders 3 and 2 together give every mix: box with box at i = 0, two capsules at
        // 1, capsule with box at 2 and box with capsule at 3.
        Shape a = RandomShape(rng, i % 3 == 0);
        const Shape b = RandomShape(rng, i % 2 == 0);
        engine::Contact c;
        if (!engine::Penetration(a, b, c)) {
            // Penetration and Overlaps must agree on what is apart; the contact is not read in
            // that case.
            EXPECT_FALSE(engine::Overlaps(a, b));
            continue;
        }
        ++overlapping;
        EXPECT_GT(c.depth, 0.0f);
        EXPECT_NEAR(glm::length(c.normal), 1.0f, 1e-4f);
        // The normal points out of b towards a, so a is the one to move along it. The extra
        // millimetre keeps rounding from leaving the two just overlapping.
        a.Translate(c.normal * (c.depth + 1e-3f));
        EXPECT_FALSE(engine::Overlaps(a, b)) << "case " << i;
    }
    // Guards against a loop that passes because hardly any pair overlapped.
    EXPECT_GT(overlapping, 150);
}

// Whether the cell is moved directly or through its parent, whose move leaves the cell's local
// position unchanged.
struct MoveCase {
    const char* name;
    bool moveParent;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class ColliderStatic : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ColliderStatic, AStaticColliderMovedByCodeIsFoundAtItsNewPlace) {
    World world;
    Log log;
    auto& field = world.CreateObject("Field");
    // The cell sits at its parent's origin, so moving either of them to x = 5 puts the cell in the
    // same place.
    auto& cell = AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, nullptr, &field);
    Spawned(world, field);
    Spawned(world, AddBox(world, "Other", {-5, 0, 0}, {1, 1, 1}, true));
    Spawned(world, AddBall(world, "Ball", {5, 0, 0}, 0.25f, true, true, &log));
    Physics& physics = Physics::Of(world);

    EXPECT_EQ(StepLog(world, log), Log{});
    EXPECT_EQ(physics.staticGridBuilds(), 1u);

    (GetParam().moveParent ? field : cell).transform().SetWorldPosition({5, 0, 0});
    EXPECT_EQ(StepLog(world, log), Log{"Enter:Ball/Cell"});
    // Past the grid's extent: built again, once.
    EXPECT_EQ(physics.staticGridBuilds(), 2u);

    std::vector<Collider*> found;
    // The old place must be empty, or the cell would be filed twice. At the new one the query
    // finds both the cell, which reaches 5.5, and the ball, whose centre is 0.3 away with 0.25 +
    // 0.1 to cover it.
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 0.4f, found), 0u);
    EXPECT_EQ(physics.OverlapSphere({5.3f, 0, 0}, 0.1f, found), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColliderStatic, ::testing::Values(MoveCase{"Itself", false}, MoveCase{"ItsParent", true}),
                         [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

// A change made to a settled world, and whether it should cost a new build of the static grid.
struct RebuildCase {
    const char* name;
    std::function<void(World&, SceneObject& cell, SceneObject& ball)> change;
    bool rebuilds;
};
void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

class PhysicsStaticGrid : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(PhysicsStaticGrid, IsRebuiltOnlyWhenAStaticLeavesItsExtentOrManyArrive) {
    World world;
    // The cells run from x = 0 to 24.5 and the target stands at -3, so the statics cover about
    // -3.25 to 24.75 along x, but only 0.25 to either side on y and z. The cases below are chosen
    // against these limits.
    for (int i = 0; i < 50; ++i)
        Spawned(world, AddBox(world, "Cell", {static_cast<float>(i) * 0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, true));
    auto& cell = Spawned(world, AddBox(world, "Target", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, true));
    auto& ball = Spawned(world, AddBall(world, "Ball", {0, 0, 0}, 0.25f, true, true));
    Physics& physics = Physics::Of(world);
    Steps(world, 2);
    ASSERT_EQ(physics.staticGridBuilds(), 1u);
    ASSERT_EQ(physics.staticColliderCount(), 51u);

    GetParam().change(world, cell, ball);
    // More than one step, so that a grid built again on every step would count past 2 and fail.
    Steps(world, 3);
    EXPECT_EQ(physics.staticGridBuilds(), GetParam().rebuilds ? 2u : 1u);
}

// What decides is whether the static still fits the extent. Colliders with a body are not in this
// grid, so moving or adding them costs no build, and switching a static off, destroying it or
// changing its layer leaves the extent alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsStaticGrid,
    ::testing::Values(RebuildCase{"BodyMoved",
                                  [](World&, SceneObject&, SceneObject& b) {
                                      b.transform().SetWorldPosition({7, 0, 0});
                                  },
                                  false},
                      RebuildCase{"TurnedIntoSolid",
                                  [](World&, SceneObject& c, SceneObject&) { ColliderOf(c).isTrigger = false; }, false},
                      RebuildCase{"LayerChanged", [](World&, SceneObject& c, SceneObject&) { c.SetLayer(4); }, false},
                      RebuildCase{"MovingColliderAdded",
                                  [](World& w, SceneObject&, SceneObject&) {
                                      Spawned(w, AddBall(w, "Second", {2, 0, 0}, 0.25f, true, true));
                                  },
                                  false},
                      RebuildCase{"StaticAdded",
                                  [](World& w, SceneObject&, SceneObject&) {
                                      Spawned(w, AddBox(w, "New", {9, 0, 0}, {0.5f, 0.5f, 0.5f}, true));
                                  },
                                  false},
                      RebuildCase{"StaticAddedFarAway",
                                  [](World& w, SceneObject&, SceneObject&) {
                                      // Far past the last cell at 24.75, whereas the static added
                                      // at x = 9 above falls inside.
                                      Spawned(w, AddBox(w, "New", {100, 0, 0}, {0.5f, 0.5f, 0.5f}, true));
                                  },
                                  true},
                      RebuildCase{"StaticDisabled",
                                  [](World&, SceneObject& c, SceneObject&) { ColliderOf(c).SetEnabled(false); }, false},
                      RebuildCase{"StaticDestroyed", [](World& w, SceneObject& c, SceneObject&) { w.Destroy(c); }, false},
                      RebuildCase{"StaticResized",
                                  [](World&, SceneObject& c, SceneObject&) {
                                      // The side grows to 1, so the box reaches 0.5 on y and z,
                                      // where the grid ends at 0.25.
                                      c.Get<engine::BoxCollider>()->SetSize({1, 1, 1});
                                  },
                                  true},
                      RebuildCase{"StaticTurned",
                                  [](World&, SceneObject& c, SceneObject&) {
                                      // Turned by 30 degrees the box reaches 0.25 * (0.866 + 0.5)
                                      // = 0.34 along z, past the 0.25 that the grid covers.
                                      c.transform().SetWorldAngles({0, 30, 0});
                                  },
                                  true},
                      RebuildCase{"StaticGivenABody",
                                  [](World&, SceneObject& c, SceneObject&) { c.AddComponent<Body>().kinematic = true; },
                                  false},
                      RebuildCase{"StaticMovedWithinTheGrid",
                                  [](World&, SceneObject& c, SceneObject&) {
                                      c.transform().SetWorldPosition({10, 0, 0});
                                  },
                                  false},
                      RebuildCase{"StaticResizedWithinTheGrid",
                                  [](World&, SceneObject& c, SceneObject&) {
                                      // Moved away from the edge first and then made smaller, so
                                      // it stays inside the extent after both changes.
                                      c.transform().SetWorldPosition({10, 0, 0});
                                      c.Get<engine::BoxCollider>()->SetSize({0.25f, 0.25f, 0.25f});
                                  },
                                  false}),
    [](const ::testing::TestParamInfo<RebuildCase>& p) { return std::string(p.param.name); });

TEST(PhysicsQueries, OverlapSphereFiltersByLayerAndTriggersInAFixedOrder) {
    World world;
    auto& solid = Spawned(world, AddBox(world, "Solid", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, false));
    Spawned(world, AddBox(world, "Trigger", {-0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, true));
    auto& far = AddBox(world, "Far", {9, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    Spawned(world, far);
    auto& ball = AddBall(world, "Ball", {0, 0.5f, 0}, 0.25f, true, true);
    ball.SetLayer(2);
    Spawned(world, ball);
    Physics& physics = Physics::Of(world);
    Steps(world, 1);

    // The list starts with a collider that is out of reach, which shows that a query replaces what
    // the list held instead of adding to it.
    std::vector<Collider*> found = {&ColliderOf(far)};
    ASSERT_EQ(physics.OverlapSphere({0, 0, 0}, 1.0f, found), 3u);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->sceneObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Solid", "Trigger", "Ball"}));

    // The ball is a trigger as well, so leaving triggers out keeps only the solid box.
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1.0f, found, Physics::kAllLayers, engine::QueryTriggers::Ignore), 1u);
    EXPECT_EQ(found.front(), &ColliderOf(solid));
    // The mask has one bit per layer; 1u << 2 lets through layer 2 alone, where only the ball is.
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1.0f, found, 1u << 2), 1u);
    EXPECT_EQ(found.front(), &ColliderOf(ball));
}

TEST(PhysicsQueries, LayersOutsideTheMatrixAreRefusedAndLogged) {
    World world;
    Physics& physics = Physics::Of(world);
    // The log is shared by the whole program, so entries from earlier tests have to go before they
    // can be counted.
    engine::Log::Clear();
    // The bad layer comes second here and first in the next call, so both arguments have to be
    // checked.
    physics.IgnoreLayerPair(3, 32);
    physics.IgnoreLayerPair(-1, 3);
    EXPECT_EQ(engine::Log::Entries().size(), 2u);
    EXPECT_EQ(engine::Log::Entries().front().level, engine::LogLevel::Error);
    // A refused call must leave the matrix as it was, so layer 3 still collides with every layer.
    // Asking about a layer outside the range answers false too.
    for (int layer = 0; layer < Physics::kLayerCount; ++layer) EXPECT_FALSE(physics.GetIgnoreLayerCollision(3, layer));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(3, 32));
}

// Moved statics are found through their transforms: a step costs what moved, and each moved static is
// filed again where it is now, without the grid being built again.
TEST(PhysicsStaticGrid, AMovedStaticIsFiledAgainAloneAndFoundAtItsNewPlace) {
    World world;
    Log log;
    auto& field = world.CreateObject("Field");
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 400; ++i)
        cells.push_back(&AddBox(world, "Cell" + std::to_string(i),
                                {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)}, {0.5f, 0.5f, 0.5f}, true,
                                nullptr, &field));
    Spawned(world, field);
    // A floor well below, so the grid reaches past the cells and they can move about inside it.
    Spawned(world, AddBox(world, "Floor", {10, -3, 10}, {40, 0.5f, 40}, false));
    auto& ball = Spawned(world, AddBall(world, "Ball", {4.5f, 0, 4.5f}, 0.2f, true, true, &log));
    Physics& physics = Physics::Of(world);
    Steps(world, 2);
    // Filing the cells for the first time may count as well, so the tests compare against this
    // value and not against zero.
    const auto refiles = physics.staticRefiles();
    Steps(world, 5);
    EXPECT_EQ(physics.staticRefiles(), refiles) << "nothing moved, nothing filed";

    // Cell7 goes from (7, 0, 0) onto the ball. The ball fits between its neighbours, which end at
    // 4.25 while it begins at 4.3, so this is the only new contact.
    cells[7]->transform().SetWorldPosition({4.5f, 0, 4.5f});
    EXPECT_EQ(StepLog(world, log), Log{"Enter:Ball/Cell7"});
    EXPECT_EQ(physics.staticRefiles(), refiles + 1);
    EXPECT_EQ(physics.staticGridBuilds(), 1u);
    std::vector<Collider*> found;
    ASSERT_EQ(physics.OverlapSphere({4.5f, 0, 4.5f}, 0.1f, found), 2u);
    // The order of the results is part of what is checked: the static comes before the ball.
    EXPECT_EQ(found[0], &ColliderOf(*cells[7]));
    EXPECT_EQ(physics.OverlapSphere({7.0f, 0, 0.0f}, 0.1f, found), 0u) << "gone from where it was";

    // Their parent moved: every cell under it, and nothing else, is filed again.
    ball.transform().SetWorldPosition({4.5f, 0, 5.5f});
    // The ball is moved and stepped before the next count is taken, so its move cannot be mixed up
    // with the field's.
    Steps(world, 1);
    const auto beforeField = physics.staticRefiles();
    field.transform().SetWorldPosition({0, 0, 1});
    Steps(world, 1);
    // One for each child of the field, Cell7 included; the floor is not under the field and is not
    // filed again. The cells now end at z = 20.25, well inside the floor's 30, so there is no new
    // build.
    EXPECT_EQ(physics.staticRefiles(), beforeField + 400);
    EXPECT_EQ(physics.staticGridBuilds(), 1u);
    ASSERT_EQ(physics.OverlapSphere({4.0f, 0, 5.0f}, 0.1f, found), 1u);
    EXPECT_EQ(found[0]->sceneObject().name(), "Cell84");
}

TEST(PhysicsStaticGrid, AStaticReparentedUnderABodyMovesWithIt) {
    World world;
    Log log;
    auto& cell = Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true, &log));
    auto& carrier = Spawned(world, AddBall(world, "Carrier", {5, 0, 0}, 0.1f, true, false));
    Spawned(world, AddBox(world, "Far", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, true, &log));
    Physics& physics = Physics::Of(world);
    Steps(world, 2);
    ASSERT_EQ(physics.staticColliderCount(), 2u);
    // With false the cell keeps its local position (0, 0, 0), so in the world it jumps to the
    // carrier at x = 5.
    cell.transform().SetParent(&carrier.transform(), false);
    Steps(world, 1);
    EXPECT_EQ(physics.staticColliderCount(), 1u) << "under a body it moves with the body";
    EXPECT_EQ(physics.movingColliderCount(), 2u);
    // The step before this one already reported the entries, so only Stay is left. Cell and
    // Carrier overlap too but make no pair, since both now belong to the same body.
    EXPECT_EQ(StepLog(world, log), (Log{"Stay:Cell/Far", "Stay:Far/Cell", "Stay:Far/Carrier"}));
}

// Colliders of a body that pairs as statics: filed in a grid of their own that follows every move,
// pairing only with colliders of other bodies, as a static collider would.
TEST(PhysicsTrackedBodies, PairLikeStaticsAndNeverDisturbTheStaticGrid) {
    World world;
    Log log;
    Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true, &log));
    // The body is set up before the object is spawned, so the collider is filed as a tracked one
    // from its first step.
    auto makeBill = [&](const char* name, glm::vec3 at) -> SceneObject& {
        auto& o = AddBox(world, name, at, {0.5f, 0.1f, 0.25f}, true, &log);
        auto& body = o.AddComponent<Body>();
        body.kinematic = true;
        body.SetPairsAsStatic(true);
        return Spawned(world, o);
    };
    auto& bill = makeBill("Bill", {0, 0, 0});
    // Overlaps both the first bill and the cell, so the empty log below proves that these pairs
    // are skipped and not merely out of reach.
    makeBill("Other", {0.1f, 0, 0});
    auto& player = Spawned(world, AddBall(world, "Player", {3, 0, 0}, 0.3f, true, false, &log));
    Physics& physics = Physics::Of(world);
    EXPECT_EQ(StepLog(world, log), Log{}) << "neither the cell nor the other bill pairs with it";
    EXPECT_EQ(physics.trackedColliderCount(), 2u);
    EXPECT_EQ(physics.staticColliderCount(), 1u);

    // Flying to the player a little every step, as a bill does.
    Log all;
    // The bill's front edge is at 2.65 after step 8 and at 2.95 after step 9, and the player
    // begins at 2.7. They meet in step 9 and still touch in step 10, which must not report a
    // second Enter.
    for (int i = 1; i <= 10; ++i) {
        bill.transform().SetWorldPosition({0.3f * static_cast<float>(i), 0, 0});
        const Log step = StepLog(world, log);
        all.insert(all.end(), step.begin(), step.end());
    }
    EXPECT_EQ(physics_test::Count(all, "Enter:Bill/Player"), 1u);
    EXPECT_EQ(physics_test::Count(all, "Enter:Player/Bill"), 1u);
    EXPECT_EQ(physics_test::Count(all, "Enter:Bill/Cell"), 0u);
    // The bill has gone 3 m, far outside the lone static cell, yet the static grid was not built
    // again.
    EXPECT_EQ(physics.staticGridBuilds(), 1u);
    std::vector<Collider*> found;
    EXPECT_EQ(physics.OverlapSphere({3, 0, 0}, 0.05f, found), 2u) << "queries see it where it is";

    // Its body switched off: a static collider now, still pairing with the player.
    BodyOf(bill).SetEnabled(false);
    // Changing from tracked to static must not break the pair: there is no Exit and no new Enter.
    // The counts below show the collider leaving one grid for the other.
    EXPECT_EQ(StepLog(world, log), (Log{"Stay:Bill/Player", "Stay:Player/Bill"}));
    EXPECT_EQ(physics.trackedColliderCount(), 1u);
    EXPECT_EQ(physics.staticColliderCount(), 2u);
    (void)player;
}

}  // namespace
