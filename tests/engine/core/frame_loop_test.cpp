/*
 * Pins down what one World::Frame call does: the order of its phases, how many fixed 0.02 s
 * physics steps it runs, and what the clock reads meanwhile. The tests spawn components that
 * record their hooks, attach plain callbacks to phases with AddSystem, then feed the world frames
 * of chosen length and compare the record. Step counts follow scaled time added up across frames,
 * with at most 16 steps in a single frame. Where a log is used it is declared before the world, so
 * it outlives the recorders and systems that point at it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "tests/engine/core/event_log.hpp"

namespace {

using core_test::Events;
using core_test::kFrame70;
using core_test::Recorder;
using core_test::RunFrames;
using engine::FramePhase;

// The system keeps a reference to the log and the bare name pointer, so both must stay valid as
// long as the world may run it; callers pass string literals.
void AddLoggingSystem(engine::World& world, Events& log, FramePhase phase, const char* name) {
    world.AddSystem(phase, [&log, name] { log.push_back(std::string("sys.") + name); });
}

TEST(CoreFrameLoop, OneFrameRunsEveryPhaseInOrder) {
    Events log;
    engine::World world;
    auto& probeObject = world.CreateObject("probe");
    auto& probe = probeObject.AddComponent<Recorder>(log, "probe");
    auto& doomedObject = world.CreateObject("doomed");
    auto& doomed = doomedObject.AddComponent<Recorder>(log, "doomed");
    probe.logPhysics = true;
    doomed.logPhysics = true;
    // Destroy is deferred: doomed still gets its OnFrame and OnLateFrame, and its OnSwitchedOff
    // and OnRemoved come last, after the end-of-frame routine.
    probe.onFrame = [&](Recorder&) { world.Destroy(doomedObject); };
    AddLoggingSystem(world, log, FramePhase::PhysicsSimulate, "PhysicsSimulate");
    AddLoggingSystem(world, log, FramePhase::PhysicsCallbacks, "PhysicsCallbacks");
    AddLoggingSystem(world, log, FramePhase::Touch, "Touch");
    AddLoggingSystem(world, log, FramePhase::Animate, "Animate");
    AddLoggingSystem(world, log, FramePhase::Render, "Render");
    world.Spawn(probeObject);
    world.Spawn(doomedObject);
    auto next = probe.StartRoutine(probe.IELogAfter(engine::NextFrame(), "next"));
    // 0.01 s is shorter than the 0.025 s frame below, so this wait also ends within that one
    // frame.
    auto seconds = probe.StartRoutine(probe.IELogAfter(engine::WaitSeconds(0.01f), "seconds"));
    auto until = probe.StartRoutine(probe.IELogAfter(engine::WaitUntil([] { return true; }), "until"));
    auto end = probe.StartRoutine(probe.IELogAfter(engine::EndOfFrame(), "end"));
    ASSERT_TRUE(next && seconds && until && end);
    // Drops the creation entries written by Spawn, leaving just what the frame itself logs.
    log.clear();

    // Long enough for exactly one 0.02 s physics step.
    world.Frame(0.025f);

    // The three ordinary waits resume between OnFrame and Animate, while the EndOfFrame wait
    // resumes after Render but before the destroyed object is taken down.
    const Events expected = {
        "probe.OnFirstFrame",  "doomed.OnFirstFrame",  "probe.OnPhysicsStep", "doomed.OnPhysicsStep",
        "sys.PhysicsSimulate", "sys.PhysicsCallbacks", "sys.Touch",           "probe.OnFrame",
        "doomed.OnFrame",      "probe.next",           "probe.seconds",       "probe.until",
        "sys.Animate",         "probe.OnLateFrame",    "doomed.OnLateFrame",  "sys.Render",
        "probe.end",           "doomed.OnSwitchedOff", "doomed.OnRemoved",
    };
    EXPECT_EQ(log, expected);
}

struct StepCase {
    const char* name;
    float timeScale;
    float frameSeconds;
    int frames;
    int expectedSteps;
};

class CorePhysicsSteps : public ::testing::TestWithParam<StepCase> {};

// The hook and both physics phases must run once per step, so three separate counters have to
// agree with the table.
TEST_P(CorePhysicsSteps, CountMatchesScaledTimeAndCatchUpLimit) {
    const StepCase& c = GetParam();
    Events log;
    engine::World world;
    auto& o = world.CreateObject("body");
    auto& rec = o.AddComponent<Recorder>(log, "body");
    int simulated = 0;
    int callbacks = 0;
    world.AddSystem(FramePhase::PhysicsSimulate, [&] { ++simulated; });
    world.AddSystem(FramePhase::PhysicsCallbacks, [&] { ++callbacks; });
    world.Spawn(o);
    world.time().timeScale = c.timeScale;

    RunFrames(world, c.frames, c.frameSeconds);

    EXPECT_EQ(rec.physicsSteps, c.expectedSteps);
    EXPECT_EQ(simulated, c.expectedSteps);
    EXPECT_EQ(callbacks, c.expectedSteps);
}

// Expected steps are frames * frameSeconds * timeScale / 0.02, cut to 16 per frame. Seven 1/70 s
// frames make 0.1 s, so 5 steps; a 0.35 s frame holds 17 whole steps but runs 16; at half speed 70
// frames make 0.5 s, so 25.
INSTANTIATE_TEST_SUITE_P(Table, CorePhysicsSteps,
                         ::testing::Values(StepCase{"SevenFramesAt70Hz", 1.0f, kFrame70, 7, 5},
                                           StepCase{"SeventyFramesAt70Hz", 1.0f, kFrame70, 70, 50},
                                           StepCase{"OneSecondFrameIsCappedAt16", 1.0f, 1.0f, 1, 16},
                                           StepCase{"LongFrameIsCappedAt16", 1.0f, 0.35f, 1, 16},
                                           StepCase{"HalfSpeedHalvesTheSteps", 0.5f, kFrame70, 70, 25},
                                           StepCase{"PausedMakesNoSteps", 0.0f, kFrame70, 70, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreFrameLoop, StepsStayInLockstepWith70HzFramesEverySevenFrames) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("body");
    auto& rec = o.AddComponent<Recorder>(log, "body");
    world.Spawn(o);
    for (int frame = 1; frame <= 70; ++frame) {
        world.Frame(kFrame70);
        // Frames and steps line up just every 0.1 s: 7 frames give 5 steps, 14 give 10, 70 give
        // 50. In between, a part of a step is left over, so those frames are not checked.
        if (frame % 7 == 0) {
            EXPECT_EQ(rec.physicsSteps, frame / 7 * 5) << "after frame " << frame;
        }
    }
}

TEST(CoreFrameLoop, BacklogPastTheCatchUpLimitIsDropped) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("body");
    auto& rec = o.AddComponent<Recorder>(log, "body");
    world.Spawn(o);
    world.Frame(1.0f);
    ASSERT_EQ(rec.physicsSteps, 16);
    // A carried backlog would make this short frame step several times.
    world.Frame(kFrame70);
    // The long frame leaves 0.68 s unsimulated, worth 34 steps. One 1/70 s frame is shorter than a
    // step, so even with a leftover fraction it may add one step at most, hence 16 + 1.
    EXPECT_LE(rec.physicsSteps, 17);
}

// Reads frameTime from every place game code may read it.
class DeltaProbe : public engine::Component {
public:
    void OnPhysicsStep() override { physics.push_back(world().time().frameTime()); }
    void OnFrame() override { frame.push_back(world().time().frameTime()); }
    void OnLateFrame() override { late.push_back(world().time().frameTime()); }
    std::vector<float> physics;
    std::vector<float> frame;
    std::vector<float> late;
};

// The same clock call answers differently by phase: 0.02 inside a physics step, the scaled frame
// length elsewhere. The catch-up limit cuts steps, not the reported frame time, so a 0.35 s frame
// still reads 0.35.
TEST(CoreFrameLoop, FrameTimeIsTheFixedStepInPhysicsAndTheUnclampedFrameTimeElsewhere) {
    engine::World world;
    auto& o = world.CreateObject("probe");
    auto& probe = o.AddComponent<DeltaProbe>();
    std::vector<float> inSimulate;
    std::vector<float> inTouch;
    world.AddSystem(FramePhase::PhysicsSimulate, [&] { inSimulate.push_back(world.time().frameTime()); });
    world.AddSystem(FramePhase::Touch, [&] { inTouch.push_back(world.time().frameTime()); });
    world.Spawn(o);

    world.Frame(0.35f);
    world.time().timeScale = 0.5f;
    // At half speed this frame reads 0.1 * 0.5 = 0.05 in scaled time, while unscaledFrameTime
    // keeps 0.1.
    world.Frame(0.1f);

    // Guards the loop below, which would pass without checking anything if no step had run.
    ASSERT_GE(probe.physics.size(), 16u);
    for (float d : probe.physics) EXPECT_FLOAT_EQ(d, 0.02f);
    for (float d : inSimulate) EXPECT_FLOAT_EQ(d, 0.02f);
    ASSERT_EQ(probe.frame.size(), 2u);
    EXPECT_FLOAT_EQ(probe.frame[0], 0.35f);
    EXPECT_FLOAT_EQ(probe.frame[1], 0.05f);
    ASSERT_EQ(probe.late.size(), 2u);
    EXPECT_FLOAT_EQ(probe.late[0], 0.35f);
    EXPECT_FLOAT_EQ(probe.late[1], 0.05f);
    ASSERT_EQ(inTouch.size(), 2u);
    EXPECT_FLOAT_EQ(inTouch[0], 0.35f);
    EXPECT_FLOAT_EQ(world.time().unscaledFrameTime, 0.1f);
}

TEST(CoreFrameLoop, ZeroTimeScaleStopsStepsAndScaledWaitsButNotUnscaledWaits) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("probe");
    auto& probe = o.AddComponent<Recorder>(log, "probe");
    world.Spawn(o);
    world.time().timeScale = 0.0f;
    auto scaled = probe.StartRoutine(probe.IELogAfter(engine::WaitSeconds(0.1f), "scaled"));
    auto unscaled = probe.StartRoutine(probe.IELogAfter(engine::WaitSecondsUnscaled(0.1f), "unscaled"));

    // One second of real time, ten times the unscaled wait, yet it adds nothing to game time.
    RunFrames(world, 70);

    EXPECT_EQ(probe.physicsSteps, 0);
    EXPECT_EQ(core_test::Count(log, "probe.unscaled"), 1u);
    EXPECT_EQ(core_test::Count(log, "probe.scaled"), 0u);
    EXPECT_TRUE(probe.IsRoutineRunning(scaled));
    EXPECT_FALSE(probe.IsRoutineRunning(unscaled));
    EXPECT_DOUBLE_EQ(world.time().time, 0.0);

    // Time flows again: the scaled wait ends 0.1 s of game time later.
    world.time().timeScale = 1.0f;
    // Seven frames make 0.1 s of game time, just enough for the paused wait to finish and for 5
    // steps. The wait kept its full length through the pause.
    RunFrames(world, 7);
    EXPECT_EQ(core_test::Count(log, "probe.scaled"), 1u);
    EXPECT_EQ(probe.physicsSteps, 5);
}

}  // namespace
