/*
 * Checks Helper's timed routines and its plain math. A routine runs on a component, so the fixture
 * puts a host into a test world, starts routines on it and moves time on in seconds or single
 * frames. StartRoutine already runs a routine up to its first wait, which is why several tests
 * check a result before a frame has passed. The math tests compare return values with results
 * worked out by hand, or two ways of computing the same point with each other.
 */
#include "game/util/Helper.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "engine/anim/AnimatorBuilder.hpp"
#include "engine/view/Camera.hpp"
#include "tests/testkit/TestKit.hpp"

using game::Helper;

namespace {

// Adds nothing of its own; it only gives the tests a component to start routines on.
struct Host : engine::Component {};

class HelperRoutineTest : public ::testing::Test {
protected:
    // Only the host is spawned here. The target is created but left unspawned, and a test that
    // needs it in the running world spawns it after adding components.
    HelperRoutineTest() {
        engine::SceneObject& o = t.world.CreateObject("Host");
        host = &o.AddComponent<Host>();
        t.world.Spawn(o);
        target = &t.world.CreateObject("Target");
    }
    testkit::TestWorld t;
    Host* host = nullptr;
    engine::SceneObject* target = nullptr;
};

TEST_F(HelperRoutineTest, MoveWithNoTimePlacesAtOnceAndEnds) {
    // With no duration the whole move happens inside StartRoutine, so the routine has ended before
    // a frame runs.
    auto h = host->StartRoutine(Helper::IEMove(target, {1, 2, 3}, 0.0f));
    EXPECT_EQ(target->transform().worldPosition(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST_F(HelperRoutineTest, MoveInterpolatesAndEndsExactlyOnTheGoal) {
    target->transform().SetWorldPosition({0, 0, 0});
    host->StartRoutine(Helper::IEMove(target, {10, 0, 0}, 1.0f));
    // Half of the one second puts x near 5. The tolerance of 0.2 equals 0.02 s of travel at 10
    // units a second, which leaves room for frame steps.
    t.Seconds(0.5);
    EXPECT_NEAR(target->transform().worldPosition().x, 5.0f, 0.2f);
    // Now 1.1 s in, past the end, where the position must be the goal exactly and not the last
    // interpolated value.
    t.Seconds(0.6);
    EXPECT_EQ(target->transform().worldPosition(), glm::vec3(10, 0, 0));
}

TEST_F(HelperRoutineTest, MoveRotateAndScaleEndOnTheirGoals) {
    glm::quat goal = engine::QuatFromEuler({0, 90, 0});
    host->StartRoutine(Helper::IEMoveRotate(target, {0, 0, 5}, goal, 0.3f));
    // Runs beside the move on the same target; the two don't clash because one writes position and
    // rotation and the other only scale.
    host->StartRoutine(Helper::IEScale(target, glm::vec3(2), glm::vec3(4), 0.3f));
    EXPECT_EQ(target->transform().scale(), glm::vec3(2)) << "the scale jumps to from at once";
    t.Seconds(0.4);
    EXPECT_EQ(target->transform().worldPosition(), glm::vec3(0, 0, 5));
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(target->transform().worldRotation(), goal)), 1.0f, 1e-5f);
    EXPECT_EQ(target->transform().scale(), glm::vec3(4));
}

TEST_F(HelperRoutineTest, FadeOutGoesFromOpaqueWhiteToTransparentBlack) {
    auto& image = target->AddComponent<engine::Image>();
    // A colour that is neither end of the fade, to show that the fade doesn't start from what the
    // image had.
    image.color = {0.3f, 0.3f, 0.3f, 0.3f};
    host->StartRoutine(Helper::IEFade(&image, true, 0.5f));
    EXPECT_EQ(image.color, glm::vec4(1.0f)) << "the start colour is set at once";
    t.Seconds(0.6);
    EXPECT_EQ(image.color, glm::vec4(0.0f));
    auto& sprite = target->AddComponent<engine::SpriteRenderer>();
    host->StartRoutine(Helper::IEFade(&sprite, false, 0.0f));
    EXPECT_EQ(sprite.color, glm::vec4(1.0f));
}

TEST_F(HelperRoutineTest, IncrementTextValueEndsOnTheGoalWhateverTheFrameTimes) {
    auto& label = target->AddComponent<engine::Text>();
    host->StartRoutine(Helper::IEIncrementTextValue(&label, 0.0f, 100.0f, 1.0f));
    EXPECT_EQ(label.text, "0");
    // The first five frames add up to 0.813 s and the sixth takes it to 1.313 s. The last step
    // overshoots the one second by far, so the value must be held at 100.
    for (float dt : {0.013f, 0.3f, 0.07f, 0.41f, 0.02f, 0.5f}) t.Frame(dt);
    EXPECT_EQ(label.text, "100");
}

TEST_F(HelperRoutineTest, DelayedActionsActOnceAfterTheirDelay) {
    auto& animator = target->AddComponent<engine::Animator>();
    engine::AnimatorControllerBuilder b("Params");
    b.Bool("on").Int("count").Float("speed").State("Idle");
    animator.controller = b.Build();
    t.world.Spawn(*target);
    host->StartRoutine(Helper::SetBoolAnimator(&animator, "on", true, 0.2f));
    host->StartRoutine(Helper::SetIntAnimator(&animator, "count", 3, 0.2f));
    host->StartRoutine(Helper::SetFloatAnimator(&animator, "speed", 1.5f, 0.2f));
    host->StartRoutine(Helper::IEChangeActiveState(target, false, 0.2f));
    // The checks fall at 0.1 s and 0.25 s, on either side of the 0.2 s delay.
    t.Seconds(0.1);
    EXPECT_FALSE(animator.GetBool("on"));
    EXPECT_TRUE(target->activeOwn());
    t.Seconds(0.15);
    EXPECT_TRUE(animator.GetBool("on"));
    EXPECT_EQ(animator.GetInteger("count"), 3);
    EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 1.5f);
    EXPECT_FALSE(target->activeOwn());
}

// The first letter replaces the old text at once and the others follow 0.1 s apart, so 0.15 s
// shows two letters and 0.65 s all three.
TEST_F(HelperRoutineTest, TextWriterTypesOneLetterAtATime) {
    auto& label = target->AddComponent<engine::Text>();
    label.text = "old";
    host->StartRoutine(Helper::IETextWriter(&label, "Hey", 0.1f));
    EXPECT_EQ(label.text, "H");
    t.Seconds(0.15);
    EXPECT_EQ(label.text, "He");
    t.Seconds(0.5);
    EXPECT_EQ(label.text, "Hey");
}

TEST_F(HelperRoutineTest, CameraVibrateShakesWithinRangeAndStaysShaken) {
    engine::SceneObject& cam = t.world.CreateObject("Camera");
    // CameraVibrate is given no camera, so the test supplies one under the main camera tag.
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({1, 2, 3});
    t.world.Spawn(cam);
    auto h = host->StartRoutine(Helper::CameraVibrate());
    t.Seconds(0.5);
    EXPECT_FALSE(host->IsRoutineRunning(h));
    glm::vec3 p = cam.transform().position();
    // The shakes must not add up: even after the last one, x and y are within 0.2 of where they
    // began. z is left alone, and the camera is not put back.
    EXPECT_LE(std::abs(p.x - 1.0f), 0.2f);
    EXPECT_LE(std::abs(p.y - 2.0f), 0.2f);
    EXPECT_EQ(p.z, 3.0f);
    EXPECT_NE(p, glm::vec3(1, 2, 3));
}

TEST_F(HelperRoutineTest, CameraVibrateShakesSevenTimes) {
    engine::SceneObject& cam = t.world.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({1, 2, 3});
    t.world.Spawn(cam);
    // Frames longer than the 0.02 s pause: one shake as it starts, then one a frame.
    glm::vec3 last = cam.transform().position();
    int shakes = 0;
    // Compares positions between calls, so two shakes within one frame would count as one. Frames
    // of 0.05 s against a pause of 0.02 s keep it to one a frame.
    auto count = [&] {
        if (cam.transform().position() != last) ++shakes;
        last = cam.transform().position();
    };
    auto h = host->StartRoutine(Helper::CameraVibrate());
    count();
    // One shake comes at the start and six in these frames; the remaining frames show that no
    // eighth follows.
    for (int i = 0; i < 12; ++i) {
        t.Frame(0.05f);
        count();
    }
    EXPECT_FALSE(host->IsRoutineRunning(h));
    EXPECT_EQ(shakes, 7);
}

// The routine belongs to the host, which lives on, so it has to notice the lost target itself. At
// 0.2 s the one-second move could not have ended by running out.
TEST_F(HelperRoutineTest, ATargetDestroyedMidwayEndsTheTransition) {
    auto h = host->StartRoutine(Helper::IEMove(target, {10, 0, 0}, 1.0f));
    t.world.Destroy(*target);
    t.Seconds(0.2);
    EXPECT_FALSE(host->IsRoutineRunning(h));
}

TEST(HelperMathTest, Vectors) {
    // The flags pick the axes that receive the two values in order, so x and z turn (1, 2) into
    // (1, 0, 2). A single flag matches no pair and gives zero.
    EXPECT_EQ(Helper::GetVector3FromVector2({1, 2}, true, true, false), glm::vec3(1, 2, 0));
    EXPECT_EQ(Helper::GetVector3FromVector2({1, 2}, true, false, true), glm::vec3(1, 0, 2));
    EXPECT_EQ(Helper::GetVector3FromVector2({1, 2}, false, true, true), glm::vec3(0, 1, 2));
    EXPECT_EQ(Helper::GetVector3FromVector2({1, 2}, true, true, true), glm::vec3(1, 2, 0)) << "first match wins";
    EXPECT_EQ(Helper::GetVector3FromVector2({1, 2}, false, false, true), glm::vec3(0));
    // This one returns a fraction, (15 - 10) / (20 - 10) = 0.5, while GetPercent scales to 100.
    EXPECT_FLOAT_EQ(Helper::GetPercentFromRange(15, 10, 20), 0.5f);
    EXPECT_FLOAT_EQ(Helper::GetPercent(3, 4), 75.0f);
    // The normal is the cross product of the edges from the first point, (2, 0, 0) and (0, 0, 3),
    // and is not scaled to unit length. Swapping the last two points would flip its sign.
    EXPECT_EQ(Helper::GetSurfaceNormal({0, 0, 0}, {2, 0, 0}, {0, 0, 3}), glm::vec3(0, -6, 0));
    EXPECT_NEAR(Helper::AngleDifferenceBetweenTwoVectors({1, 0, 1}, {0, 0, 2}, {2, 0, 1}), 90.0f, 1e-3f);
    EXPECT_EQ(Helper::AngleDifferenceBetweenTwoVectors({0, 0, 0}, {0, 0, 3}, {0, 0, 7}), 0.0f)
        << "parallel vectors give 0, never NaN";
}

// Bits count from 0, so 12, binary 1100, gives 2. Zero has no set bit and returns INT_MIN, which
// can't be mistaken for a position.
TEST(HelperMathTest, RightmostSetBit) {
    struct Case {
        int n, bit;
    };
    const Case cases[] = {{12, 2}, {1, 0}, {8, 3}, {-4, 2}, {INT_MIN, 31}, {0, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(Helper::GetRightmostSetBit(c.n), c.bit) << c.n;
}

// The upper bound is excluded, so 3 to 8 offers five numbers. With 5 already listed, four calls
// use up 3, 4, 6 and 7, each call adding its result to the list. A fifth call has nothing left to
// return and must throw.
TEST(HelperMathTest, NonRepeatedNumbersFillTheRangeThenFailClearly) {
    testkit::TestWorld t;
    std::vector<int> list = {5};
    for (int i = 0; i < 4; ++i) {
        int v = Helper::GetNonRepeatedNumber(list, 3, 8);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 8);
    }
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_THROW(Helper::GetNonRepeatedNumber(list, 3, 8), std::invalid_argument);
    std::vector<int> empty;
    EXPECT_THROW(Helper::GetNonRepeatedNumber(empty, 4, 4), std::invalid_argument) << "an empty range";
}

// The parameter runs up to 1 and back down with a period of 2: 1.5 gives 0.5, 2.25 gives 0.25 and
// -0.5 gives 0.5. The curves fold it the same way, so values past 1 travel back along the curve.
TEST(HelperMathTest, CurvesFoldTByBounce) {
    struct Case {
        float t, u;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f},  {1.0f, 1.0f},  {1.5f, 0.5f},
                          {2.0f, 0.0f}, {-0.5f, 0.5f}, {2.25f, 0.25f}};
    for (const auto& c : cases) EXPECT_NEAR(Helper::BounceUnit(c.t), c.u, 1e-6f) << c.t;
    glm::vec3 p0(0, 0, 0), p1(1, 2, 0), p2(4, 0, 0), p3(5, 5, 5);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f, 1.5f}) {
        EXPECT_NEAR(glm::distance(Helper::QuadraticBezierPoint(p0, p1, p2, t),
                                  Helper::QuadraticBezierPointCasteljau(p0, p1, p2, t)),
                    0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(Helper::CubicBezierPoint(p0, p1, p2, p3, t),
                                  Helper::CubicBezierPointCasteljau(p0, p1, p2, p3, t)),
                    0.0f, 1e-5f);
    }
    EXPECT_EQ(Helper::QuadraticBezierPoint(p0, p1, p2, 1.5f), Helper::QuadraticBezierPoint(p0, p1, p2, 0.5f));
    // At the middle the weights are 0.25, 0.5 and 0.25, so x is 0.5 * 1 + 0.25 * 4 = 1.5 and y is
    // 0.5 * 2 = 1.
    EXPECT_NEAR(glm::distance(Helper::QuadraticBezierPoint(p0, p1, p2, 0.5f), glm::vec3(1.5f, 1.0f, 0.0f)), 0.0f, 1e-5f);
}

TEST(HelperMathTest, EllipsePointsGoRoundAndRepeatTheFirst) {
    Helper helper;
    // Four steps give five points, the last repeating the first so that a line drawn through them
    // closes. Unturned, the ellipse lies flat at the centre's height of 5, with radius 2 along x
    // and 1 along z.
    auto points = helper.CreateEllipse({2, 1}, {0, 5, 0}, 0.0f, 4);
    const glm::vec3 expected[] = {{2, 5, 0}, {0, 5, 1}, {-2, 5, 0}, {0, 5, -1}, {2, 5, 0}};
    ASSERT_EQ(points.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(glm::distance(points[i], expected[i]), 0.0f, 1e-5f) << i;
    auto turned = helper.CreateEllipse({2, 1}, {0, 0, 0}, 90.0f, 4);
    // The turn is about the z axis, so it lifts the first point from (2, 0, 0) to (0, 2, 0)
    // instead of spinning it within the flat plane.
    EXPECT_NEAR(glm::distance(turned[0], glm::vec3(0, 2, 0)), 0.0f, 1e-5f) << "a quarter turn about forward";
}

}  // namespace
