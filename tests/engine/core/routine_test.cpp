/*
 * Pins down when routines run, wait, nest and stop in relation to World's frames. Runner writes
 * entries tagged with the frame number into an event list, so the tests can check both the frame
 * and the order inside it. Starting a routine runs it up to its first wait. Within a frame OnFrame
 * comes first, then the waiting routines, then OnLateFrame, then those waiting for the end of the
 * frame. Counters raised by destructors show whether a stopped routine's locals are gone, and the
 * last tests stop routines among several components.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "tests/engine/core/event_log.hpp"

namespace {

using core_test::Count;
using core_test::Events;
using core_test::IndexOf;
using core_test::kFrame70;
using core_test::RunFrames;
using engine::EndOfFrame;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitAwaiter;

// Counts its own destruction, to see whether a stopped routine's frame was torn down.
struct Guard {
    explicit Guard(int* destroyedCount) : destroyed(destroyedCount) {}
    // A copy would raise the counter a second time for the same local when it is destroyed.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++*destroyed; }
    int* destroyed;
};

// Logs "<what>@<frame index>" so each test can tell in which frame, and where in it, a step ran.
class Runner : public engine::Component {
public:
    // Keeps only a pointer, so the event list must outlive the component. The tests declare the
    // list before the world that owns the runner.
    explicit Runner(Events& log) : log_(&log) {}
    void OnFrame() override {
        // Logged before the hook runs, so whatever the hook starts appears after this frame's
        // OnFrame entry.
        Put("OnFrame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override { Put("OnLateFrame"); }
    // The frame count is still 0 before the first call to Frame, which is why steps run directly
    // by StartRoutine end in "@0".
    void Put(const std::string& what) { log_->push_back(what + "@" + std::to_string(world().time().frameCount)); }

    Routine IESteps() {
        Put("step1");
        co_await NextFrame();
        Put("step2");
        co_await EndOfFrame();
        Put("step3");
    }
    // Both parameters are taken by value because they are copied into the coroutine's frame. A
    // reference to a temporary argument would dangle after the first suspension.
    Routine IEWait(WaitAwaiter wait, std::string what) {
        co_await wait;
        Put(what);
    }
    // With frames at 0 the loop body never runs, so the routine ends without suspending, inside
    // the call that started it.
    Routine IEInner(int frames) {
        Put("inner-begin");
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        Put("inner-end");
    }
    Routine IEOuter(int innerFrames) {
        Put("outer-begin");
        // Awaits the routine object directly, so the inner body runs as part of this routine and
        // there is no separate handle to stop.
        co_await IEInner(innerFrames);
        Put("outer-after");
    }
    Routine IEWaiter(int otherFrames) {
        Put("waiter-begin");
        // Here the inner routine is started as one of its own, and this one waits on the handle it
        // gets back.
        co_await StartRoutine(IEInner(otherFrames));
        Put("waiter-resumed");
    }
    Routine IEAwaitHandle(RoutineHandle handle) {
        co_await handle;
        Put("awaited");
    }
    // Ticks once when started and then once a frame. The loop has no end, so the guard can only be
    // destroyed when the coroutine's frame is torn down from outside.
    Routine IETicker(int* destroyed, int* ticks) {
        Guard guard(destroyed);
        for (;;) {
            ++*ticks;
            co_await NextFrame();
        }
    }
    Routine IEGuardedInner(int* destroyed) {
        Guard guard(destroyed);
        for (;;) co_await NextFrame();
    }
    // Both guards share one counter, so tearing down the full chain adds 2 to it.
    Routine IEGuardedOuter(int* destroyed) {
        Guard guard(destroyed);
        co_await IEGuardedInner(destroyed);
        Put("outer-after");
    }
    // Calls stop while this very routine is running. The body goes on to the await that follows,
    // and since it must not come back from there, "never" should not reach the log.
    Routine IESelfStop(int* destroyed, std::function<void(Runner&)> stop) {
        Guard guard(destroyed);
        Put("before");
        stop(*this);
        Put("after-stop");
        co_await NextFrame();
        Put("never");
    }
    Routine IEMark(bool* ran) {
        *ran = true;
        // Without this the function would have no coroutine keyword and would not compile as a
        // routine.
        co_return;
    }

    // May be left empty, in which case OnFrame just logs.
    std::function<void(Runner&)> onFrame;

private:
    Events* log_;
};

// A spawned object with one Runner, one frame already behind it.
struct Stage {
    Events log;
    engine::World world;
    // Members are initialised in the order they are declared, so log and world must stay above the
    // two references that are built from them.
    engine::SceneObject& object = world.CreateObject("runner");
    Runner& runner = object.AddComponent<Runner>(log);
    // Spawning does not advance the frame count, so a test's first Frame call is frame 1 in the
    // log.
    Stage() { world.Spawn(object); }
};

TEST(CoreRoutines, FirstStepRunsInsideStartThenNextFrameThenEndOfFrame) {
    Stage s;
    // A default-made handle names no routine, and asking about it simply gives false.
    EXPECT_FALSE(s.runner.IsRoutineRunning(RoutineHandle{}));

    RoutineHandle h = s.runner.StartRoutine(s.runner.IESteps());

    ASSERT_TRUE(h);
    EXPECT_EQ(s.log, (Events{"step1@0"}));
    EXPECT_TRUE(s.runner.IsRoutineRunning(h));
    s.world.Frame(kFrame70);
    // One call to Frame finishes both waits: NextFrame resumes between OnFrame and OnLateFrame,
    // and the end-of-frame wait asked for there still resumes in the same frame.
    EXPECT_EQ(s.log, (Events{"step1@0", "OnFrame@1", "step2@1", "OnLateFrame@1", "step3@1"}));
    EXPECT_FALSE(s.runner.IsRoutineRunning(h));
    RunFrames(s.world, 3);
    EXPECT_FALSE(s.runner.IsRoutineRunning(h)) << "a finished handle stays finished";
}

TEST(CoreRoutines, WaitsAskedForDuringOnFrameKeepTheirMeaning) {
    Stage s;
    s.runner.onFrame = [](Runner& r) {
        // OnFrame runs ahead of the routine phase, so both waits are asked for while frame 2 still
        // has its later phases to go.
        if (r.world().time().frameCount != 2) return;
        (void)r.StartRoutine(r.IEWait(EndOfFrame(), "end"));
        (void)r.StartRoutine(r.IEWait(NextFrame(), "next"));
    };

    RunFrames(s.world, 3);

    EXPECT_EQ(IndexOf(s.log, "end@2"), IndexOf(s.log, "OnLateFrame@2") + 1) << "end of that same frame";
    EXPECT_EQ(Count(s.log, "next@2"), 0u) << "not the routine phase of the frame that asked";
    // The wait skipped the routine phase of frame 2 and resumes in that of frame 3, directly after
    // OnFrame.
    EXPECT_EQ(IndexOf(s.log, "next@3"), IndexOf(s.log, "OnFrame@3") + 1);
}

struct TimeWaitCase {
    const char* name;
    bool unscaled;
    float timeScale;
    int startFrame;
    int expectedDelay;  // frames after the start frame; 0 means it must not resume at all
};

class CoreRoutineTimeWaits : public ::testing::TestWithParam<TimeWaitCase> {};

TEST_P(CoreRoutineTimeWaits, HalfASecondAt70HzEndsOnTheExpectedFrame) {
    const TimeWaitCase& c = GetParam();
    Stage s;
    // Set before the routine starts, so the whole wait runs at this scale.
    s.world.time().timeScale = c.timeScale;
    RunFrames(s.world, c.startFrame);
    const WaitAwaiter wait = c.unscaled ? engine::WaitSecondsUnscaled(0.5f) : engine::WaitSeconds(0.5f);
    RoutineHandle h = s.runner.StartRoutine(s.runner.IEWait(wait, "done"));

    std::optional<int> resumedOn;
    // Stops at the first frame that logs the resumption. The limit of 200 frames is well beyond
    // the longest expected delay of 70 and ends the loop for a wait that never finishes.
    for (int frame = c.startFrame + 1; frame <= c.startFrame + 200 && !resumedOn; ++frame) {
        s.world.Frame(kFrame70);
        if (Count(s.log, "done@" + std::to_string(frame)) == 1) resumedOn = frame;
    }

    if (c.expectedDelay == 0) {
        EXPECT_FALSE(resumedOn.has_value());
        // A wait on a stopped clock is held, not dropped, so the routine still counts as running.
        EXPECT_TRUE(s.runner.IsRoutineRunning(h));
    } else {
        ASSERT_TRUE(resumedOn.has_value());
        EXPECT_EQ(*resumedOn - c.startFrame, c.expectedDelay);
        EXPECT_FALSE(s.runner.IsRoutineRunning(h));
    }
}

// Half a second at 70 frames a second is 35 frames. At half speed the scaled clock gains half as
// much per frame, which makes 70, and at scale 0 it never gets there. Unscaled waits take 35 in
// each of these cases. The start frames 0, 5 and 69 show that time already on the clock does not
// shift the delay.
INSTANTIATE_TEST_SUITE_P(Table, CoreRoutineTimeWaits,
                         ::testing::Values(TimeWaitCase{"ScaledFromFrame0", false, 1.0f, 0, 35},
                                           TimeWaitCase{"ScaledFromFrame5", false, 1.0f, 5, 35},
                                           TimeWaitCase{"ScaledFromFrame69", false, 1.0f, 69, 35},
                                           TimeWaitCase{"ScaledAtHalfSpeed", false, 0.5f, 3, 70},
                                           TimeWaitCase{"ScaledWhilePaused", false, 0.0f, 3, 0},
                                           TimeWaitCase{"UnscaledFromFrame5", true, 1.0f, 5, 35},
                                           TimeWaitCase{"UnscaledAtHalfSpeed", true, 0.5f, 3, 35},
                                           TimeWaitCase{"UnscaledWhilePaused", true, 0.0f, 3, 35}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreRoutines, WaitUntilIsCheckedOnceAFrameFromTheNextFrameOn) {
    Stage s;
    int calls = 0;
    RoutineHandle h;
    RoutineHandle already;
    // Asked for during OnFrame, so the same frame's routine phase is the one that must not check it.
    s.runner.onFrame = [&](Runner& r) {
        if (r.world().time().frameCount != 1) return;
        // The condition is kept and called in later frames, after this OnFrame call has returned,
        // so it holds the runner's address by value.
        h = r.StartRoutine(r.IEWait(engine::WaitUntil([&calls, owner = &r] {
                                        ++calls;
                                        return owner->world().time().frameCount >= 4;
                                    }),
                                    "until"));
        already = r.StartRoutine(r.IEWait(engine::WaitUntil([] { return true; }), "true"));
    };

    s.world.Frame(kFrame70);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(s.runner.IsRoutineRunning(already)) << "a condition already true still waits a frame";
    RunFrames(s.world, 2);
    // Frames 2 and 3 each checked the condition once, and both times it was false.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(IndexOf(s.log, "true@2"), IndexOf(s.log, "OnFrame@2") + 1);
    s.world.Frame(kFrame70);
    // The third check falls in frame 4, where the condition first holds, and the routine resumes
    // in that same phase.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(IndexOf(s.log, "until@4"), IndexOf(s.log, "OnFrame@4") + 1);
    RunFrames(s.world, 2);
    EXPECT_EQ(calls, 3) << "not checked again once it has resumed";
    EXPECT_FALSE(s.runner.IsRoutineRunning(h));
}

struct NestedCase {
    const char* name;
    int innerFrames;
    Events afterStart;
    Events afterOneFrame;
};

class CoreNestedRoutine : public ::testing::TestWithParam<NestedCase> {};

// Compares the log right after the start and again after one frame. In both rows the outer routine
// must be finished by then, so its return from the inner one may not cost an extra frame.
TEST_P(CoreNestedRoutine, StartsAtOnceAndTheCallerContinuesInTheSameStep) {
    const NestedCase& c = GetParam();
    Stage s;
    RoutineHandle h = s.runner.StartRoutine(s.runner.IEOuter(c.innerFrames));
    EXPECT_EQ(s.log, c.afterStart);
    s.world.Frame(kFrame70);
    EXPECT_EQ(s.log, c.afterOneFrame);
    EXPECT_FALSE(s.runner.IsRoutineRunning(h));
}

// With one inner frame, inner-end and outer-after both fall in the routine phase of frame 1,
// between its two hooks. With none, the whole chain finishes inside StartRoutine and frame 1 adds
// only the hooks.
INSTANTIATE_TEST_SUITE_P(Table, CoreNestedRoutine,
                         ::testing::Values(NestedCase{"InnerWaitsAFrame",
                                                      1,
                                                      {"outer-begin@0", "inner-begin@0"},
                                                      {"outer-begin@0", "inner-begin@0", "OnFrame@1", "inner-end@1",
                                                       "outer-after@1", "OnLateFrame@1"}},
                                           NestedCase{"InnerNeverWaits",
                                                      0,
                                                      {"outer-begin@0", "inner-begin@0", "inner-end@0", "outer-after@0"},
                                                      {"outer-begin@0", "inner-begin@0", "inner-end@0", "outer-after@0",
                                                       "OnFrame@1", "OnLateFrame@1"}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreRoutines, AwaitingAStartedRoutineContinuesAsSoonAsItEnds) {
    Stage s;
    RoutineHandle waiter = s.runner.StartRoutine(s.runner.IEWaiter(2));
    EXPECT_EQ(s.log, (Events{"waiter-begin@0", "inner-begin@0"}));

    RunFrames(s.world, 2);
    const long end = IndexOf(s.log, "inner-end@2");
    // The position has to be a real one before the next line adds 1 to it.
    ASSERT_GE(end, 0);
    EXPECT_EQ(IndexOf(s.log, "waiter-resumed@2"), end + 1);
    EXPECT_FALSE(s.runner.IsRoutineRunning(waiter));

    // The same when the awaited routine was started first and ends at the end of the frame.
    s.log.clear();
    // Three details differ from the first half: this routine already runs when its waiter is
    // started, it has no nested wait, and it ends in the last phase of the frame. The waiter still
    // continues in that phase and not a frame later.
    RoutineHandle other = s.runner.StartRoutine(s.runner.IEWait(EndOfFrame(), "other-end"));
    (void)s.runner.StartRoutine(s.runner.IEAwaitHandle(other));
    s.world.Frame(kFrame70);
    EXPECT_EQ(s.log, (Events{"OnFrame@3", "OnLateFrame@3", "other-end@3", "awaited@3"}));
}

TEST(CoreRoutines, AwaitingAFinishedOrEmptyHandleDoesNotSuspend) {
    Stage s;
    // This one ends before StartRoutine returns, so its handle is already finished when the test
    // gets it. The next one ends in frame 1.
    RoutineHandle finishedAtOnce = s.runner.StartRoutine(s.runner.IEInner(0));
    RoutineHandle finishedEarlier = s.runner.StartRoutine(s.runner.IEInner(1));
    RunFrames(s.world, 2);
    ASSERT_FALSE(s.runner.IsRoutineRunning(finishedAtOnce));
    ASSERT_FALSE(s.runner.IsRoutineRunning(finishedEarlier));

    for (RoutineHandle target : {finishedAtOnce, finishedEarlier, RoutineHandle{}}) {
        s.log.clear();
        RoutineHandle h = s.runner.StartRoutine(s.runner.IEAwaitHandle(target));
        // No frame runs between the start and this check, so the entry can only come from the
        // start itself. It is tagged 2 because two frames have passed.
        EXPECT_EQ(s.log, (Events{"awaited@2"})) << "target id " << target.id;
        EXPECT_FALSE(s.runner.IsRoutineRunning(h));
    }
}

TEST(CoreRoutines, StopRoutineEndsTheWholeNestedChain) {
    int destroyed = 0;
    Stage s;
    RoutineHandle h = s.runner.StartRoutine(s.runner.IEGuardedOuter(&destroyed));
    RunFrames(s.world, 2);
    ASSERT_TRUE(s.runner.IsRoutineRunning(h));
    ASSERT_EQ(destroyed, 0);

    // Takes effect at once: the handle and the destructor count are read below before another
    // frame runs.
    s.runner.StopRoutine(h);

    EXPECT_FALSE(s.runner.IsRoutineRunning(h));
    EXPECT_EQ(destroyed, 2) << "the locals of both the caller and the nested routine are destroyed";
    RunFrames(s.world, 3);
    // Frame 3 is the first after the stop and the earliest in which the outer routine could have
    // gone on.
    EXPECT_EQ(Count(s.log, "outer-after@3"), 0u);
    EXPECT_EQ(s.world.routines().RunningCount(), 0u);
}

TEST(CoreRoutines, StopAllRoutinesStopsOnlyThatComponentsRoutines) {
    int destroyed = 0;
    int ticks = 0;
    int otherDestroyed = 0;
    int otherTicks = 0;
    Stage s;
    // A second runner on the same object, so the stop has to tell components apart and not just
    // objects.
    auto& other = s.object.AddComponent<Runner>(s.log);
    RoutineHandle a = s.runner.StartRoutine(s.runner.IETicker(&destroyed, &ticks));
    RoutineHandle b = s.runner.StartRoutine(s.runner.IETicker(&destroyed, &ticks));
    RoutineHandle c = other.StartRoutine(other.IETicker(&otherDestroyed, &otherTicks));
    s.world.Frame(kFrame70);

    s.runner.StopAllRoutines();
    RunFrames(s.world, 2);

    EXPECT_FALSE(s.runner.IsRoutineRunning(a));
    EXPECT_FALSE(s.runner.IsRoutineRunning(b));
    EXPECT_EQ(destroyed, 2);
    // Two tickers ticked once when started and once in frame 1, which makes 4, and the two later
    // frames added nothing.
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(other.IsRoutineRunning(c));
    EXPECT_EQ(otherDestroyed, 0);
    // A single ticker gets to 4 as well, by its start, frame 1 and the two frames after the stop.
    EXPECT_EQ(otherTicks, 4);
}

// What the test does to the ticker's owner, and whether its routine must end.
struct StopCase {
    const char* name;
    std::function<void(engine::World&, engine::SceneObject& parent, Runner& runner, RoutineHandle h)> act;
    bool stops;
};

class CoreRoutineStop : public ::testing::TestWithParam<StopCase> {};

// Starts a ticker, lets the row act on its owner and then watches for three more frames. The owner
// is under a parent so that a row can also act on it from above.
TEST_P(CoreRoutineStop, RoutineEndsExactlyWhenItsOwnerStopsRunningIt) {
    const StopCase& c = GetParam();
    int destroyed = 0;
    int ticks = 0;
    Events log;
    engine::World world;
    auto& parent = world.CreateObject("parent");
    auto& object = world.CreateObject("object", &parent);
    auto& runner = object.AddComponent<Runner>(log);
    world.Spawn(parent);
    world.Frame(kFrame70);
    RoutineHandle h = runner.StartRoutine(runner.IETicker(&destroyed, &ticks));
    world.Frame(kFrame70);
    // One tick comes from the start and one from the frame after it.
    ASSERT_EQ(ticks, 2);

    c.act(world, parent, runner, h);
    RunFrames(world, 2);  // lets deferred destruction happen
    // Taken after the two settling frames, so ticks made before a deferred destruction do not
    // count as the routine living on.
    const int ticksAfter = ticks;
    RunFrames(world, 3);

    if (c.stops) {
        // Asked through the world because in the destroying rows the runner itself is gone by now.
        EXPECT_FALSE(world.routines().IsRunning(h));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(ticks, ticksAfter);
    } else {
        EXPECT_TRUE(world.routines().IsRunning(h));
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(ticks, ticksAfter + 3);
    }
}

// Disabling just the component is the one row that leaves the routine running. Switching off the
// object or its parent ends it, as does destroying the component, its object or the parent.
INSTANTIATE_TEST_SUITE_P(
    Table, CoreRoutineStop,
    ::testing::Values(
        StopCase{"StopRoutine", [](auto&, auto&, Runner& r, RoutineHandle h) { r.StopRoutine(h); }, true},
        StopCase{"StopAllRoutines", [](auto&, auto&, Runner& r, RoutineHandle) { r.StopAllRoutines(); }, true},
        StopCase{"DeactivateObject", [](auto&, auto&, Runner& r, RoutineHandle) { r.sceneObject().SwitchOn(false); }, true},
        StopCase{"DeactivateParent", [](auto&, engine::SceneObject& p, Runner&, RoutineHandle) { p.SwitchOn(false); },
                 true},
        StopCase{"DeactivateAndReactivate",
                 [](auto&, auto&, Runner& r, RoutineHandle) {
                     // The routine ends at this switch-off, and switching the object on again does
                     // not bring it back.
                     r.sceneObject().SwitchOn(false);
                     r.sceneObject().SwitchOn(true);
                 },
                 true},
        StopCase{"DestroyComponent", [](engine::World& w, auto&, Runner& r, RoutineHandle) { w.Destroy(r); }, true},
        StopCase{"DestroyObject", [](engine::World& w, auto&, Runner& r, RoutineHandle) { w.Destroy(r.sceneObject()); },
                 true},
        StopCase{"DestroyComponentImmediately",
                 [](engine::World& w, auto&, Runner& r, RoutineHandle) { w.DestroyImmediate(r); }, true},
        StopCase{"DestroyParentImmediately",
                 [](engine::World& w, engine::SceneObject& p, Runner&, RoutineHandle) { w.DestroyImmediate(p); }, true},
        StopCase{"DisableComponentOnly", [](auto&, auto&, Runner& r, RoutineHandle) { r.SetEnabled(false); }, false}),
    [](const auto& row) { return std::string(row.param.name); });

struct SelfStopCase {
    const char* name;
    std::function<void(Runner&)> stop;
};

class CoreRoutineSelfStop : public ::testing::TestWithParam<SelfStopCase> {};

// The stop comes from inside the first step, while StartRoutine is still running. The body
// therefore finishes that step before its locals go, yet by the time StartRoutine returns the
// handle is finished and the guard destroyed.
TEST_P(CoreRoutineSelfStop, RunsOnToItsNextAwaitAndNeverResumes) {
    int destroyed = 0;
    Stage s;
    RoutineHandle h = s.runner.StartRoutine(s.runner.IESelfStop(&destroyed, GetParam().stop));

    EXPECT_EQ(s.log, (Events{"before@0", "after-stop@0"}));
    EXPECT_FALSE(s.runner.IsRoutineRunning(h));
    EXPECT_EQ(destroyed, 1);
    // In the second row the object switched itself off. It is switched on again so that the
    // silence afterwards is not merely due to an inactive object.
    s.runner.sceneObject().SwitchOn(true);
    RunFrames(s.world, 3);
    // Searching back from position 0 can match only at the start of the entry, so this checks that
    // no entry begins with "never".
    for (const auto& e : s.log) EXPECT_EQ(e.rfind("never", 0), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(Table, CoreRoutineSelfStop,
                         ::testing::Values(SelfStopCase{"StopAllRoutines", [](Runner& r) { r.StopAllRoutines(); }},
                                           SelfStopCase{"DeactivateOwnObject",
                                                        [](Runner& r) { r.sceneObject().SwitchOn(false); }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreRoutines, StartingOnAnInactiveObjectIsRefused) {
    Events log;
    engine::World world;
    auto& off = world.CreateObject("off");
    auto& offRunner = off.AddComponent<Runner>(log);
    // Switched off before spawning, and on the object itself. hall is switched off after spawning
    // and makes inHall inactive from above, so both ways of being inactive are covered.
    off.SwitchOn(false);
    auto& hall = world.CreateObject("hall");
    auto& inHall = world.CreateObject("inHall", &hall);
    auto& inHallRunner = inHall.AddComponent<Runner>(log);
    world.Spawn(off);
    world.Spawn(hall);
    hall.SwitchOn(false);

    for (Runner* r : {&offRunner, &inHallRunner}) {
        SCOPED_TRACE(r->name());
        engine::Log::Clear();
        bool ran = false;
        // Calling IEMark only makes the routine. Its body would run inside StartRoutine, so ran
        // staying false shows that the refusal came before the first step.
        RoutineHandle h = r->StartRoutine(r->IEMark(&ran));
        EXPECT_FALSE(h);
        EXPECT_FALSE(ran);
        EXPECT_EQ(core_test::ErrorCount(), 1u);
        EXPECT_FALSE(r->IsRoutineRunning(h));
        // Activating later must not run the refused body after all.
        r->sceneObject().SwitchOn(true);
        // Needed for the second runner, whose own object is already on and stays inactive until
        // its parent is active.
        hall.SwitchOn(true);
        RunFrames(world, 2);
        EXPECT_FALSE(ran);
        // Puts hall back to inactive, so the second pass starts from the same state as the first.
        hall.SwitchOn(false);
    }
}

}  // namespace

namespace {

// Waits for another routine; when that ends, starts a ticker of its own on the same component.
struct Chainer : engine::Component {
    // Counts how often a waiter went on after the routine it awaited ended.
    int started = 0;
    Routine IETick() {
        for (;;) co_await NextFrame();
    }
    Routine IEAfter(RoutineHandle first) {
        co_await first;
        ++started;
        // Starts on the same component, so when a stop of that component's routines is what
        // resumed this body, a new routine appears in the middle of that stop.
        StartRoutine(IETick());
        // Keeps this routine alive after it has started the ticker, so it still has to be stopped
        // itself.
        co_await NextFrame();
    }
};

TEST(CoreRoutines, StopAllAlsoStopsWhatItsStoppedRoutinesStartOnTheWayAndNothingElse) {
    engine::World world;
    auto& o = world.CreateObject("o");
    auto& a = o.AddComponent<Chainer>();
    auto& b = o.AddComponent<Chainer>();
    world.Spawn(o);
    // The tickers of b are started before and after those of a, so a stop that removed neighbours
    // by mistake would show.
    RoutineHandle bTicker = b.StartRoutine(b.IETick());
    RoutineHandle first = a.StartRoutine(a.IETick());
    RoutineHandle after = a.StartRoutine(a.IEAfter(first));
    RoutineHandle bSecond = b.StartRoutine(b.IETick());
    world.Frame(kFrame70);
    ASSERT_EQ(world.routines().RunningCount(), 4u);

    // Ending first resumes after, which starts a further ticker on a. The stop has to catch both
    // of those as well, while the two routines of b stay untouched.
    a.StopAllRoutines();
    EXPECT_EQ(a.started, 1) << "stopping the first resumed its waiter, which started another";
    EXPECT_FALSE(a.IsRoutineRunning(first));
    EXPECT_FALSE(a.IsRoutineRunning(after));
    EXPECT_TRUE(b.IsRoutineRunning(bTicker));
    EXPECT_TRUE(b.IsRoutineRunning(bSecond));
    EXPECT_EQ(world.routines().RunningCount(), 2u) << "the ticker started on the way was stopped too";
    // Later frames must neither revive a stopped routine nor lose one of b's.
    RunFrames(world, 3);
    EXPECT_EQ(world.routines().RunningCount(), 2u);
}

TEST(CoreRoutines, StoppingOneComponentsRoutinesAmongManyLeavesTheOthersRunning) {
    engine::World world;
    auto& o = world.CreateObject("o");
    std::vector<Chainer*> owners;
    // The test keeps these pointers while more components are added, so it relies on a component
    // not moving once it is made.
    for (int i = 0; i < 200; ++i) owners.push_back(&o.AddComponent<Chainer>());
    world.Spawn(o);
    for (Chainer* c : owners)
        for (int k = 0; k < 3; ++k) c->StartRoutine(c->IETick());
    for (std::size_t i = 0; i < owners.size(); i += 2) owners[i]->StopAllRoutines();
    world.Frame(kFrame70);
    // 200 owners with 3 routines each make 600, and stopping the 100 owners at even positions
    // takes away 300.
    EXPECT_EQ(world.routines().RunningCount(), 300u);
    // Started again after their stop (the states of stopped routines are reused): they run as before.
    for (std::size_t i = 0; i < owners.size(); i += 2) owners[i]->StartRoutine(owners[i]->IETick());
    RunFrames(world, 2);
    // The 100 stopped owners got one routine each, which brings 300 back up to 400.
    EXPECT_EQ(world.routines().RunningCount(), 400u);
    // Covers owners with three routines and owners with a single restarted one, and must leave
    // none behind.
    for (Chainer* c : owners) c->StopAllRoutines();
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

}  // namespace
