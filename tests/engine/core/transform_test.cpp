/*
 * Tests the transform hierarchy against poses worked out by hand: composition through parents,
 * reparenting, lookup by path and Euler angles. Each hierarchy test builds its own World, sets
 * values in local or world space and reads them back, often through the other space. Yaw supplies
 * turns about +y, and ExpectNear and ExpectSameRotation compare with a tolerance because the float
 * results are not exact.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/World.hpp"

namespace {

using engine::Transform;

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// q and -q are the same rotation.
void ExpectSameRotation(glm::quat actual, glm::quat expected) {
    // For unit quaternions the dot product is the cosine of half the angle between the two
    // rotations, so equal rotations give 1 or -1. A tolerance of 1e-5 accepts a difference of
    // about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

TEST(CoreTransform, WorldPoseComposesThroughMovedTurnedScaledParents) {
    engine::World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    auto& grandchild = world.CreateObject("grandchild", &child);
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetRotation(Yaw(90));
    parent.transform().SetScale(glm::vec3(2.0f));
    child.transform().SetPosition({1, 0, 0});
    child.transform().SetRotation(Yaw(90));
    grandchild.transform().SetPosition({0, 0, 1});
    grandchild.transform().SetScale({1, 3, 1});

    // Worked by hand: a quarter turn to the right sends +x to -z and +z to +x.
    ExpectNear(child.transform().worldPosition(), {1, 2, 1});
    // From the inside out: (0,0,1) turned by the child is (1,0,0), and adding the child's position
    // gives (2,0,0). The parent scales that to (4,0,0), turns it to (0,0,-4) and moves it by
    // (1,2,3) to (1,2,-1).
    ExpectNear(grandchild.transform().worldPosition(), {1, 2, -1});
    ExpectSameRotation(grandchild.transform().worldRotation(), Yaw(180));
    ExpectNear(grandchild.transform().worldScale(), {2, 6, 2});
    ExpectNear(grandchild.transform().forward(), {0, 0, -1});

    // World setters land where asked, whatever the parents do.
    grandchild.transform().SetWorldPosition({-4, 0.5f, 7});
    // Set after the position and before either is checked, so the test also fails if turning the
    // object shifts its world position.
    grandchild.transform().SetWorldRotation(Yaw(30));
    ExpectNear(grandchild.transform().worldPosition(), {-4, 0.5f, 7});
    ExpectSameRotation(grandchild.transform().worldRotation(), Yaw(30));
    // The round trip has to undo scale, turn and move in reverse order: (3,-1,2) goes out to
    // (5,0,-3) and must come back.
    ExpectNear(parent.transform().WorldToLocal(parent.transform().LocalToWorld({3, -1, 2})), {3, -1, 2});
}

struct ReparentCase {
    const char* name;
    bool keepWorldPose;
};

class CoreSetParent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(CoreSetParent, KeepsEitherTheWorldOrTheLocalPose) {
    const bool keep = GetParam().keepWorldPose;
    engine::World world;
    auto& newParent = world.CreateObject("newParent");
    newParent.transform().SetPosition({0, 1, 0});
    newParent.transform().SetRotation(Yaw(90));
    newParent.transform().SetScale(glm::vec3(4.0f));
    auto& o = world.CreateObject("o");
    o.transform().SetPosition({3, 0, 0});
    o.transform().SetRotation(Yaw(45));
    o.transform().SetScale(glm::vec3(2.0f));

    // With keep set, the local pose is recomputed so that the world pose stays; without it, the
    // local numbers stay and the new parent moves the object.
    o.transform().SetParent(&newParent.transform(), keep);

    EXPECT_EQ(o.transform().parent(), &newParent.transform());
    ASSERT_EQ(newParent.transform().childCount(), 1u);
    EXPECT_EQ(newParent.transform().GetChild(0), &o.transform());
    if (keep) {
        ExpectNear(o.transform().worldPosition(), {3, 0, 0});
        ExpectSameRotation(o.transform().worldRotation(), Yaw(45));
        ExpectNear(o.transform().worldScale(), glm::vec3(2.0f));
        // A world scale of 2 under a parent scaled by 4 needs a local scale of 2 / 4 = 0.5.
        ExpectNear(o.transform().scale(), glm::vec3(0.5f));
    } else {
        ExpectNear(o.transform().position(), {3, 0, 0});
        // The untouched local (3,0,0) is scaled by 4 to (12,0,0), turned to (0,0,-12) and raised
        // by the parent's y of 1. The yaws add up to 45 + 90 = 135 and the scales multiply to 8.
        ExpectNear(o.transform().worldPosition(), {0, 1, -12});
        ExpectSameRotation(o.transform().worldRotation(), Yaw(135));
        ExpectNear(o.transform().worldScale(), glm::vec3(8.0f));
    }

    // Back to the root keeping the world pose: local now equals world.
    const glm::vec3 before = o.transform().worldPosition();
    // Runs in both cases, starting from (3,0,0) or (0,1,-12), and must also take the object off
    // the old parent's child list.
    o.transform().SetParent(nullptr, true);
    EXPECT_EQ(o.transform().parent(), nullptr);
    EXPECT_EQ(newParent.transform().childCount(), 0u);
    ExpectNear(o.transform().position(), before);
}

// The last argument turns each row's name into part of the test name, so the names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, CoreSetParent,
                         ::testing::Values(ReparentCase{"KeepWorldPose", true}, ReparentCase{"KeepLocalPose", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreTransform, FindFollowsAPathOfChildNames) {
    engine::World world;
    auto& body = world.CreateObject("body");
    // A same-named decoy first, without the rest of the path.
    auto& decoy = world.CreateObject("arm", &body);
    auto& arm = world.CreateObject("arm", &body);
    auto& hand = world.CreateObject("hand", &arm);
    auto& finger = world.CreateObject("finger", &hand);
    const Transform& t = body.transform();

    // The first "arm" has no "hand", so the search must go on to the next child of that name
    // instead of giving up at the first match.
    EXPECT_EQ(t.Find("arm/hand/finger"), &finger.transform());
    EXPECT_EQ(t.Find("arm/hand"), &hand.transform());
    EXPECT_EQ(t.Find("arm"), &decoy.transform());
    EXPECT_EQ(t.Find("hand"), nullptr) << "only direct children match a bare name";
    EXPECT_EQ(t.Find("arm/foot"), nullptr);
    EXPECT_EQ(t.Find("leg/hand"), nullptr);
    EXPECT_TRUE(finger.transform().IsChildOf(body.transform()));
    EXPECT_EQ(&finger.transform().root(), &body.transform());
}

class CoreEuler : public ::testing::TestWithParam<glm::vec3> {};

TEST_P(CoreEuler, AnglesSetAreAnglesRead) {
    const glm::vec3 degrees = GetParam();
    engine::World world;
    auto& parent = world.CreateObject("parent");
    // The turned parent makes local and world angles differ, so a setter or getter working in the
    // wrong space is caught.
    parent.transform().SetRotation(Yaw(30));
    auto& o = world.CreateObject("o", &parent);

    o.transform().SetWorldAngles(degrees);
    const glm::vec3 inWorld = o.transform().worldAngles();
    o.transform().SetAngles(degrees);
    const glm::vec3 local = o.transform().angles();

    for (int axis = 0; axis < 3; ++axis) {
        // Compared as the shortest turn between the two angles, because -30 put in comes back as
        // 330.
        EXPECT_NEAR(engine::math::DeltaAngle(inWorld[axis], degrees[axis]), 0.0f, 1e-2f) << "world axis " << axis;
        EXPECT_NEAR(engine::math::DeltaAngle(local[axis], degrees[axis]), 0.0f, 1e-2f) << "local axis " << axis;
        EXPECT_GE(inWorld[axis], 0.0f);
        EXPECT_LT(inWorld[axis], 360.0f);
    }
}

// The x angles all stay within 90 degrees of level (350 counts as -10). Beyond that the same
// rotation can be read back as another triple of angles.
INSTANTIATE_TEST_SUITE_P(Table, CoreEuler,
                         ::testing::Values(glm::vec3(0, 0, 0), glm::vec3(10, 20, 30), glm::vec3(0, 90, 0),
                                           glm::vec3(350, 200, 15), glm::vec3(45, 0, 270), glm::vec3(-30, -60, -10),
                                           glm::vec3(80, 300, 120)));

TEST(CoreTransform, AnglesApplyRollThenPitchThenYaw) {
    // Yaw turns +z towards +x; positive pitch tips the nose down.
    ExpectNear(engine::QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(engine::QuatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // Roll first moves +x up to +y, which the yaw then leaves alone; the other order would not.
    ExpectNear(engine::QuatFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Pitch before yaw: the nose is lowered, then the lowered nose is turned.
    ExpectNear(engine::QuatFromEuler({45, 90, 0}) * glm::vec3(0, 0, 1), {std::sqrt(0.5f), -std::sqrt(0.5f), 0.0f});
}

}  // namespace
