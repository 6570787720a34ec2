/*
 * Checks the pull that draws an object to a target, with a step that grows by 0.1 a frame whatever
 * the frame's length. The fixture spawns a follower and a target; each test starts a follow, runs
 * frames and compares the distance covered with the running sum of the steps. The speed lives in
 * the follower, so it carries over from one follow to the next.
 */
#include "game/economy/ProductFollowTarget.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/testkit/TestKit.hpp"

namespace {

using game::ProductFollowTarget;

class ProductFollowTargetTest : public ::testing::Test {
protected:
    ProductFollowTargetTest() {
        engine::SceneObject& o = t.world.CreateObject("Bill");
        // Lying flat, as bills do: the pull must still head straight for the target.
        o.transform().SetWorldRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        follower = &o.AddComponent<ProductFollowTarget>();
        target = &MakeTarget("Target", {0.6f, 0.0f, 0.8f});
        t.world.Spawn(o);
    }
    engine::Transform& MakeTarget(const char* name, glm::vec3 at) {
        engine::SceneObject& o = t.world.CreateObject(name);
        o.transform().SetWorldPosition(at);
        t.world.Spawn(o);
        return o.transform();
    }
    glm::vec3 Position() const { return follower->transform().worldPosition(); }

    testkit::TestWorld t;
    ProductFollowTarget* follower = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(ProductFollowTargetTest, SpeedsUpATenthAFrameTakesTheRestAndStopsOnTheNextFrame) {
    follower->StartFollow(target);
    // The follower starts at the origin and the target is at (0.6, 0, 0.8), a distance of exactly
    // 1, which the steps 0.1 + 0.2 + 0.3 + 0.4 use up.
    const glm::vec3 toward = glm::normalize(target->worldPosition());
    const float steps[] = {0.1f, 0.2f, 0.3f, 0.4f};
    float travelled = 0.0f;
    for (float step : steps) {
        // Long frames: the step is per frame, not per second.
        t.Frame(0.25f);
        travelled += step;
        EXPECT_NEAR(glm::length(Position() - toward * travelled), 0.0f, 1e-5f) << "after " << travelled;
        EXPECT_TRUE(follower->isFollowingTarget) << "still 0.2 or more away before the move";
    }
    const glm::vec3 landed = Position();
    // The fourth step landed on the target but left the flag set; this frame finds no distance
    // left, clears the flag and moves nothing.
    t.Frame(0.25f);
    EXPECT_FALSE(follower->isFollowingTarget);
    EXPECT_NEAR(glm::length(Position() - landed), 0.0f, 1e-5f);
    t.Frames(3);
    EXPECT_NEAR(glm::length(Position() - landed), 0.0f, 1e-5f) << "nothing moves once arrived";
}

TEST_F(ProductFollowTargetTest, ANewFollowKeepsTheSpeedItHad) {
    follower->StartFollow(target);
    t.Frames(2);
    ASSERT_NEAR(follower->speed, 0.2f, 1e-6f);
    engine::Transform& other = MakeTarget("Other", {0.0f, 5.0f, 0.0f});
    const glm::vec3 before = Position();
    follower->StartFollow(&other);
    t.Frames(1);
    EXPECT_EQ(follower->target, &other);
    // Two frames brought the speed to 0.2, so the first step toward the new target is 0.3. A reset
    // speed would give 0.1.
    EXPECT_NEAR(glm::length(Position() - before), 0.3f, 1e-5f);
    EXPECT_GT(Position().y, before.y);
}

TEST_F(ProductFollowTargetTest, StartingOnTheTargetStaysPutAndStops) {
    engine::Transform& here = MakeTarget("Here", Position());
    follower->StartFollow(&here);
    t.Frames(1);
    EXPECT_FALSE(follower->isFollowingTarget);
    EXPECT_EQ(Position(), here.worldPosition()) << "a zero distance gives no direction, not a NaN";
}

}  // namespace
