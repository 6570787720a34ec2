/*
 * Checks the pure steering maths, from a finger drag to a direction, a camera-relative heading,
 * the nearest equivalent goal angle, a damped turn towards it and finally a velocity. Angles are
 * in degrees, with 0 along +z and 90 along +x.
 */
#include "game/player/PlayerMotion.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace game::motion;

namespace {

TEST(PlayerMotionTest, TheDragDirectionIsNormalisedAndTinyDragsGiveNone) {
    // A (3, 4) drag has length 5, giving 0.6 and 0.8; screen y becomes world z. Near-zero drags
    // give the zero vector, which avoids dividing by almost nothing.
    EXPECT_EQ(DragDirection({3, 4}), glm::vec3(0.6f, 0, 0.8f));
    EXPECT_EQ(DragDirection({300, 400}), glm::vec3(0.6f, 0, 0.8f)) << "length does not matter";
    EXPECT_EQ(DragDirection({0.000001f, 0}), glm::vec3(0.0f));
    EXPECT_EQ(DragDirection({0, 0}), glm::vec3(0.0f));
}

TEST(PlayerMotionTest, HeadingsAreRelativeToTheCameraYaw) {
    struct Case {
        glm::vec2 drag;
        float cameraYaw, heading;
    };
    // The camera yaw is added to the drag's own angle: a drag to the right is 90, and with the
    // camera at -45 it becomes 45.
    const Case cases[] = {
        {{0, 1}, 0.0f, 0.0f},    {{1, 0}, 0.0f, 90.0f},   {{0, 1}, 90.0f, 90.0f},
        {{-1, 0}, 0.0f, -90.0f}, {{0, -1}, 0.0f, 180.0f}, {{1, 0}, -45.0f, 45.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TargetHeading(DragDirection(c.drag), c.cameraYaw), c.heading, 1e-4f) << c.drag.x << "," << c.drag.y;
}

TEST(PlayerMotionTest, TheShortestTurnGoesTheShortWayRound) {
    struct Case {
        float current, target, goal;
    };
    // The goal is the target moved by whole turns to lie within half a turn of the current angle,
    // and may leave 0 to 360. From 350 to 10 the difference of -340 becomes +20, hence 370. An
    // exact half turn goes upwards.
    const Case cases[] = {
        {350.0f, 10.0f, 370.0f}, {10.0f, 350.0f, -10.0f}, {0.0f, 180.0f, 180.0f},
        {0.0f, 181.0f, -179.0f}, {720.0f, 90.0f, 810.0f}, {-90.0f, 90.0f, 90.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ShortestGoal(c.current, c.target), c.goal, 1e-3f) << c.current << "->" << c.target;
}

TEST(PlayerMotionTest, TheDampedTurnApproachesWithoutOvershoot) {
    float velocity = 0.0f;
    float heading = 0.0f;
    const float goal = 90.0f;
    float previous = heading;
    // Seventy steps of 1/70 s make one second, ten smoothing times. The velocity has to be carried
    // from step to step.
    for (int i = 0; i < 70; ++i) {
        heading = SmoothTurn(heading, goal, velocity, 0.1f, 1.0f / 70);
        EXPECT_GE(heading, previous);
        EXPECT_LE(heading, goal);
        previous = heading;
    }
    EXPECT_NEAR(heading, goal, 1e-3f);
    // One step at 1/70 s with smoothing time 0.1 from rest, worked by hand.
    float v = 0.0f;
    // Omega is 2 / 0.1 = 20 and x is about 0.286, so k is about 0.752. The first step therefore
    // ends near 3.02 degrees with a velocity near 387.
    float omega = 20.0f, x = omega / 70.0f;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float c = -90.0f, temp = (omega * c) / 70.0f;
    EXPECT_NEAR(SmoothTurn(0.0f, 90.0f, v, 0.1f, 1.0f / 70), 90.0f + (c + temp) * k, 1e-4f);
    EXPECT_NEAR(v, (-omega * temp) * k, 1e-3f);
}

TEST(PlayerMotionTest, RunningVelocityHasTheSpeedAlongTheHeading) {
    glm::vec3 v = RunVelocity(90.0f, 4.0f);
    EXPECT_NEAR(v.x, 4.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(RunVelocity(33.0f, 4.0f)), 4.0f, 1e-5f);
}

}  // namespace
