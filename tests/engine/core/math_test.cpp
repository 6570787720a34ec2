/*
 * Compares the angle, yaw, stepping and wave helpers of engine::math with fixed expected values.
 * Two tables feed parameterised tests, so a failing row is reported as its own case, and the
 * remaining tests use literal vectors inline. Angles are in degrees. Most results are compared
 * within a tolerance, while exact landings and the zero-vector angle are compared without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Math.hpp"

namespace {

namespace m = engine::math;

struct AngleCase {
    float current;
    float target;
    float expected;
};

class CoreDeltaAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(CoreDeltaAngle, TakesTheShortWayRound) {
    const AngleCase& c = GetParam();
    EXPECT_NEAR(m::DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
}

// A half turn is a tie between both ways round and comes out as +180, whether the row goes 0 to
// 180, 180 to 0 or -90 to 90. Whole turns drop out, so 720 to 30 is 30. From -170 to 170 the raw
// difference is 340, which becomes -20.
INSTANTIATE_TEST_SUITE_P(Table, CoreDeltaAngle,
                         ::testing::Values(AngleCase{350.0f, 10.0f, 20.0f}, AngleCase{10.0f, 350.0f, -20.0f},
                                           AngleCase{0.0f, 190.0f, -170.0f}, AngleCase{0.0f, 180.0f, 180.0f},
                                           AngleCase{180.0f, 0.0f, 180.0f}, AngleCase{-90.0f, 90.0f, 180.0f},
                                           AngleCase{720.0f, 30.0f, 30.0f}, AngleCase{45.0f, 45.0f, 0.0f},
                                           AngleCase{-170.0f, 170.0f, -20.0f}));

TEST(CoreMath, YawFromDirectionMeasuresFromPlusZTowardsPlusX) {
    EXPECT_NEAR(m::YawFromDirection({0, 0, 1}), 0.0f, 1e-4f);
    EXPECT_NEAR(m::YawFromDirection({1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(m::YawFromDirection({-1, 0, 0}), -90.0f, 1e-4f);
    // Straight back can be read as 180 or -180, so the sign is left open here.
    EXPECT_NEAR(std::abs(m::YawFromDirection({0, 0, -1})), 180.0f, 1e-4f);
    EXPECT_NEAR(m::YawFromDirection({2, 0, 2}), 45.0f, 1e-4f);
    EXPECT_NEAR(m::YawFromDirection({1, 5, 0}), 90.0f, 1e-4f) << "height does not change the yaw";
    // These yaws lie strictly between -180 and 180, where a direction has just one yaw, so the
    // round trip must give back the same number.
    for (float yaw : {-135.0f, -30.0f, 0.0f, 60.0f, 170.0f}) {
        EXPECT_NEAR(m::YawFromDirection(m::DirectionFromYaw(yaw)), yaw, 1e-3f) << yaw;
    }
}

TEST(CoreMath, AngleIsUnsignedAndZeroForZeroVectors) {
    EXPECT_NEAR(m::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(m::Angle({1, 0, 0}, {-3, 0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(m::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
    EXPECT_NEAR(m::Angle({0, 1, 0}, {1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(m::Angle({2, 2, 2}, {1, 1, 1}), 0.0f, 1e-2f);
    // A zero vector has no direction. The exact comparison also rules out NaN, which would fail
    // it.
    EXPECT_EQ(m::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
}

TEST(CoreMath, StepTowardsStepsByAtMostMaxAndLandsExactly) {
    EXPECT_FLOAT_EQ(m::StepTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(m::StepTowards(10.0f, 0.0f, 3.0f), 7.0f);
    EXPECT_FLOAT_EQ(m::StepTowards(0.0f, 10.0f, 20.0f), 10.0f);
    // The distance left equals the step limit, so this step has to land on the target.
    EXPECT_FLOAT_EQ(m::StepTowards(9.5f, 10.0f, 0.5f), 10.0f);

    const glm::vec3 step = m::StepTowards(glm::vec3(0.0f), glm::vec3(10, 0, 0), 4.0f);
    EXPECT_FLOAT_EQ(step.x, 4.0f);
    EXPECT_FLOAT_EQ(step.y, 0.0f);
    // The offset is (3, 4, 0) with length 5, so a step of 2.5 goes halfway, to (2.5, 3, 1).
    const glm::vec3 diagonal = m::StepTowards(glm::vec3(1, 1, 1), glm::vec3(4, 5, 1), 2.5f);
    EXPECT_NEAR(glm::length(diagonal - glm::vec3(1, 1, 1)), 2.5f, 1e-5f);
    EXPECT_NEAR(diagonal.x, 2.5f, 1e-5f);
    EXPECT_NEAR(diagonal.y, 3.0f, 1e-5f);
    // The limit equals the whole distance of 5. The result must be the target itself, with no
    // rounding left over from scaling the offset.
    const glm::vec3 landed = m::StepTowards(glm::vec3(1, 1, 1), glm::vec3(4, 5, 1), 5.0f);
    EXPECT_EQ(landed, glm::vec3(4, 5, 1));
}

struct WaveCase {
    float t;
    float length;
    float repeat;
    float pingPong;
};

class CoreRepeatBounce : public ::testing::TestWithParam<WaveCase> {};

TEST_P(CoreRepeatBounce, EdgeValues) {
    const WaveCase& c = GetParam();
    EXPECT_NEAR(m::Repeat(c.t, c.length), c.repeat, 1e-5f) << "Repeat(" << c.t << ", " << c.length << ")";
    EXPECT_NEAR(m::Bounce(c.t, c.length), c.pingPong, 1e-5f) << "Bounce(" << c.t << ", " << c.length << ")";
}

// At t equal to length, Repeat has wrapped to 0 while Bounce is at its peak. Bounce takes two
// lengths to come back, so 4 over 3 gives 6 - 4 = 2. Below zero, -1 over 3 repeats as 2 and
// bounces as 1.
INSTANTIATE_TEST_SUITE_P(Table, CoreRepeatBounce,
                         ::testing::Values(WaveCase{0.0f, 3.0f, 0.0f, 0.0f}, WaveCase{3.0f, 3.0f, 0.0f, 3.0f},
                                           WaveCase{4.0f, 3.0f, 1.0f, 2.0f}, WaveCase{6.0f, 3.0f, 0.0f, 0.0f},
                                           WaveCase{7.5f, 3.0f, 1.5f, 1.5f}, WaveCase{-1.0f, 3.0f, 2.0f, 1.0f},
                                           WaveCase{-3.0f, 3.0f, 0.0f, 3.0f}, WaveCase{2.25f, 0.5f, 0.25f, 0.25f}));

}  // namespace
