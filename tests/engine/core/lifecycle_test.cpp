/*
 * Pins down when a component is created, switched on, given its first frame and switched off
 * again. The tests build small object trees of recorders, change them through Spawn, SwitchOn,
 * SetEnabled and AddComponent, and compare the shared log after each change. Creation, switching
 * on and switching off happen inside the call that causes them, whereas first-frame, frame and
 * late hooks wait for World::Frame. A component runs while its own flag is on and its object and
 * all parents are active, and creation and first frame happen once in its life.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "tests/engine/core/event_log.hpp"

namespace {

using core_test::Count;
using core_test::Events;
using core_test::IndexOf;
using core_test::kFrame70;
using core_test::Of;
using core_test::Recorder;
using core_test::RunFrames;

// Spawning the root brings in the whole subtree. A component is created and switched on before the
// next one is created, so p2 does not yet exist for its hooks when p1 is switched on.
TEST(CoreLifecycle, SpawnCreatesThenEnablesEachComponentParentsFirst) {
    Events log;
    engine::World world;
    auto& parent = world.CreateObject("parent");
    parent.AddComponent<Recorder>(log, "p1");
    parent.AddComponent<Recorder>(log, "p2");
    auto& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(log, "c");
    auto& grandchild = world.CreateObject("grandchild", &child);
    grandchild.AddComponent<Recorder>(log, "g");
    EXPECT_TRUE(log.empty()) << "nothing runs before the tree is spawned";

    world.Spawn(parent);

    const Events expected = {"p1.OnCreate", "p1.OnSwitchedOn", "p2.OnCreate", "p2.OnSwitchedOn",
                             "c.OnCreate",  "c.OnSwitchedOn",  "g.OnCreate",  "g.OnSwitchedOn"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(grandchild.spawned());

    // Spawning twice, or the frame's own spawning of pending objects, must not create them again.
    world.Spawn(parent);
    world.Frame(kFrame70);
    // Three is one creation for each of the three labels; a repeated spawn would raise the sum.
    EXPECT_EQ(Count(log, "p1.OnCreate") + Count(log, "c.OnCreate") + Count(log, "g.OnCreate"), 3u);
}

TEST(CoreLifecycle, ComponentsOfInactiveObjectsAreCreatedWhenTheObjectFirstBecomesActive) {
    Events log;
    engine::World world;
    auto& parent = world.CreateObject("parent");
    parent.AddComponent<Recorder>(log, "p");
    auto& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(log, "c");
    // Switched off before Spawn, so the tree becomes part of the world without any hook running,
    // for the child as well.
    parent.SwitchOn(false);

    world.Spawn(parent);
    RunFrames(world, 3);
    EXPECT_TRUE(log.empty());

    parent.SwitchOn(true);
    // Activation does the postponed creation within the SwitchOn call itself, parent first, with
    // no frame needed.
    EXPECT_EQ(log, (Events{"p.OnCreate", "p.OnSwitchedOn", "c.OnCreate", "c.OnSwitchedOn"}));

    log.clear();
    world.Frame(kFrame70);
    EXPECT_EQ(Of(log, "p"), (Events{"OnFirstFrame", "OnFrame", "OnLateFrame"}));
    EXPECT_EQ(Of(log, "c"), (Events{"OnFirstFrame", "OnFrame", "OnLateFrame"}));

    // A second activation re-enables; creation happens once.
    log.clear();
    parent.SwitchOn(false);
    parent.SwitchOn(true);
    EXPECT_EQ(Of(log, "p"), (Events{"OnSwitchedOff", "OnSwitchedOn"}));
    EXPECT_EQ(Of(log, "c"), (Events{"OnSwitchedOff", "OnSwitchedOn"}));
}

// Being disabled holds back OnSwitchedOn and the first frame but not OnCreate, which depends on
// the object being active.
TEST(CoreLifecycle, FirstFrameRunsOnceOnTheNextFrameAndOnlyWhileEnabled) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>(log, "a");
    auto& b = o.AddComponent<Recorder>(log, "b");
    b.SetEnabled(false);

    world.Spawn(o);
    EXPECT_EQ(log, (Events{"a.OnCreate", "a.OnSwitchedOn", "b.OnCreate"}));

    log.clear();
    RunFrames(world, 2);
    EXPECT_EQ(Of(log, "a"), (Events{"OnFirstFrame", "OnFrame", "OnLateFrame", "OnFrame", "OnLateFrame"}));
    EXPECT_TRUE(Of(log, "b").empty()) << "a disabled component gets no frame hooks";

    log.clear();
    b.SetEnabled(true);
    // Only the switch-on is immediate; the first frame that b missed stays pending and comes with
    // the next World::Frame, ahead of its first OnFrame.
    EXPECT_EQ(log, (Events{"b.OnSwitchedOn"}));
    world.Frame(kFrame70);
    EXPECT_EQ(Of(log, "b"), (Events{"OnSwitchedOn", "OnFirstFrame", "OnFrame", "OnLateFrame"}));
    EXPECT_EQ(Of(log, "a"), (Events{"OnFrame", "OnLateFrame"}));

    // Re-enabling later does not bring the first-frame hook back.
    log.clear();
    b.SetEnabled(false);
    b.SetEnabled(true);
    world.Frame(kFrame70);
    EXPECT_EQ(Of(log, "b"), (Events{"OnSwitchedOff", "OnSwitchedOn", "OnFrame", "OnLateFrame"}));
}

// Activity is inherited: switching the parent off stops the tree below it without touching the
// children's own flags, which decide what comes back later.
TEST(CoreLifecycle, DeactivatingAParentDisablesEveryRunningComponentBelowIt) {
    Events log;
    engine::World world;
    auto& parent = world.CreateObject("parent");
    parent.AddComponent<Recorder>(log, "p");
    auto& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(log, "c");
    // Disabled before Spawn, so it never runs in this test and must stay silent through each
    // activation change.
    child.AddComponent<Recorder>(log, "off").SetEnabled(false);
    auto& grandchild = world.CreateObject("grandchild", &child);
    grandchild.AddComponent<Recorder>(log, "g");
    world.Spawn(parent);
    world.Frame(kFrame70);
    log.clear();

    parent.SwitchOn(false);
    EXPECT_EQ(Of(log, "p"), (Events{"OnSwitchedOff"}));
    EXPECT_EQ(Of(log, "c"), (Events{"OnSwitchedOff"}));
    EXPECT_EQ(Of(log, "g"), (Events{"OnSwitchedOff"}));
    EXPECT_TRUE(Of(log, "off").empty()) << "a component that was not running is not disabled again";
    // activeOwn is the object's own flag, still on; active also takes the parents into account, so
    // it is false here.
    EXPECT_TRUE(grandchild.activeOwn());
    EXPECT_FALSE(grandchild.active());

    log.clear();
    RunFrames(world, 3);
    EXPECT_TRUE(log.empty()) << "inactive objects get no frame hooks";

    // Under an inactive parent a child's own flag changes nothing that runs.
    child.SwitchOn(false);
    child.SwitchOn(true);
    // Leaves the child's own flag off, which is what keeps it and the grandchild out when the
    // parent returns.
    child.SwitchOn(false);
    EXPECT_TRUE(log.empty());

    parent.SwitchOn(true);
    EXPECT_EQ(log, (Events{"p.OnSwitchedOn"})) << "the child is still switched off itself";
    log.clear();
    // With the parent active again, the child's flag now takes effect at once and brings the
    // grandchild back too, as its own flag was never cleared.
    child.SwitchOn(true);
    EXPECT_EQ(Of(log, "c"), (Events{"OnSwitchedOn"}));
    EXPECT_EQ(Of(log, "g"), (Events{"OnSwitchedOn"}));
    EXPECT_TRUE(Of(log, "off").empty());
}

// Repeating the current value is a no-op, so the hooks stay paired: one OnSwitchedOff, then one
// OnSwitchedOn, however often the setter is called.
TEST(CoreLifecycle, SetEnabledRunsEnableAndDisableOnlyWhenTheStateChanges) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(log, "r");
    world.Spawn(o);
    world.Frame(kFrame70);
    log.clear();

    r.SetEnabled(false);
    r.SetEnabled(false);
    EXPECT_EQ(log, (Events{"r.OnSwitchedOff"}));
    EXPECT_FALSE(r.isRunning());
    world.Frame(kFrame70);
    // The log is unchanged after a full frame, so a disabled component gets no frame or late hook.
    EXPECT_EQ(log, (Events{"r.OnSwitchedOff"}));

    r.SetEnabled(true);
    r.SetEnabled(true);
    EXPECT_TRUE(r.isRunning());
    world.Frame(kFrame70);
    EXPECT_EQ(log, (Events{"r.OnSwitchedOff", "r.OnSwitchedOn", "r.OnFrame", "r.OnLateFrame"}));
}

TEST(CoreLifecycle, AddComponentOnASpawnedActiveObjectCreatesItAtOnce) {
    Events log;
    engine::World world;
    auto& live = world.CreateObject("live");
    // Spawned while inactive, to separate being spawned from being active: a component added later
    // is created at once just where both hold.
    auto& dormant = world.CreateObject("dormant");
    dormant.SwitchOn(false);
    world.Spawn(live);
    world.Spawn(dormant);
    world.Frame(kFrame70);

    live.AddComponent<Recorder>(log, "late");
    EXPECT_EQ(log, (Events{"late.OnCreate", "late.OnSwitchedOn"}));

    dormant.AddComponent<Recorder>(log, "sleeper");
    EXPECT_TRUE(Of(log, "sleeper").empty()) << "inactive objects create components on activation";

    world.Frame(kFrame70);
    // The log was not cleared, so this is the component's whole history: the two immediate hooks,
    // then those of its first frame.
    EXPECT_EQ(Of(log, "late"), (Events{"OnCreate", "OnSwitchedOn", "OnFirstFrame", "OnFrame", "OnLateFrame"}));

    dormant.SwitchOn(true);
    EXPECT_EQ(Of(log, "sleeper"), (Events{"OnCreate", "OnSwitchedOn"}));
}

// Spawn is optional. An object left unspawned is picked up with its children by the next
// World::Frame, before that frame's OnFrame hooks run.
TEST(CoreLifecycle, ObjectsNeverSpawnedAreSpawnedAtTheStartOfTheNextFrame) {
    Events log;
    engine::World world;
    auto& old = world.CreateObject("old");
    auto& oldRec = old.AddComponent<Recorder>(log, "old");
    world.Spawn(old);
    world.Frame(kFrame70);

    auto& fresh = world.CreateObject("fresh");
    fresh.AddComponent<Recorder>(log, "fresh");
    auto& kid = world.CreateObject("kid", &fresh);
    kid.AddComponent<Recorder>(log, "kid");
    // Created during a frame: waits for the following frame, like anything else not spawned.
    oldRec.onFrame = [&](Recorder&) {
        // frameCount is 2 during the second World::Frame call, the next one below. The check makes
        // mid once, although this callback runs again in the third frame.
        if (world.time().frameCount == 2) world.CreateObject("mid").AddComponent<Recorder>(log, "mid");
    };
    log.clear();
    EXPECT_FALSE(fresh.spawned());

    world.Frame(kFrame70);
    ASSERT_GE(log.size(), 4u);
    // The first four entries belong to the pending tree, parent before child, so spawning comes
    // ahead of all other hooks of the frame.
    EXPECT_EQ((Events{log.begin(), log.begin() + 4}),
              (Events{"fresh.OnCreate", "fresh.OnSwitchedOn", "kid.OnCreate", "kid.OnSwitchedOn"}));
    EXPECT_TRUE(kid.spawned());
    EXPECT_TRUE(Of(log, "mid").empty());
    EXPECT_LT(IndexOf(log, "fresh.OnCreate"), IndexOf(log, "old.OnFrame"));

    log.clear();
    world.Frame(kFrame70);
    ASSERT_GE(log.size(), 2u);
    // Being first in the log shows that mid was spawned at the start of this frame, not at the end
    // of the one that created it.
    EXPECT_EQ(log[0], "mid.OnCreate");
    EXPECT_EQ(log[1], "mid.OnSwitchedOn");
}

}  // namespace
