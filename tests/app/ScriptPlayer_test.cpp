// A script's lines reach the input in the frames their times fall in, as a host's fingers would.
#include <gtest/gtest.h>

#include "app/Script.hpp"
#include "tests/testkit/TestKit.hpp"

namespace {

// Plays script text against a test world and returns the events that reached its input. Play
// parses the text, starts recording, and calls the player before each world frame, so an event
// belongs to the frame about to run. The player stays in the fixture afterwards, which lets a test
// ask whether and why it failed.
class ScriptPlayerTest : public ::testing::Test {
protected:
    // Plays the script to its end (or frames frames), recording what reached the input.
    engine::InputScript Play(const std::string& text, int frames = 40) {
        app::Script script;
        std::string error;
        EXPECT_TRUE(app::Script::Parse(text, "t.script", script, error)) << error;
        player.emplace(std::move(script), "t.script");
        t.input().StartRecording();
        for (int i = 0; i < frames && !player->done(); ++i) {
            player->BeforeFrame(t.input(), t.world.time().time, kFrame);
            t.Frames(1);
        }
        t.Frames(2);
        return t.input().StopRecording();
    }
    // At 0.1 s a frame, a script time of 0.5 s falls in frame 5.
    static constexpr float kFrame = 0.1f;
    testkit::TestWorld t{1, kFrame};
    std::optional<app::ScriptPlayer> player;
};

TEST_F(ScriptPlayerTest, EventsArriveInTheFramesOfTheirTimes) {
    const engine::InputScript got = Play(
        "at 0.5 down 0 100 200\n"
        "move 0 200 200 over 0.2\n"
        "wait 0.3\n"
        "up 0\n"
        "key space\n");
    using T = engine::InputEvent::Type;
    struct Want {
        std::uint64_t frame;
        T type;
        float x;
    };
    // The move covers 100 to 200 in two frames, passing 150 in frame 6 and ending in frame 7.
    // Waiting 0.3 s leads to frame 10, where both the finger's release and the key press land; the
    // key is released one frame later.
    const Want want[] = {{5, T::FingerDown, 100}, {6, T::FingerMove, 150}, {7, T::FingerMove, 200},
                         {10, T::FingerUp, 200},  {10, T::KeyDown, 0},     {11, T::KeyUp, 0}};
    ASSERT_EQ(got.events.size(), std::size(want)) << got.ToText();
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(got.events[i].frame, want[i].frame) << i << "\n" << got.ToText();
        EXPECT_EQ(got.events[i].type, want[i].type) << i;
        if (got.events[i].isFinger()) {
            EXPECT_FLOAT_EQ(got.events[i].position.x, want[i].x) << i;
        }
    }
    EXPECT_FALSE(player->failed());
}

TEST_F(ScriptPlayerTest, UntilWaitsForItsConditionAndFailsAfterItsLimit) {
    t.prefs.SetInt("PremiumCurrency", 2);
    const engine::InputScript got = Play("until gems 2 within 1\nat 0.2 key a\nuntil gems 3 within 0.5\nkey b\n");
    ASSERT_TRUE(player->failed());
    EXPECT_EQ(player->failure(), "t.script:3: \"until gems 3 within 0.5\" did not hold within 0.5 s");
    // The two events are the press and release of key a.
    ASSERT_EQ(got.events.size(), 2u) << "key b never comes\n" << got.ToText();
    EXPECT_EQ(got.events[0].frame, 2u) << "the first until held at once; the key waited for its time";
    EXPECT_EQ(got.events[0].key, engine::Key::A);
}

}  // namespace
