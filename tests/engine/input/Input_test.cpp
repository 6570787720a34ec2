/*
 * Tests how queued finger, mouse and key events turn into handler calls and polled state, frame by
 * frame. The kit's own FingerDown, FingerMove and FingerUp each run a frame after queuing, while
 * calls through input() wait for the next Frames call, which lets a test put several events into
 * one frame. FingerLog records the finger calls with their frame numbers, and KeyWatcher counts
 * key states as a component sees them.
 */
#include "engine/input/Input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/input/FingerLog.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using input_test::FingerLog;
using Lines = std::vector<std::string>;

TEST(InputFingerTest, HandlersSeeDownUpdatesAndUpInOrderWithPositions) {
    testkit::TestWorld t;
    FingerLog log(t.world);
    t.FingerDown(2, {10, 20});
    t.FingerMove(2, {15, 30});
    t.FingerUp(2, {18, 35});
    // An update follows the down in frame 1 and comes before the up in frame 3, so update handlers
    // see both the first and the last position of the finger.
    EXPECT_EQ(log.lines, (Lines{"1 down #0 id2 (10,20) start (10,20)", "1 update #0 id2 (10,20) start (10,20)",
                                "2 update #0 id2 (15,30) start (10,20)", "3 update #0 id2 (18,35) start (10,20)",
                                "3 up #0 id2 (18,35) start (10,20)"}));
    EXPECT_FALSE(t.input().fingers().empty()) << "a lifted finger stays listed for its lift frame";
    t.Frames(1);
    EXPECT_TRUE(t.input().fingers().empty());
}

TEST(InputFingerTest, FingerFieldsTrackAgeDeltaAndFlags) {
    testkit::TestWorld t;
    std::vector<engine::Finger> seen;
    t.input().OnFingerUpdate([&](const engine::Finger& f) { seen.push_back(f); });
    t.FingerDown(0, {100, 100});
    t.FingerMove(0, {130, 90});
    t.Frames(1);
    t.FingerUp(0, {150, 80});
    // One update per frame: down, move, an idle frame and the lift.
    ASSERT_EQ(seen.size(), 4u);
    const float frame = t.host.frameTime();
    EXPECT_TRUE(seen[0].down);
    EXPECT_FALSE(seen[1].down);
    EXPECT_FLOAT_EQ(seen[0].age, 0.0f);
    // The age is 0 in the down frame, so the fourth update is three frame times later.
    EXPECT_NEAR(seen[3].age, 3.0f * frame, 1e-6f);
    // The delta is taken from the previous update: (130,90) - (100,100) = (30,-10). The idle frame
    // after it gives zero.
    EXPECT_EQ(seen[1].ScreenDelta(), glm::vec2(30, -10));
    EXPECT_EQ(seen[2].ScreenDelta(), glm::vec2(0, 0));
    EXPECT_TRUE(seen[3].up);
    // The swipe is measured from the start position: (150,80) - (100,100) = (50,-20).
    EXPECT_EQ(seen[3].SwipeDelta(), glm::vec2(50, -20));
    // The deltas over every update add up to the whole drag.
    glm::vec2 sum(0.0f);
    for (const auto& f : seen) sum += f.ScreenDelta();
    EXPECT_EQ(sum, seen[3].SwipeDelta());
}

TEST(InputFingerTest, IndexesAreTheSmallestFreeSlot) {
    testkit::TestWorld t;
    t.FingerDown(7, {1, 1});
    t.FingerDown(9, {2, 2});
    t.FingerUp(7);
    // Finger 7 held index 0 and finger 9 index 1. The lift frame of 7 is over by now, so index 0
    // is free again and goes to finger 4, while 9 keeps its own.
    t.FingerDown(4, {3, 3});
    ASSERT_NE(t.input().FindFinger(4), nullptr);
    ASSERT_NE(t.input().FindFinger(9), nullptr);
    EXPECT_EQ(t.input().FindFinger(4)->index, 0);
    EXPECT_EQ(t.input().FindFinger(9)->index, 1);
    EXPECT_EQ(t.input().FindFinger(7), nullptr);
}

TEST(InputFingerTest, ATapWithinOneFrameIsSeenDownBeforeUp) {
    testkit::TestWorld t;
    FingerLog log(t.world);
    // Down, up and down again for the same id, all before one frame.
    t.input().FingerDown(1, {5, 5});
    t.input().FingerMove(1, {6, 6});
    t.input().FingerUp(1, {7, 7});
    t.input().FingerDown(1, {50, 50});
    // The queued events need three frames. The move merges into the down, which reports (6,6) with
    // start (5,5); the up waits for frame 2, so that down and up never share a frame; the second
    // down of the same id waits for frame 3.
    t.Frames(3);
    EXPECT_EQ(log.lines, (Lines{"1 down #0 id1 (6,6) start (5,5)", "1 update #0 id1 (6,6) start (5,5)",
                                "2 update #0 id1 (7,7) start (5,5)", "2 up #0 id1 (7,7) start (5,5)",
                                "3 down #0 id1 (50,50) start (50,50)", "3 update #0 id1 (50,50) start (50,50)"}));
}

TEST(InputFingerTest, StrayEventsOfUnknownFingersAreIgnored) {
    testkit::TestWorld t;
    FingerLog log(t.world);
    // No finger 5 is down, so neither event may create one or reach a handler.
    t.input().FingerMove(5, {1, 1});
    t.input().FingerUp(5, {1, 1});
    t.Frames(2);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(t.input().fingers().empty());
}

TEST(InputFingerTest, HandlersCanBeRemovedFromInsideAHandler) {
    testkit::TestWorld t;
    engine::Input& input = t.input();
    int selfRemoving = 0;
    int removedByOther = 0;
    int addedInside = 0;
    engine::Input::HandlerId self = 0;
    engine::Input::HandlerId victim = 0;
    // The ids are captured by reference because neither is known yet: self is assigned when this
    // call returns, victim after that. Both are set before the first event is dispatched.
    self = input.OnFingerDown([&](const engine::Finger&) {
        ++selfRemoving;
        input.RemoveHandler(self);
        input.RemoveHandler(victim);
        input.OnFingerUpdate([&](const engine::Finger&) { ++addedInside; });
    });
    victim = input.OnFingerUpdate([&](const engine::Finger&) { ++removedByOther; });
    // Down handlers run before update handlers, so the victim is removed in time to miss even this
    // frame.
    t.FingerDown(0, {1, 1});
    EXPECT_EQ(selfRemoving, 1);
    EXPECT_EQ(removedByOther, 0) << "removed before this frame's updates";
    EXPECT_EQ(addedInside, 0) << "a handler added inside a handler starts with the next frame";
    t.FingerUp(0);
    t.Tap(1, {5, 5});
    EXPECT_EQ(selfRemoving, 1);
    EXPECT_EQ(removedByOther, 0);
    // One update from the lift frame of finger 0 and two from the tap. The down handler had
    // removed itself, so the tap does not add a second counting handler.
    EXPECT_EQ(addedInside, 3);
}

TEST(InputFingerTest, RemovedHandlerOutsideDispatchIsNotCalled) {
    testkit::TestWorld t;
    int calls = 0;
    const auto id = t.input().OnFingerDown([&](const engine::Finger&) { ++calls; });
    t.Tap(0, {1, 1});
    t.input().RemoveHandler(id);
    t.Tap(0, {1, 1});
    EXPECT_EQ(calls, 1);
}

TEST(InputFingerTest, MouseDrivesFingerZeroOnlyWhileTheButtonIsHeld) {
    testkit::TestWorld t;
    FingerLog log(t.world);
    engine::Input& input = t.input();
    // Moving without the button held must not create a finger, which is why the log starts at
    // frame 2.
    input.MouseMove({1, 1});
    t.Frames(1);
    input.MouseButtonDown({10, 10});
    input.MouseButtonDown({99, 99});  // already held: no second finger
    t.Frames(1);
    input.MouseMove({20, 10});
    t.Frames(1);
    input.MouseButtonUp({30, 10});
    // Comes after the release in the same frame and must not shift the lift position, which stays
    // at (30,10).
    input.MouseMove({40, 10});
    t.Frames(2);
    EXPECT_EQ(log.lines, (Lines{"2 down #0 id0 (10,10) start (10,10)", "2 update #0 id0 (10,10) start (10,10)",
                                "3 update #0 id0 (20,10) start (10,10)", "4 update #0 id0 (30,10) start (10,10)",
                                "4 up #0 id0 (30,10) start (10,10)"}));
}

// Counts the frames in which a component saw the key go down, held or come up.
class KeyWatcher : public engine::Component {
public:
    explicit KeyWatcher(engine::Key key) : key_(key) {}
    // Reads the polled state once per frame, so the counters count frames and not key events.
    void OnFrame() override {
        const engine::Input& input = engine::Input::Of(world());
        downFrames += input.Pressed(key_) ? 1 : 0;
        heldFrames += input.Held(key_) ? 1 : 0;
        upFrames += input.Released(key_) ? 1 : 0;
    }
    int downFrames = 0;
    int heldFrames = 0;
    int upFrames = 0;

private:
    engine::Key key_;
};

TEST(InputKeyTest, APressIsDownForExactlyOneFrame) {
    testkit::TestWorld t;
    engine::SceneObject& o = t.world.CreateObject("Watcher");
    auto& watcher = o.AddComponent<KeyWatcher>(engine::Key::Space);
    t.world.Spawn(o);
    t.PressKey(engine::Key::Space);
    EXPECT_TRUE(t.input().Pressed(engine::Key::Space));
    EXPECT_TRUE(t.input().Held(engine::Key::Space));
    EXPECT_FALSE(t.input().Pressed(engine::Key::Enter));
    // PressKey ran one frame with the key down; the release becomes visible in this next frame,
    // where the key is no longer held.
    t.Frames(1);
    EXPECT_FALSE(t.input().Pressed(engine::Key::Space));
    EXPECT_FALSE(t.input().Held(engine::Key::Space));
    EXPECT_TRUE(t.input().Released(engine::Key::Space));
    // Further idle frames show that the pressed and released states do not linger.
    t.Frames(3);
    EXPECT_EQ(watcher.downFrames, 1);
    EXPECT_EQ(watcher.heldFrames, 1);
    EXPECT_EQ(watcher.upFrames, 1);
}

TEST(InputKeyTest, AHeldKeyIsDownOnceHeldThroughAndRepeatsAreNotPresses) {
    testkit::TestWorld t;
    engine::SceneObject& o = t.world.CreateObject("Watcher");
    auto& watcher = o.AddComponent<KeyWatcher>(engine::Key::Left);
    t.world.Spawn(o);
    t.HoldKey(engine::Key::Left);
    // Each HoldKey call runs one frame, so the key is held for 1 + 4 = 5 frames. The repeated
    // downs must not count as new presses, and the release frame no longer counts as held.
    for (int i = 0; i < 4; ++i) t.HoldKey(engine::Key::Left);  // the platform's key repeat
    t.ReleaseKey(engine::Key::Left);
    t.Frames(2);
    EXPECT_EQ(watcher.downFrames, 1);
    EXPECT_EQ(watcher.heldFrames, 5);
    EXPECT_EQ(watcher.upFrames, 1);
}

}  // namespace
