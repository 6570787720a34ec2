/*
 * Records finger and key input in one world, replays it in a fresh one and checks that both
 * produce the same log. PlaySession feeds the live world between StartRecording and StopRecording,
 * while a SessionLog made beforehand gathers finger calls and key changes in one list. Frames are
 * counted from the start of recording or playback, so the lists match line by line. The other
 * tests cover the text form, its error messages and the key names.
 */
#include "engine/input/InputScript.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "tests/engine/input/FingerLog.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

using input_test::FingerLog;

// Finger calls and key changes, as one log.
struct SessionLog {
    SessionLog(engine::World& world, std::uint64_t start) : fingers(world, start) {
        // Key changes are polled once per frame in the Touch phase, so they join the finger lines
        // in a fixed order. The system captures this, so the log must stay at its address while
        // the world runs frames.
        world.AddSystem(engine::FramePhase::Touch, [this, &world, start] {
            const engine::Input& input = engine::Input::Of(world);
            for (std::size_t i = 0; i < static_cast<std::size_t>(engine::Key::Count); ++i) {
                const auto k = static_cast<engine::Key>(i);
                const std::string frame = std::to_string(world.time().frameCount - start);
                if (input.Pressed(k)) fingers.lines.push_back(frame + " keydown " + std::string(engine::KeyName(k)));
                if (input.Released(k)) fingers.lines.push_back(frame + " keyup " + std::string(engine::KeyName(k)));
            }
        });
    }
    FingerLog fingers;
};

// A short session: a drag, a key held across a tap, two fingers at once.
void PlaySession(testkit::TestWorld& t) {
    t.Drag(0, {100, 100}, {300, 250}, 4);
    t.HoldKey(engine::Key::Space);
    // The fractions make the text form carry decimals; rounding them would break the comparison of
    // parsed events.
    t.Tap(1, {540.25f, 960.125f});
    t.ReleaseKey(engine::Key::Space);
    // Going through input() queues the event without running a frame, so both fingers land in the
    // same one.
    t.input().FingerDown(2, {10, 10});
    t.input().FingerDown(3, {20, 20});
    t.Frames(1);
    t.input().FingerUp(2, {11, 11});
    t.input().FingerUp(3, {21, 21});
    t.Frames(1);
    t.PressKey(engine::Key::A);
    t.Tap(4, {1, 2});
}

TEST(InputScriptTest, ARecordedSessionReplaysWithTheSameHandlerCalls) {
    testkit::TestWorld live;
    live.Frames(5);  // the script's frames count from the start of the recording, not of the world
    SessionLog liveLog(live.world, live.world.time().frameCount);
    live.input().StartRecording();
    PlaySession(live);
    const engine::InputScript script = live.input().StopRecording();
    ASSERT_FALSE(liveLog.fingers.lines.empty());

    testkit::TestWorld replay;
    SessionLog replayLog(replay.world, 0);
    replay.input().Play(script);
    EXPECT_TRUE(replay.input().isPlaying());
    // Running past the last event lets the playback end by itself, which the next check needs.
    replay.Frames(script.lastFrame() + 2);
    EXPECT_FALSE(replay.input().isPlaying());
    EXPECT_EQ(replayLog.fingers.lines, liveLog.fingers.lines);
}

TEST(InputScriptTest, TheTextFormReplaysTheSameAsTheScript) {
    testkit::TestWorld live;
    SessionLog liveLog(live.world, 0);
    live.input().StartRecording();
    PlaySession(live);
    const engine::InputScript script = live.input().StopRecording();

    engine::InputScript parsed;
    std::string error;
    // The added comment and blank line must be skipped without becoming events.
    ASSERT_TRUE(engine::InputScript::Parse("# recorded\n\n" + script.ToText(), parsed, error)) << error;
    EXPECT_EQ(parsed.events, script.events);

    testkit::TestWorld replay;
    SessionLog replayLog(replay.world, 0);
    replay.input().Play(parsed);
    replay.Frames(parsed.lastFrame() + 1);
    EXPECT_EQ(replayLog.fingers.lines, liveLog.fingers.lines);
}

TEST(InputScriptTest, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Each message must contain the paired text. The first case has a good line before the bad
    // one, which shows that lines are counted from 1.
    const Case cases[] = {
        {"1 down 0 1 2\nx down 0 1 2\n", "line 2"}, {"-3 down 0 1 2\n", "frame"},
        {"3 jump 0 1 2\n", "expected down"},        {"3 down 0 1\n", "finger id and x y"},
        {"3 move 0 1 y\n", "finger id and x y"},    {"3 keydown\n", "key name"},
        {"3 keyup nosuchkey\n", "key name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::InputScript script;
        // A marker event: a parser that clears the script, or appends the good first line before
        // failing on the second, would change the count from 1.
        script.events.push_back({});
        std::string error;
        EXPECT_FALSE(engine::InputScript::Parse(c.text, script, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(script.events.size(), 1u) << "a refused text leaves the script as it was";
    }
}

TEST(InputScriptTest, KeyNamesRoundTrip) {
    // Count is used as the end of the key values, so a key added before it is tested without
    // touching this loop.
    for (std::size_t i = 0; i < static_cast<std::size_t>(engine::Key::Count); ++i) {
        const auto key = static_cast<engine::Key>(i);
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
    }
    EXPECT_EQ(engine::KeyName(engine::Key::Space), "space");
    EXPECT_EQ(engine::KeyFromName("digit7"), engine::Key::Digit7);
    // Names are matched by exact case: "space" is a key, "Space" is not.
    EXPECT_FALSE(engine::KeyFromName("Space").has_value());
}

}  // namespace
