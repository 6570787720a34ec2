// Per-hook dispatch: which hooks a class overrides, that only those are called, in registry order
// as before, and first frames in registry order even when a first frame enables another component.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "tests/engine/core/event_log.hpp"

namespace {

using core_test::Events;
using core_test::kFrame70;
using engine::Component;
using engine::FrameHook;

// Overrides nothing, so its hook mask must be 0; in the dispatch test below it also sits between
// logging components without leaving a trace.
struct Nothing : Component {};
struct FrameOnly : Component {
    void OnFrame() override {}
};
struct LateAndStep : Component {
    void OnLateFrame() override {}
    void OnPhysicsStep() override {}
};
// Overrides come down to derived classes.
struct DerivedFromFrameOnly : FrameOnly {};
struct FirstFrameOnly : Component {
    void OnFirstFrame() override {}
};
struct StayOnly : Component {
    void OnOverlapStay(engine::Collider&) override {}
};

// Turns a hook's enum value into its mask bit, for example value 2 into 1 << 2 = 4. The result is
// cut to 8 bits, so values must stay within 0 to 7.
constexpr std::uint8_t Bit(FrameHook h) { return static_cast<std::uint8_t>(1u << static_cast<int>(h)); }

// The mask comes from the class alone, with no instance or world needed. First-frame and stay
// hooks are compared with their own named bits rather than through Bit.
TEST(HookDispatch, AClassCountsTheHooksItOverrides) {
    EXPECT_EQ(engine::ComponentHooksOf<Nothing>(), 0u);
    EXPECT_EQ(engine::ComponentHooksOf<FrameOnly>(), Bit(FrameHook::Frame));
    EXPECT_EQ(engine::ComponentHooksOf<DerivedFromFrameOnly>(), Bit(FrameHook::Frame));
    EXPECT_EQ(engine::ComponentHooksOf<LateAndStep>(), Bit(FrameHook::LateFrame) | Bit(FrameHook::PhysicsStep));
    EXPECT_EQ(engine::ComponentHooksOf<FirstFrameOnly>(), engine::kFirstFrameHookBit);
    EXPECT_EQ(engine::ComponentHooksOf<StayOnly>(), engine::kTriggerStayHookBit);
}

// Overrides a single hook, unlike Recorder, which overrides them all. The log is held by pointer
// and must outlive the component.
struct FrameLogger : Component {
    FrameLogger(Events& events, std::string name) : log(&events), label(std::move(name)) {}
    void OnFrame() override { log->push_back(label + ".OnFrame"); }
    Events* log;
    std::string label;
};
struct LateLogger : Component {
    LateLogger(Events& events, std::string name) : log(&events), label(std::move(name)) {}
    void OnLateFrame() override { log->push_back(label + ".OnLateFrame"); }
    Events* log;
    std::string label;
};

// Registry order here is the order in which objects were created and spawned, and within an object
// the order in which its components were added. The frame hook goes through all its overriders
// before the late hook starts.
TEST(HookDispatch, EachHookRunsItsOverridersInRegistryOrderAndSkipsTheRest) {
    Events log;
    engine::World world;
    auto& a = world.CreateObject("a");
    a.AddComponent<FrameLogger>(log, "a");
    a.AddComponent<Nothing>();
    auto& b = world.CreateObject("b");
    b.AddComponent<LateLogger>(log, "b");
    // Placed between two other components so that destroying it later leaves a gap in the middle
    // of the order, not at an end.
    auto& doomed = b.AddComponent<FrameLogger>(log, "doomed");
    b.AddComponent<FrameLogger>(log, "b2");
    auto& c = world.CreateObject("c");
    c.AddComponent<LateLogger>(log, "c");
    c.AddComponent<FrameLogger>(log, "c");
    for (auto* o : {&a, &b, &c}) world.Spawn(*o);
    world.Frame(kFrame70);
    EXPECT_EQ(log, (Events{"a.OnFrame", "doomed.OnFrame", "b2.OnFrame", "c.OnFrame", "b.OnLateFrame", "c.OnLateFrame"}));

    // A hole where one went, one switched off, one added at the end: the rest keep their order.
    log.clear();
    world.DestroyImmediate(doomed);
    // Index 0 is a's FrameLogger, the first component added to it.
    a.components()[0]->SetEnabled(false);
    auto& d = world.CreateObject("d");
    d.AddComponent<FrameLogger>(log, "d");
    world.Spawn(d);
    world.Frame(kFrame70);
    EXPECT_EQ(log, (Events{"b2.OnFrame", "c.OnFrame", "d.OnFrame", "b.OnLateFrame", "c.OnLateFrame"}));

    log.clear();
    // A component switched back on returns to its old place at the front; it is not appended after
    // d.
    a.components()[0]->SetEnabled(true);
    world.Frame(kFrame70);
    EXPECT_EQ(log, (Events{"a.OnFrame", "b2.OnFrame", "c.OnFrame", "d.OnFrame", "b.OnLateFrame", "c.OnLateFrame"}));
}

TEST(HookDispatch, AComponentReenabledByAnEarlierOneRunsInTheSameFrameOnlyIfItComesLater) {
    Events log;
    engine::World world;
    auto& first = world.CreateObject("first");
    auto& early = first.AddComponent<FrameLogger>(log, "early");
    auto& driver = first.AddComponent<core_test::Recorder>(log, "driver");
    auto& late = first.AddComponent<FrameLogger>(log, "late");
    world.Spawn(first);
    // Gets the driver's OnFirstFrame out of the way, so the compared frame holds frame and late
    // hooks alone.
    world.Frame(kFrame70);
    early.SetEnabled(false);
    late.SetEnabled(false);
    log.clear();
    // Runs in the middle of the OnFrame walk, with early before the driver in the order and late
    // after it.
    driver.onFrame = [&](core_test::Recorder&) {
        early.SetEnabled(true);
        late.SetEnabled(true);
    };
    world.Frame(kFrame70);
    // As a walk of every component would: `early` was passed already, `late` is still ahead.
    EXPECT_EQ(log, (Events{"driver.OnFrame", "late.OnFrame", "driver.OnLateFrame"}));
}

TEST(HookDispatch, FirstFramesRunInRegistryOrderAndOneEnabledBehindTheWalkWaitsAFrame) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("o");
    auto& behind = o.AddComponent<core_test::Recorder>(log, "behind");
    auto& trigger = o.AddComponent<core_test::Recorder>(log, "trigger");
    auto& ahead = o.AddComponent<core_test::Recorder>(log, "ahead");
    // Switched off before Spawn, so both still have their first frame ahead of them when the
    // trigger enables them.
    behind.SetEnabled(false);
    ahead.SetEnabled(false);
    trigger.onFirstFrame = [&](core_test::Recorder&) {
        behind.SetEnabled(true);
        ahead.SetEnabled(true);
    };
    world.Spawn(o);
    log.clear();
    world.Frame(kFrame70);
    // Keeps just the first-frame entries, since the recorders also log their enabling, frame and
    // late hooks.
    auto firstFrames = [&] {
        Events out;
        for (const std::string& e : log)
            if (e.find("OnFirstFrame") != std::string::npos) out.push_back(e);
        return out;
    };
    // The walk has already passed behind when the trigger enables it, while ahead is still to come
    // and gets its first frame at once.
    EXPECT_EQ(firstFrames(), (Events{"trigger.OnFirstFrame", "ahead.OnFirstFrame"}));
    log.clear();
    world.Frame(kFrame70);
    // The postponed first frame arrives one frame later, and the two that already had theirs do
    // not get it again.
    EXPECT_EQ(firstFrames(), (Events{"behind.OnFirstFrame"}));
}

TEST(HookDispatch, AComponentDestroyedBeforeItsFirstFrameNeverGetsIt) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("o");
    auto& gone = o.AddComponent<core_test::Recorder>(log, "gone");
    auto& kept = o.AddComponent<core_test::Recorder>(log, "kept");
    world.Spawn(o);
    // Destroyed after creation but while its first frame is still pending; that pending entry must
    // go without costing kept its own.
    world.DestroyImmediate(gone);
    log.clear();
    world.Frame(kFrame70);
    // The second frame would show a late call to gone or a repeated one to kept.
    world.Frame(kFrame70);
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept.OnFirstFrame"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "gone.OnFirstFrame"), 0);
    (void)kept;
}

}  // namespace
