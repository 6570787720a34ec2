/*
 * Checks when destroyed objects and components go, which hooks they get on the way, and what may
 * be done from inside a hook. Destroy waits for the end of the running or next frame, while
 * DestroyImmediate acts at once; both take an object with its subtree or a single component. Tests
 * watch through Ref handles, which turn empty when their target is gone, and through Recorder
 * components, which write their hooks to a shared log. The final test turns to creation and to the
 * frame in which the hooks of new parts begin.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "tests/engine/core/event_log.hpp"

namespace {

using core_test::Count;
using core_test::Events;
using core_test::kFrame70;
using core_test::Of;
using core_test::Recorder;
using core_test::RunFrames;
using engine::Ref;
using engine::SceneObject;

// Runs `then` from its OnRemoved.
struct DestroysWhenRemoved : engine::Component {
    // May be left empty. Calling an empty std::function throws, so OnRemoved tests it first.
    std::function<void()> then;
    int destroyed = 0;
    void OnRemoved() override {
        // Counted before the callback runs, so the callback reads a number that includes this
        // call.
        ++destroyed;
        if (then) then();
    }
};

// Destroying from inside a destroy: an OnRemoved that destroys another tree at once and queues a third
// object. All three go in the same frame, each hook once, and later destroys still work.
TEST(CoreDestroy, DestroysStartedFromOnRemovedAllComplete) {
    engine::World world;
    auto& first = world.CreateObject("first");
    world.CreateObject("firstChild", &first);
    auto& hook = first.AddComponent<DestroysWhenRemoved>();
    auto& second = world.CreateObject("second");
    // This hook sits on the child, so it runs if destroying second reaches down its subtree.
    auto& secondHook = world.CreateObject("secondChild", &second).AddComponent<DestroysWhenRemoved>();
    auto& third = world.CreateObject("third");
    auto& thirdHook = third.AddComponent<DestroysWhenRemoved>();
    auto& later = world.CreateObject("later");
    for (SceneObject* o : {&first, &second, &third, &later}) world.Spawn(*o);
    // The components are gone once the frame is over, so each callback copies its count out while
    // its component still exists. A hook that ran twice would leave 2 here.
    int counts[3] = {0, 0, 0};
    // Runs while the world is in the middle of removing first. second goes at once; third joins
    // the queue at that very moment and still has to be dealt with in the same frame.
    hook.then = [&] {
        counts[0] = hook.destroyed;
        world.DestroyImmediate(second);
        world.Destroy(third);
    };
    secondHook.then = [&] { counts[1] = secondHook.destroyed; };
    thirdHook.then = [&] { counts[2] = thirdHook.destroyed; };
    Ref<SceneObject> firstRef(first), secondRef(second), thirdRef(third), laterRef(later);
    world.Destroy(first);
    world.Frame(kFrame70);
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(thirdRef);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 1);
    ASSERT_TRUE(laterRef);
    // Just later is left, so both children went with their parents.
    EXPECT_EQ(world.objectCount(), 1u);
    world.Destroy(later);
    world.Frame(kFrame70);
    EXPECT_FALSE(laterRef);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(CoreDestroy, DeferredDestroyKeepsHandlesUntilTheEndOfTheFrameItWasCalledIn) {
    // Declared before the world and so destroyed after it: a hook that runs while the world is
    // torn down still finds its log.
    Events log;
    engine::World world;
    auto& killerObject = world.CreateObject("killer");
    auto& killer = killerObject.AddComponent<Recorder>(log, "killer");
    auto& victimObject = world.CreateObject("victim");
    auto& victim = victimObject.AddComponent<Recorder>(log, "victim");
    world.Spawn(killerObject);
    world.Spawn(victimObject);
    // Gets the first-frame hooks over with, so that the frame under test is an ordinary one.
    world.Frame(kFrame70);

    Ref<SceneObject> object(victimObject);
    Ref<Recorder> component(victim);
    // Starts as false, so the test also fails if the killer's OnLateFrame does not run.
    bool validLaterInFrame = false;
    // Just one frame runs with this callback set. In a second one it would hand Destroy a
    // reference to an object that is gone.
    killer.onFrame = [&](Recorder&) { world.Destroy(victimObject); };
    killer.onLateFrame = [&](Recorder&) { validLaterInFrame = object && component; };

    world.Frame(kFrame70);

    EXPECT_TRUE(validLaterInFrame);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(Of(log, "victim").back(), "OnRemoved");
    EXPECT_EQ(Count(log, "victim.OnSwitchedOff"), 1u);
    EXPECT_EQ(world.FindByName("victim"), nullptr);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST(CoreDestroy, DestroyBetweenFramesTakesEffectAtTheEndOfTheNextFrame) {
    Events log;
    engine::World world;
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>(log, "o");
    world.Spawn(o);
    Ref<SceneObject> handle(o);

    // With no frame running the request waits: the handle stays filled and OnRemoved is held back
    // until Frame is called.
    world.Destroy(o);
    EXPECT_TRUE(handle);
    EXPECT_EQ(Count(log, "o.OnRemoved"), 0u);

    world.Frame(kFrame70);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Count(log, "o.OnRemoved"), 1u);
}

TEST(CoreDestroy, DestroyImmediateEmptiesHandlesAtOnce) {
    Events log;
    engine::World world;
    auto& whole = world.CreateObject("whole");
    auto& wholeRec = whole.AddComponent<Recorder>(log, "whole");
    auto& partial = world.CreateObject("partial");
    auto& part = partial.AddComponent<Recorder>(log, "part");
    world.Spawn(whole);
    world.Spawn(partial);
    world.Frame(kFrame70);
    Ref<SceneObject> wholeHandle(whole);
    Ref<Recorder> wholeRecHandle(wholeRec);
    Ref<SceneObject> partialHandle(partial);
    Ref<Recorder> partHandle(part);
    // Drops the set-up events, so the log can be compared entry for entry below.
    log.clear();

    world.DestroyImmediate(whole);
    world.DestroyImmediate(part);

    EXPECT_FALSE(wholeHandle);
    EXPECT_FALSE(wholeRecHandle);
    EXPECT_FALSE(partHandle);
    ASSERT_TRUE(partialHandle) << "destroying a component leaves its object";
    EXPECT_EQ(partialHandle->Get<Recorder>(), nullptr);
    // A part is switched off before it is removed, and the first call has finished when the second
    // begins, hence this exact order.
    EXPECT_EQ(log, (Events{"whole.OnSwitchedOff", "whole.OnRemoved", "part.OnSwitchedOff", "part.OnRemoved"}));
    EXPECT_EQ(world.objectCount(), 1u);
    world.Frame(kFrame70);
    EXPECT_EQ(log.size(), 4u) << "nothing of the destroyed parts runs again";
}

struct TreeCase {
    const char* name;
    bool immediate;
};

// The parameter picks the way of destroying, so both ways have to meet the same expectations.
class CoreDestroyTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(CoreDestroyTree, DestroyingAParentDestroysItsWholeSubtree) {
    Events log;
    engine::World world;
    auto& parent = world.CreateObject("parent");
    parent.AddComponent<Recorder>(log, "p");
    auto& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(log, "c");
    auto& grandchild = world.CreateObject("grandchild", &child);
    auto& g = grandchild.AddComponent<Recorder>(log, "g");
    auto& sibling = world.CreateObject("sibling", &parent);
    sibling.AddComponent<Recorder>(log, "s");
    auto& bystander = world.CreateObject("bystander");
    bystander.AddComponent<Recorder>(log, "b");
    world.Spawn(parent);
    world.Spawn(bystander);
    world.Frame(kFrame70);
    // The handles have to be taken while the objects still exist; after the destroy the references
    // may no longer be used.
    std::vector<Ref<SceneObject>> tree = {parent, child, grandchild, sibling};
    Ref<Recorder> grandchildComponent(g);
    Ref<SceneObject> bystanderHandle(bystander);
    log.clear();

    if (GetParam().immediate) {
        world.DestroyImmediate(parent);
    } else {
        world.Destroy(parent);
        world.Frame(kFrame70);
    }

    for (const auto& handle : tree) EXPECT_FALSE(handle);
    EXPECT_FALSE(grandchildComponent);
    for (const char* label : {"p", "c", "g", "s"}) {
        const Events mine = Of(log, label);
        // With fewer than two entries, end() - 2 below would step outside the vector.
        ASSERT_GE(mine.size(), 2u) << label;
        // Looks at the last two hooks of one object; no order among the four objects is asked for.
        EXPECT_EQ((Events{mine.end() - 2, mine.end()}), (Events{"OnSwitchedOff", "OnRemoved"})) << label;
        EXPECT_EQ(Count(log, std::string(label) + ".OnRemoved"), 1u) << label;
    }
    EXPECT_TRUE(bystanderHandle);
    EXPECT_EQ(Count(log, "b.OnSwitchedOff"), 0u);
    EXPECT_EQ(world.objectCount(), 1u);
    // Walks the world once more with the subtree gone. Nothing is asserted after it; the frame
    // just has to run through.
    world.Frame(kFrame70);
}

// The lambda turns the case's name into the test's suffix, Deferred or Immediate. googletest
// accepts letters, digits and underscores there, so a new case needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Modes, CoreDestroyTree,
                         ::testing::Values(TreeCase{"Deferred", false}, TreeCase{"Immediate", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreDestroy, DestroyingFromInsideHooksIsSafe) {
    Events log;
    engine::World world;
    auto& aObject = world.CreateObject("a");
    auto& a = aObject.AddComponent<Recorder>(log, "a");
    auto& bObject = world.CreateObject("b");
    bObject.AddComponent<Recorder>(log, "b");
    auto& cObject = world.CreateObject("c");
    cObject.AddComponent<Recorder>(log, "c");
    auto& dObject = world.CreateObject("d");
    auto& d = dObject.AddComponent<Recorder>(log, "d");
    auto& eObject = world.CreateObject("e");
    auto& e = eObject.AddComponent<Recorder>(log, "e");
    for (SceneObject* o : {&aObject, &bObject, &cObject, &dObject, &eObject}) world.Spawn(*o);
    Ref<SceneObject> b(bObject), c(cObject), dHandle(dObject), eHandle(eObject);
    Ref<Recorder> eComponent(e);

    // Wraps an action so that it runs in frame 2 alone. By then c has had one OnFrame to count,
    // and later frames do not repeat an action whose references point to destroyed objects. The
    // wrapper holds the action by value, because it outlives the call that made it.
    auto onSecondFrame = [&world](auto action) {
        return [&world, action](Recorder& self) {
            if (world.time().frameCount == 2) action(self);
        };
    };
    // a destroys b at the end of the frame and c at once; c comes after a, so its OnFrame must not run.
    a.onFrame = onSecondFrame([&](Recorder&) {
        world.Destroy(bObject);
        world.DestroyImmediate(cObject);
    });
    // d asks for its whole object to go, e for its component alone, which is why e's object is
    // still there at the end.
    d.onFrame = onSecondFrame([](Recorder& self) { self.world().Destroy(self.sceneObject()); });
    e.onFrame = onSecondFrame([](Recorder& self) { self.world().Destroy(self); });

    // Two frames follow the one with the destroys, so a hook that still ran on a destroyed part
    // would show up in the log.
    RunFrames(world, 4);

    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_FALSE(dHandle);
    EXPECT_FALSE(eComponent);
    ASSERT_TRUE(eHandle);
    EXPECT_EQ(eHandle->Get<Recorder>(), nullptr);
    // The one call is from frame 1; in frame 2 the object was gone before its turn came.
    EXPECT_EQ(Count(log, "c.OnFrame"), 1u);
    for (const char* label : {"b", "c", "d", "e"}) {
        EXPECT_EQ(Of(log, label).back(), "OnRemoved") << label << " ran a hook after it was destroyed";
        EXPECT_EQ(Count(log, std::string(label) + ".OnRemoved"), 1u) << label;
    }
    EXPECT_EQ(Count(log, "a.OnFrame"), 4u);
    // What remains is a and the object of e, now without its component.
    EXPECT_EQ(world.objectCount(), 2u);
}

TEST(CoreHooks, CreatingAndCloningInsideHooksIsSafe) {
    Events log;
    engine::World world;
    auto spark = engine::MakePrefab("Spark", [&log](engine::World& w) -> SceneObject& {
        auto& o = w.CreateObject("Spark");
        o.AddComponent<Recorder>(log, "spark");
        return o;
    });
    auto& makerObject = world.CreateObject("maker");
    auto& maker = makerObject.AddComponent<Recorder>(log, "maker");
    constexpr int kMade = 40;  // enough to make the world's storage grow while the frame walks it
    maker.onFrame = [&](Recorder& self) {
        // Acts in the first frame alone, so nothing new is made in the second one, whose hooks are
        // counted below.
        if (world.time().frameCount != 1) return;
        // These objects are not spawned by hand; the next frame takes them up and runs their hooks
        // from OnCreate on.
        for (int i = 0; i < kMade; ++i) world.CreateObject("made").AddComponent<Recorder>(log, "made");
        for (int i = 0; i < 3; ++i) world.Clone(spark, glm::vec3(float(i), 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
        // The maker's object is already live, so the new component gets OnCreate at once, while
        // its first-frame hook waits for the next frame.
        self.sceneObject().AddComponent<Recorder>(log, "extra");
    };
    world.Spawn(makerObject);

    world.Frame(kFrame70);
    EXPECT_EQ(Count(log, "spark.OnCreate"), 3u) << "clones spawn at once";
    EXPECT_EQ(Count(log, "spark.OnSwitchedOn"), 3u);
    EXPECT_EQ(Count(log, "spark.OnFrame"), 0u) << "no frame hook before the first-frame hook";
    EXPECT_EQ(Count(log, "spark.OnLateFrame"), 0u);
    EXPECT_EQ(Count(log, "extra.OnCreate"), 1u);
    EXPECT_EQ(Count(log, "extra.OnFrame"), 0u);
    EXPECT_EQ(Count(log, "made.OnCreate"), 0u) << "plain new objects wait for the next frame";

    log.clear();
    world.Frame(kFrame70);
    EXPECT_EQ(Count(log, "made.OnCreate"), std::size_t{kMade});
    EXPECT_EQ(Count(log, "made.OnFirstFrame"), std::size_t{kMade});
    EXPECT_EQ(Count(log, "made.OnFrame"), std::size_t{kMade});
    // Hooks run in rounds: all three clones go through one kind before the next kind begins.
    EXPECT_EQ(Of(log, "spark"), (Events{"OnFirstFrame", "OnFirstFrame", "OnFirstFrame", "OnFrame", "OnFrame", "OnFrame",
                                        "OnLateFrame", "OnLateFrame", "OnLateFrame"}));
    EXPECT_EQ(Of(log, "extra"), (Events{"OnFirstFrame", "OnFrame", "OnLateFrame"}));
    // The maker, the 40 made objects and the 3 clones: 44. The extra component adds no object.
    EXPECT_EQ(world.objectCount(), std::size_t{1 + kMade + 3});
}

}  // namespace
