/*
 * These tests call app::ParseCommandLine directly with a list of arguments, leaving out the
 * program's name, and look at the error text and the options it returns. An empty error means the
 * line was understood, so the first test asserts that before it reads options. The second test is
 * a table of refused lines, each with the exact message expected for it. The calls share nothing,
 * so a case can be added or moved without touching the others.
 */
#include "app/Cli.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CliTest, UnderstoodCommandLines) {
    // The line mixes both ways to give a value: as the next argument, as in "--seconds" "2.5", and
    // after an equals sign, as in "--seed=9".
    auto r = app::ParseCommandLine(
        {"--headless", "--seconds", "2.5", "--save", "x.sqlite", "--seed=9", "--frame-time", "0.02", "--quiet"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    // The seconds option may be absent, hence the dereference here and the plain truth test on the
    // defaults below. The ASSERT on the error ends the test first if the line was refused.
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.savePath, "x.sqlite");
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
    EXPECT_TRUE(r.options.quiet);

    auto defaults = app::ParseCommandLine({});
    ASSERT_EQ(defaults.error, "");
    EXPECT_FALSE(defaults.options.seconds);
    // The default step fixes how many frames a timed run takes: 3 seconds at 1/70 s are 210
    // frames, the count Executable_test.cpp expects. A new default has to be changed in both
    // places.
    EXPECT_FLOAT_EQ(defaults.options.frameTime, 1.0f / 70.0f);
    EXPECT_EQ(defaults.options.savePath, "");

    // Both ends belong to the range. The refused 0.0009 and 1.5 in the table below test the other
    // side of each end.
    for (const char* edge : {"0.001", "1"}) {
        auto r2 = app::ParseCommandLine({"--frame-time", edge});
        EXPECT_EQ(r2.error, "") << edge << ": the ends of the range are allowed";
    }

    auto frames = app::ParseCommandLine({"--frames=140", "--memory-save"});
    ASSERT_EQ(frames.error, "");
    EXPECT_EQ(*frames.options.frames, 140u);
    EXPECT_TRUE(frames.options.memorySave);
    // Whether a flag was given is kept apart from its value, because a typed value equal to the
    // default could not be told from the default by the number alone.
    EXPECT_FALSE(frames.options.seedGiven);
    EXPECT_FALSE(frames.options.frameTimeGiven);

    auto tools = app::ParseCommandLine({"--bot", "--dump-state", "out.json", "--record=run.record", "--seed", "4"});
    ASSERT_EQ(tools.error, "");
    EXPECT_TRUE(tools.options.bot);
    EXPECT_EQ(tools.options.dumpPath, "out.json");
    EXPECT_EQ(tools.options.recordPath, "run.record");
    EXPECT_TRUE(tools.options.seedGiven) << "a replay keeps a seed that was given";
    auto replay = app::ParseCommandLine({"--replay", "run.record", "--frame-time=0.02"});
    ASSERT_EQ(replay.error, "");
    EXPECT_EQ(replay.options.replayPath, "run.record");
    EXPECT_TRUE(replay.options.frameTimeGiven);
    EXPECT_EQ(app::ParseCommandLine({"--script", "s.txt"}).options.scriptPath, "s.txt");

    auto reset = app::ParseCommandLine({"--reset-progress", "--save", "x.sqlite", "--yes"});
    ASSERT_EQ(reset.error, "");
    EXPECT_TRUE(reset.options.resetProgress);
    EXPECT_TRUE(reset.options.yes);
    EXPECT_EQ(reset.options.savePath, "x.sqlite");
    // Without --yes the reset is still understood, and only the option records that nobody has
    // confirmed it yet.
    EXPECT_FALSE(app::ParseCommandLine({"--reset-progress"}).options.yes) << "asking is the default";
}

TEST(CliTest, BadCommandLinesNameTheFlag) {
    // The arguments are already split, so blanks inside one, as in " 5", reach the parser as they
    // are, with no shell to strip them.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Several rows are values that common conversions let through. The C functions skip leading
    // blanks and turn "-1" into a huge unsigned number. "nan" compares false with both ends of a
    // range, so a test for too small or too large misses it. 18446744073709551616 is 2^64, one
    // more than 64 unsigned bits hold, and has to be refused, not wrapped to 0 or cut to the
    // largest value.
    const Case cases[] = {
        {{"--speed"}, "unknown flag '--speed'"},
        {{"play"}, "unknown flag 'play'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "abc"}, "--seconds needs a number of seconds, 0 or more, got 'abc'"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, 0 or more, got '-1'"},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds, 0 or more, got 'inf'"},
        {{"--frames", "1.5"}, "--frames needs a whole number of frames, got '1.5'"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames, got '-3'"},
        {{"--frame-time", "0"}, "--frame-time needs seconds from 0.001 to 1, got '0'"},
        // Tiny doubles that a float holds as 0 or as a frame too short to ever finish a run.
        {{"--frame-time", "1e-46"}, "--frame-time needs seconds from 0.001 to 1, got '1e-46'"},
        {{"--frame-time", "1e-40"}, "--frame-time needs seconds from 0.001 to 1, got '1e-40'"},
        {{"--frame-time", "0.0009"}, "--frame-time needs seconds from 0.001 to 1, got '0.0009'"},
        {{"--frame-time", "1.5"}, "--frame-time needs seconds from 0.001 to 1, got '1.5'"},
        {{"--frame-time", "1e300"}, "--frame-time needs seconds from 0.001 to 1, got '1e300'"},
        {{"--frame-time", "nan"}, "--frame-time needs seconds from 0.001 to 1, got 'nan'"},
        {{"--frame-time", " 0.02"}, "--frame-time needs seconds from 0.001 to 1, got ' 0.02'"},
        // Integers are the whole text, digits only.
        {{"--frames", " -5"}, "--frames needs a whole number of frames, got ' -5'"},
        {{"--frames", " 5"}, "--frames needs a whole number of frames, got ' 5'"},
        {{"--frames", "5 "}, "--frames needs a whole number of frames, got '5 '"},
        {{"--frames", "+5"}, "--frames needs a whole number of frames, got '+5'"},
        {{"--frames", "18446744073709551616"}, "--frames needs a whole number of frames, got '18446744073709551616'"},
        {{"--seed", " -1"}, "--seed needs a whole number, got ' -1'"},
        {{"--seed", "0x10"}, "--seed needs a whole number, got '0x10'"},
        {{"--seconds", " 3"}, "--seconds needs a number of seconds, 0 or more, got ' 3'"},
        {{"--seed", "x"}, "--seed needs a whole number, got 'x'"},
        {{"--save="}, "--save needs a file path, got an empty one"},
        {{"--quiet=yes"}, "--quiet takes no value, got 'yes'"},
        {{"--save", "a", "--memory-save"}, "--save and --memory-save cannot be used together"},
        {{"--seconds", "1", "--frames", "2"}, "--seconds and --frames cannot be used together"},
        {{"--script"}, "--script needs a value"},
        {{"--dump-state="}, "--dump-state needs a file path, got an empty one"},
        {{"--bot=1"}, "--bot takes no value, got '1'"},
        {{"--bot", "--script", "a"}, "--bot, --script and --replay each drive the input: use one of them"},
        {{"--replay", "a", "--script", "b"}, "--bot, --script and --replay each drive the input: use one of them"},
        {{"--replay", "r", "--record", "r"}, "--record would overwrite the record --replay plays"},
        {{"--yes"}, "--yes only answers --reset-progress"},
        {{"--reset-progress=now"}, "--reset-progress takes no value, got 'now'"},
        {{"--reset-progress", "--memory-save"}, "--reset-progress resets a save file; --memory-save has none"},
        {{"--reset-progress", "--bot"}, "--reset-progress does not run the game: it takes only --save, --yes and --quiet"},
        {{"--reset-progress", "--frames", "5"},
         "--reset-progress does not run the game: it takes only --save, --yes and --quiet"},
    };
    // The whole message is compared, so rewording one in the parser means changing its rows here.
    // EXPECT lets the remaining rows run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(app::ParseCommandLine(c.args).error, c.error);
}

}  // namespace
