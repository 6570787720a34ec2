/*
 * Checks when a trigger pair between two colliders begins, goes on and ends, and which objects
 * hear of it. The tests build a small scene with AddBox and AddBall, run physics step by step, and
 * compare the shared log with the expected entries, in most places including their order. Scene
 * changes are made between two steps or, in the dispatch tests, from inside a callback, and the
 * next steps show their effect. StepLog clears the log before it runs its step, so its result
 * covers that step alone, while Steps lets entries pile up for Count. Spawn order matters, because
 * the expected order of entries follows it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestKit.hpp"

namespace {

using engine::Collider;
using engine::Physics;
using engine::SceneObject;
using engine::World;
using physics_test::AddBall;
using physics_test::AddBox;
using physics_test::ColliderOf;
using physics_test::Count;
using physics_test::Log;
using physics_test::Spawned;
using physics_test::StepLog;
using physics_test::TriggerRecorder;

TEST(TriggerEvents, EnterOnTheFirstStepStayFromTheNextExitOnceApart) {
    World world;
    Log log;
    Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, &log));
    auto& ball = Spawned(world, AddBall(world, "Ball", {0, 0, 0}, 0.25f, true, false, &log));

    // Both sides hear each event; the cell, enabled first, hears it first.
    EXPECT_EQ(StepLog(world, log), (Log{"Enter:Cell/Ball", "Enter:Ball/Cell"}));
    EXPECT_EQ(StepLog(world, log), (Log{"Stay:Cell/Ball", "Stay:Ball/Cell"}));
    EXPECT_EQ(StepLog(world, log), (Log{"Stay:Cell/Ball", "Stay:Ball/Cell"}));
    // The cell ends at x = 0.5 and the ball, with radius 0.25, now begins at 2.75, so the next
    // step finds them apart and tells each side once.
    ball.transform().SetWorldPosition({3, 0, 0});
    EXPECT_EQ(StepLog(world, log), (Log{"Exit:Cell/Ball", "Exit:Ball/Cell"}));
    EXPECT_EQ(StepLog(world, log), Log{});
    // An ended pair must also leave the physics world's own count, not just fall silent.
    EXPECT_EQ(Physics::Of(world).triggerPairCount(), 0u);
}

// Counts the steps the world runs, to compare with the callbacks.
struct StepCounter : engine::Component {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

// The ball reaches x = 0.55, a little past the cell's face at 0.5, and overlaps it for the whole
// run. If the world runs N steps, the first logs Enter and the other N - 1 log Stay, which is
// where the counter's minus one comes from.
TEST(TriggerEvents, OverFramesOfAnyLengthThereIsOneEnterAndAStayOnEveryLaterStep) {
    World world;
    Log log;
    Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, &log));
    auto& ball = Spawned(world, AddBall(world, "Ball", {0.3f, 0, 0}, 0.25f, true, true, &log));
    auto& counter = ball.AddComponent<StepCounter>();

    // A frame of 1/70 s is about 0.0143 s, shorter than the kit's step of 0.02 s, so some frames
    // run no step and must log nothing. The 70 frames add up to one second, about 50 steps; the
    // check for more than 40 keeps the counts below from passing on a nearly idle run.
    for (int i = 0; i < 70; ++i) world.Frame(1.0f / 70);
    ASSERT_GT(counter.steps, 40);
    EXPECT_EQ(Count(log, "Enter:Ball/Cell"), 1u);
    EXPECT_EQ(Count(log, "Stay:Ball/Cell"), static_cast<std::size_t>(counter.steps - 1));
    EXPECT_EQ(Count(log, "Stay:Cell/Ball"), static_cast<std::size_t>(counter.steps - 1));
    EXPECT_EQ(Count(log, "Exit:Ball/Cell"), 0u);
}

// The cells sit side by side and cover x from -0.5 to 0.5, 0.5 to 1.5 and 1.5 to 2.5. They get no
// log, so only the ball's side of each pair is recorded.
TEST(TriggerEvents, ExitsGoOutBeforeEntersBeforeStaysInAFixedPairOrder) {
    World world;
    Log log;
    for (int i = 0; i < 3; ++i)
        Spawned(world, AddBox(world, "Cell" + std::to_string(i), {static_cast<float>(i), 0, 0}, {1, 1, 1}, true));
    auto& ball = Spawned(world, AddBall(world, "Ball", {0.5f, 0, 0}, 0.25f, true, false, &log));
    EXPECT_EQ(StepLog(world, log), (Log{"Enter:Ball/Cell0", "Enter:Ball/Cell1"}));

    // The ball moves from 0.25..0.75 to 1.25..1.75: it leaves Cell0, keeps Cell1 and reaches
    // Cell2. One step then holds all three kinds of event, and Cell2's Enter comes before Cell1's
    // Stay although Cell1 was spawned first.
    ball.transform().SetWorldPosition({1.5f, 0, 0});
    EXPECT_EQ(StepLog(world, log), (Log{"Exit:Ball/Cell0", "Enter:Ball/Cell2", "Stay:Ball/Cell1"}));
}

// One way for an overlapping pair to end. The action gets the object named by departing, and the
// outer list of afterwards holds one log per step, so a case with two inner lists expects the pair
// to end only at the second step.
struct EndCase {
    const char* name;
    const char* departing;  // "Cell" or "Ball"
    std::function<void(World&, SceneObject&)> end;
    std::vector<Log> afterwards;  // what each following step logs
};
// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages, where it would otherwise dump the struct's bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class TriggerPairEnds : public ::testing::TestWithParam<EndCase> {};

// Starts each case from a pair that has already logged its Enter, so whatever follows comes from
// the action alone. After the listed steps one more must stay silent, which catches an Exit that
// is sent twice.
TEST_P(TriggerPairEnds, TheSideStillThereHearsExitAtTheNextStep) {
    const EndCase& c = GetParam();
    World world;
    Log log;
    auto& cell = Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, &log));
    auto& ball = Spawned(world, AddBall(world, "Ball", {0, 0, 0}, 0.25f, true, false, &log));
    ASSERT_EQ(StepLog(world, log), (Log{"Enter:Cell/Ball", "Enter:Ball/Cell"}));

    // The action may destroy the object it is given, so neither cell nor ball may be used after
    // this call.
    c.end(world, std::string(c.departing) == "Cell" ? cell : ball);
    for (std::size_t i = 0; i < c.afterwards.size(); ++i)
        EXPECT_EQ(StepLog(world, log), c.afterwards[i]) << c.name << ", step " << i + 1;
    EXPECT_EQ(StepLog(world, log), Log{}) << c.name;
    EXPECT_EQ(Physics::Of(world).triggerPairCount(), 0u);
}

// In most cases only the side that is left hears the Exit, since the departing one can no longer
// receive it. The last case differs: disabling the body leaves both colliders enabled, so both
// hear it. The case names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairEnds,
    ::testing::Values(
        EndCase{"CellColliderDisabled",
                "Cell",
                [](World&, SceneObject& o) { ColliderOf(o).SetEnabled(false); },
                {{"Exit:Ball/Cell"}}},
        EndCase{"BallColliderDisabled",
                "Ball",
                [](World&, SceneObject& o) { ColliderOf(o).SetEnabled(false); },
                {{"Exit:Cell/Ball"}}},
        EndCase{"CellDeactivated", "Cell", [](World&, SceneObject& o) { o.SwitchOn(false); }, {{"Exit:Ball/Cell"}}},
        EndCase{"BallDeactivated", "Ball", [](World&, SceneObject& o) { o.SwitchOn(false); }, {{"Exit:Cell/Ball"}}},
        // The departed collider is gone; the exit still names it.
        EndCase{"CellDestroyedAtOnce", "Cell", [](World& w, SceneObject& o) { w.DestroyImmediate(o); }, {{"Exit:Ball/Cell"}}},
        EndCase{"BallDestroyedAtOnce", "Ball", [](World& w, SceneObject& o) { w.DestroyImmediate(o); }, {{"Exit:Cell/Ball"}}},
        EndCase{"CellColliderComponentDestroyed",
                "Cell",
                [](World& w, SceneObject& o) { w.DestroyImmediate(ColliderOf(o)); },
                {{"Exit:Ball/Cell"}}},
        // Destroy waits for the end of the frame: one more step of the pair first.
        EndCase{"BallDestroyedAtTheEndOfTheFrame",
                "Ball",
                [](World& w, SceneObject& o) { w.Destroy(o); },
                {{"Stay:Cell/Ball", "Stay:Ball/Cell"}, {"Exit:Cell/Ball"}}},
        EndCase{"BallsBodyDisabledLeavesTwoStaticsThatNeverPair",
                "Ball",
                [](World&, SceneObject& o) { physics_test::BodyOf(o).SetEnabled(false); },
                {{"Exit:Cell/Ball", "Exit:Ball/Cell"}}}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST(TriggerEvents, DisabledAndEnabledAgainBetweenStepsKeepsThePair) {
    World world;
    Log log;
    auto& cell = Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, &log));
    Spawned(world, AddBall(world, "Ball", {0, 0, 0}, 0.25f, true, false, &log));
    StepLog(world, log);

    // No step runs between the two calls, so the next one finds the same overlap as the last. A
    // Stay is expected rather than an Exit and a new Enter; ending the pair right inside
    // SetEnabled would break this.
    ColliderOf(cell).SetEnabled(false);
    ColliderOf(cell).SetEnabled(true);
    EXPECT_EQ(StepLog(world, log), (Log{"Stay:Cell/Ball", "Stay:Ball/Cell"}));
}

// The wall's face is at x = -0.1 and the ball's radius is 0.25, so the ball is stopped with its
// centre at -0.35. The Pusher sets the speed of 2 again at every step, so the ball keeps pressing
// and moves on as soon as the wall gives way.
TEST(TriggerEvents, AGateWallTurnedTriggerLetsTheBodyThroughFromTheNextStep) {
    World world;
    Log log;
    auto& gate = Spawned(world, AddBox(world, "Gate", {0, 0, 0}, {0.2f, 2, 4}, false, &log));
    auto& ball = AddBall(world, "Ball", {-1, 0, 0}, 0.25f, false, false, &log);
    ball.AddComponent<physics_test::Pusher>(glm::vec3(2, 0, 0));
    Spawned(world, ball);

    // At 2 units per second a step covers 0.04, so the 0.65 from -1 to -0.35 takes about 17 steps.
    // Forty leave the ball resting against the wall for the rest.
    physics_test::Steps(world, 40);
    EXPECT_TRUE(log.empty()) << "two solids make no trigger pair";
    const float blockedAt = ball.transform().worldPosition().x;
    EXPECT_NEAR(blockedAt, -0.35f, 0.01f);

    ColliderOf(gate).isTrigger = true;
    EXPECT_EQ(StepLog(world, log), (Log{"Enter:Gate/Ball", "Enter:Ball/Gate"}));
    // A full step of 0.04 shows that the gate no longer holds the ball back in the very step that
    // logs Enter.
    EXPECT_NEAR(ball.transform().worldPosition().x, blockedAt + 0.04f, 1e-4f);
    // From about -0.31 the ball travels 30 * 0.04 = 1.2 to about 0.89. It clears the gate's far
    // side once its centre passes 0.35, so the Exit falls within these steps, and Steps keeps it
    // in the log for the count.
    physics_test::Steps(world, 30);
    EXPECT_GT(ball.transform().worldPosition().x, 0.5f);
    EXPECT_EQ(Count(log, "Exit:Ball/Gate"), 1u);
}

// The ball is solid too, so with the cell's flag off neither side is a trigger and the pair ends
// although nothing moved. Setting the flag again makes a new pair, which starts with Enter and not
// with Stay.
TEST(TriggerEvents, ATriggerTurnedSolidEndsThePairWithASolidAtTheNextStep) {
    World world;
    Log log;
    auto& cell = Spawned(world, AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, &log));
    Spawned(world, AddBall(world, "Ball", {0, 0, 0}, 0.25f, true, false, &log));
    StepLog(world, log);

    ColliderOf(cell).isTrigger = false;
    EXPECT_EQ(StepLog(world, log), (Log{"Exit:Cell/Ball", "Exit:Ball/Cell"}));
    EXPECT_EQ(StepLog(world, log), Log{});
    ColliderOf(cell).isTrigger = true;
    EXPECT_EQ(StepLog(world, log), (Log{"Enter:Cell/Ball", "Enter:Ball/Cell"}));
}

struct StaticPairCase {
    const char* name;
    bool secondIsTrigger;
};
void PrintTo(const StaticPairCase& c, std::ostream* os) { *os << c.name; }

class StaticColliders : public ::testing::TestWithParam<StaticPairCase> {};

// A covers x from -0.5 to 0.5 and B from -0.3 to 0.7, so they overlap from the start, and silence
// can only come from neither having a body. The ball is a trigger so that it pairs with B even in
// the case where B is solid.
TEST_P(StaticColliders, NeverPairWithEachOtherOnlyWithABodyThatComes) {
    World world;
    Log log;
    Spawned(world, AddBox(world, "A", {0, 0, 0}, {1, 1, 1}, true, &log));
    Spawned(world, AddBox(world, "B", {0.2f, 0, 0}, {1, 1, 1}, GetParam().secondIsTrigger, &log));
    // A body far away: the step runs, but nothing is near the cells.
    auto& ball = Spawned(world, AddBall(world, "Ball", {20, 0, 0}, 0.25f, true, true, &log));

    physics_test::Steps(world, 3);
    EXPECT_TRUE(log.empty());

    ball.transform().SetWorldPosition({0.1f, 0, 0});
    const Log entered = StepLog(world, log);
    EXPECT_EQ(Count(entered, "Enter:Ball/A"), 1u);
    EXPECT_EQ(Count(entered, "Enter:Ball/B"), 1u);
    // Each entry must name the ball; an entry between A and B would show that its arrival made the
    // two static boxes pair.
    for (const auto& e : entered) EXPECT_NE(e.find("Ball"), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticColliders,
                         ::testing::Values(StaticPairCase{"TwoTriggers", true}, StaticPairCase{"TriggerAndSolid", false}),
                         [](const ::testing::TestParamInfo<StaticPairCase>& p) { return std::string(p.param.name); });

// The cell is on layer 8 and the ball on layer 9. The two ignore fields are the layers passed to
// the matrix, and pairs says whether the cell and the ball should still meet.
struct LayerCase {
    const char* name;
    int ignoreA, ignoreB;
    bool pairs;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class TriggerLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(TriggerLayers, TheMatrixDecidesWhetherLayersPair) {
    const LayerCase& c = GetParam();
    World world;
    Log log;
    auto& cell = AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, &log);
    cell.SetLayer(8);
    Spawned(world, cell);
    auto& ball = AddBall(world, "Ball", {0, 0, 0}, 0.25f, true, false, &log);
    ball.SetLayer(9);
    Spawned(world, ball);
    Physics& physics = Physics::Of(world);
    physics.IgnoreLayerPair(c.ignoreA, c.ignoreB);
    // Asked in the opposite order to the call above, because ignoring a pair of layers must hold
    // both ways.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(c.ignoreB, c.ignoreA));

    EXPECT_EQ(StepLog(world, log).size(), c.pairs ? 2u : 0u);

    // Allowed again at run time: the pair is made at the next step.
    physics.IgnoreLayerPair(c.ignoreA, c.ignoreB, false);
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(c.ignoreA, c.ignoreB));
    // Only the number of entries is compared, since their kind depends on the case: two Enters
    // where the layers were ignored before, two Stays where the pair already existed.
    EXPECT_EQ(StepLog(world, log).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerLayers,
                         ::testing::Values(LayerCase{"Ignored", 8, 9, false},
                                           LayerCase{"IgnoredNamedTheOtherWay", 9, 8, false},
                                           LayerCase{"OtherLayersIgnored", 8, 10, true}),
                         [](const ::testing::TestParamInfo<LayerCase>& p) { return std::string(p.param.name); });

// Field and Player both are parents of an object with a collider, and both record. Only Player
// holds a Body, so only Player hears the events of its child's collider.
TEST(TriggerEvents, ReachTheObjectHoldingTheBodyButNotOtherParents) {
    World world;
    Log log;
    auto& field = world.CreateObject("Field");
    field.AddComponent<TriggerRecorder>(log, "Field");
    AddBox(world, "Cell", {0, 0, 0}, {1, 1, 1}, true, &log, &field);
    Spawned(world, field);

    auto& player = world.CreateObject("Player");
    player.AddComponent<engine::Body>().kinematic = true;
    player.AddComponent<TriggerRecorder>(log, "Player");
    auto& hand = world.CreateObject("Hand", &player);
    hand.AddComponent<engine::SphereCollider>(0.25f).isTrigger = true;
    hand.AddComponent<TriggerRecorder>(log, "Hand");
    Spawned(world, player);

    // Hand hears the event before the Player that holds its body. The cell's entry names Hand, the
    // object of the collider it touched, and not the body's object.
    EXPECT_EQ(StepLog(world, log), (Log{"Enter:Cell/Hand", "Enter:Hand/Cell", "Enter:Player/Cell"}));
    EXPECT_EQ(hand.Get<Collider>()->attachedBody(), player.Get<engine::Body>());
}

// The hand's sphere overlaps both cells, so two pairs are waiting in one step. Cell0 hears first
// and destroys the body at once; Player must then be missing from the log, while the hand still
// hears both pairs, because its collider lives on.
TEST(TriggerEvents, ABodyDestroyedDuringDispatchGetsNoMoreCallbacksThroughItsColliders) {
    World world;
    Log log;
    auto& first = Spawned(world, AddBox(world, "Cell0", {-0.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, true, &log));
    Spawned(world, AddBox(world, "Cell1", {0.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, true, &log));
    auto& player = world.CreateObject("Player");
    player.AddComponent<engine::Body>().kinematic = true;
    player.AddComponent<TriggerRecorder>(log, "Player");
    auto& hand = world.CreateObject("Hand", &player);
    hand.AddComponent<engine::SphereCollider>(0.25f).isTrigger = true;
    hand.AddComponent<TriggerRecorder>(log, "Hand");
    Spawned(world, player);
    // The action runs for each kind of event, so it runs again at Cell0's Exit, when the body is
    // already gone; the null check covers that call.
    first.Get<TriggerRecorder>()->action = [&](const std::string&, Collider&) {
        if (auto* body = player.Get<engine::Body>()) world.DestroyImmediate(*body);
    };

    EXPECT_EQ(StepLog(world, log), (Log{"Enter:Cell0/Hand", "Enter:Hand/Cell0", "Enter:Cell1/Hand", "Enter:Hand/Cell1"}));
    // Without its body the hand is one more static collider: no pair left.
    EXPECT_EQ(StepLog(world, log), (Log{"Exit:Cell0/Hand", "Exit:Hand/Cell0", "Exit:Cell1/Hand", "Exit:Hand/Cell1"}));
}

// The sensor is a trigger in the same place as the player's solid sphere, so they would pair if
// they did not share a body.
TEST(TriggerEvents, CollidersOfTheSameBodyDoNotPair) {
    World world;
    Log log;
    auto& player = AddBall(world, "Player", {0, 0, 0}, 0.5f, true, false, &log);
    auto& sensor = world.CreateObject("Sensor", &player);
    sensor.AddComponent<engine::SphereCollider>(0.5f).isTrigger = true;
    Spawned(world, player);
    physics_test::Steps(world, 2);
    EXPECT_TRUE(log.empty());
}

// A vacuum that eats the cells it touches: its callbacks change the scene while others are pending.
struct DispatchCase {
    const char* name;
    // Runs inside the vacuum's own Enter callback. The counter is shared by all calls within one
    // test, so a case can act on the first call only.
    std::function<void(World&, Collider& vacuum, Collider& other, int& calls)> onVacuumEnter;
    Log firstStep;
    Log secondStep;
};
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class TriggerDispatch : public ::testing::TestWithParam<DispatchCase> {};

// The cells reach at most x = 0.65 to either side, well inside the vacuum's radius of 1, so all
// three pairs begin in the same step. The vacuum is spawned first and so hears each pair first,
// which lets its action change what the cell and the later pairs still get.
TEST_P(TriggerDispatch, CallbacksMayChangeTheSceneWhileOthersArePending) {
    const DispatchCase& c = GetParam();
    World world;
    Log log;
    auto& vacuum = Spawned(world, AddBall(world, "Vacuum", {0, 0, 0}, 1.0f, true, true, &log));
    for (int i = 0; i < 3; ++i)
        Spawned(world, AddBox(world, "Cell" + std::to_string(i), {static_cast<float>(i - 1) * 0.5f, 0, 0},
                              {0.3f, 0.3f, 0.3f}, true, &log));
    int calls = 0;
    vacuum.Get<TriggerRecorder>()->action = [&](const std::string& kind, Collider& other) {
        // Limited to Enter so that the Stay and Exit callbacks of the second step do not repeat
        // the change. The recorder writes its entry before it calls the action, so the vacuum's
        // own Enter is logged even when the action disables the vacuum.
        if (kind == "Enter") c.onVacuumEnter(world, ColliderOf(vacuum), other, calls);
    };

    EXPECT_EQ(StepLog(world, log), c.firstStep);
    EXPECT_EQ(StepLog(world, log), c.secondStep);
}

const Log kAllEnter = {"Enter:Vacuum/Cell0", "Enter:Cell0/Vacuum", "Enter:Vacuum/Cell1",
                       "Enter:Cell1/Vacuum", "Enter:Vacuum/Cell2", "Enter:Cell2/Vacuum"};
const Log kAllStay = {"Stay:Vacuum/Cell0", "Stay:Cell0/Vacuum", "Stay:Vacuum/Cell1",
                      "Stay:Cell1/Vacuum", "Stay:Vacuum/Cell2", "Stay:Cell2/Vacuum"};

Log Concat(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A collider destroyed or disabled during dispatch hears nothing more, but its partners still get
// the Enters of that step and an Exit at the next. So DisableItself logs the vacuum once and all
// three cells, while DisableTheOther logs only the vacuum. Destroy acts at the end of the frame,
// so all six Enters still go out.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerDispatch,
    ::testing::Values(
        DispatchCase{"DestroyTheOtherAtOnce",
                     [](World& w, Collider&, Collider& other, int&) { w.DestroyImmediate(other.sceneObject()); },
                     {"Enter:Vacuum/Cell0", "Enter:Vacuum/Cell1", "Enter:Vacuum/Cell2"},
                     {"Exit:Vacuum/Cell0", "Exit:Vacuum/Cell1", "Exit:Vacuum/Cell2"}},
        DispatchCase{"DestroyTheOtherAtTheEndOfTheFrame",
                     [](World& w, Collider&, Collider& other, int&) { w.Destroy(other.sceneObject()); },
                     kAllEnter,
                     {"Exit:Vacuum/Cell0", "Exit:Vacuum/Cell1", "Exit:Vacuum/Cell2"}},
        DispatchCase{"DisableTheOther",
                     [](World&, Collider&, Collider& other, int&) { other.SetEnabled(false); },
                     {"Enter:Vacuum/Cell0", "Enter:Vacuum/Cell1", "Enter:Vacuum/Cell2"},
                     {"Exit:Vacuum/Cell0", "Exit:Vacuum/Cell1", "Exit:Vacuum/Cell2"}},
        DispatchCase{"DisableItself",
                     [](World&, Collider& self, Collider&, int&) { self.SetEnabled(false); },
                     {"Enter:Vacuum/Cell0", "Enter:Cell0/Vacuum", "Enter:Cell1/Vacuum", "Enter:Cell2/Vacuum"},
                     {"Exit:Cell0/Vacuum", "Exit:Cell1/Vacuum", "Exit:Cell2/Vacuum"}},
        DispatchCase{"MoveTheOtherAway",
                     [](World&, Collider&, Collider& other, int&) {
                         // Moving a cell does not take back the pair found earlier in this step,
                         // so its own Enter still arrives; the distance counts only from the next
                         // step.
                         other.transform().SetWorldPosition({50, 0, 0});
                     },
                     kAllEnter,
                     {"Exit:Vacuum/Cell0", "Exit:Cell0/Vacuum", "Exit:Vacuum/Cell1", "Exit:Cell1/Vacuum",
                      "Exit:Vacuum/Cell2", "Exit:Cell2/Vacuum"}},
        DispatchCase{"CreateANewCell",
                     [](World& w, Collider&, Collider&, int& calls) {
                         // The vacuum enters three cells, so the action runs three times; only the
                         // first call, which sees 0, goes on, and a single box is made. That box
                         // has no log, so the vacuum's Enter is its only entry, and it comes
                         // before the Stays of the older pairs.
                         if (calls++ > 0) return;
                         // Lands in the vacuum now, is found at the next step.
                         auto& o = AddBox(w, "Spawned", {0, 0.2f, 0}, {0.3f, 0.3f, 0.3f}, true);
                         w.Spawn(o);
                     },
                     kAllEnter, Concat({"Enter:Vacuum/Spawned"}, kAllStay)}),
    [](const ::testing::TestParamInfo<DispatchCase>& p) { return std::string(p.param.name); });

}  // namespace
