// The executable's tools for QA: scripted runs, state dumps and a dump on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/RunKit.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {

using runkit::Quote;
using runkit::RunGame;

TEST(ToolsTest, AScriptWithABadLineIsRefusedBeforeTheRunWithItsLine) {
    sandsweep_test::TempFolder folder;
    const std::string script = folder.File("bad.script");
    sandsweep_test::WriteBytes(script, "# walks a little\nat 2.5 down 0 540 600\nmove 0 660 sideways\nup 0\n");
    const std::string dump = folder.File("state.json");
    runkit::Result r = RunGame("--headless --memory-save --script " + Quote(script) + " --dump-state " + Quote(dump));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(script + ":3: expected \"move FINGER X Y\""), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("publisher services"), std::string::npos) << "refused before the run starts";
    // The folder is new for this test, so a dump found here could only come from the refused run.
    EXPECT_FALSE(std::filesystem::exists(dump));

    runkit::Result missing = RunGame("--headless --memory-save --script " + Quote(folder.File("none.script")));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("none.script: cannot be read"), std::string::npos) << missing.output;
}

TEST(ToolsTest, TheExampleScriptDigsSandOfTheFirstFieldAndTheDumpShowsIt) {
    sandsweep_test::TempFolder folder;
    const std::string dump = folder.File("state.json");
    runkit::Result r = RunGame("--headless --memory-save --quiet --script " +
                               Quote(runkit::SourceFile("docs/dig-field0.script")) + " --dump-state " + Quote(dump));
    // The checks below read the dump, so a run that failed stops the test here and shows its
    // output.
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json d = runkit::ReadJson(dump);
    const auto& field0 = d["fields"][0];
    // Below 1590 of the 1600 cells, so at least 11 must be gone; one or two stray cells are not
    // enough.
    EXPECT_LT(field0["cellsLeft"].get<int>(), 1600 - 10) << "a stretch of sand is dug";
    EXPECT_GT(field0["billsOnStacks"].get<int>(), 0) << "the dug cells became bills";
    // Still the full count: the script digs in field 0 and must leave field 1 alone.
    EXPECT_EQ(d["fields"][1]["cellsLeft"].get<int>(), 1600);
    EXPECT_EQ(d["carriedHose"]["field"].get<int>(), 0);
    EXPECT_EQ(d["player"]["standingField"].get<int>(), 0);
    EXPECT_GT(d["carriedHose"]["restLength"].get<double>(), 0.0);
    EXPECT_EQ(d["saved"]["CurrentLevel"]["kind"], "int");
    EXPECT_EQ(d["saved"]["CurrentLevel"]["value"], 0);
    // Game time is frames over 70, so 140 frames read as 2.0 s; the tolerance takes up rounding.
    EXPECT_NEAR(d["gameTime"].get<double>(), d["frames"].get<double>() / 70.0, 1e-3);
    EXPECT_EQ(d["hash"].get<std::string>().size(), 16u);

    // The same script again: the same run, to the bit.
    const std::string again = folder.File("again.json");
    // The second run dumps to a name of its own, so the first run's dump can never be read in its
    // place.
    ASSERT_EQ(RunGame("--headless --memory-save --quiet --script " +
                      Quote(runkit::SourceFile("docs/dig-field0.script")) + " --dump-state " + Quote(again))
                  .status,
              0);
    EXPECT_EQ(runkit::ReadJson(again)["hash"], d["hash"]);
}

TEST(ToolsTest, ABadRecordIsRefusedBeforeTheRunWithItsLine) {
    sandsweep_test::TempFolder folder;
    const std::string record = folder.File("bad.record");
    sandsweep_test::WriteBytes(record, "# sandsweep input record\n# seed 3\n12 down 0 540 600\n13 wiggle 0 1 2\n");
    runkit::Result r = RunGame("--headless --memory-save --replay " + Quote(record));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(record + ":4: expected down, move, up, keydown or keyup"), std::string::npos) << r.output;
    sandsweep_test::WriteBytes(record, "# frame-time 0\n");
    r = RunGame("--headless --memory-save --replay " + Quote(record));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(record + ":1: '0' is not a frame time"), std::string::npos) << r.output;
    // The length 3 is needed: the text begins with a zero byte, and without a length the string
    // would end there and be empty. The refusal names no line, as the file as a whole is not a
    // record.
    sandsweep_test::WriteBytes(record, std::string("\0\x01\x02", 3));
    r = RunGame("--headless --memory-save --replay " + Quote(record));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(record + ": is not an input record"), std::string::npos) << r.output;
}

TEST(ToolsTest, AnUntilThatNeverHoldsFailsTheRunWithItsLine) {
    sandsweep_test::TempFolder folder;
    const std::string script = folder.File("wait.script");
    // No line of the script touches the game, so nothing pays the gate and the wait runs out after
    // 1 s.
    sandsweep_test::WriteBytes(script, "until gate-paid 0 within 1\n");
    runkit::Result r = RunGame("--headless --memory-save --quiet --script " + Quote(script));
    // Status 1 means the run started and failed; the refused scripts and records above end with 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(script + ":1: \"until gate-paid 0 within 1\" did not hold within 1 s"), std::string::npos)
        << r.output;
}

TEST(ToolsTest, SigtermEndsTheRunAtAFrameAndLeavesTheDump) {
    sandsweep_test::TempFolder folder;
    const std::string dump = folder.File("state.json");
    // The length is far more than the test needs, so it is the signal that ends the run and not
    // its last second.
    runkit::Child child("--headless --memory-save --seconds 100000 --dump-state " + Quote(dump));
    // This must stop the test before kill: a pid of -1 would send the signal to every process the
    // user may signal, and 0 to the test's own process group.
    ASSERT_GT(child.pid, 0);
    // The signal waits for this line, so it meets a run already under way and not one still
    // starting.
    ASSERT_TRUE(child.WaitForLine("HUD is shown")) << child.output;
    kill(child.pid, SIGTERM);
    const int status = child.Wait();
    // The shell's way of telling a death by signal: SIGTERM is 15, so 143.
    EXPECT_EQ(status, 128 + SIGTERM);
    const nlohmann::json d = runkit::ReadJson(dump);
    // At 70 frames a second, 140 frames are the first 2 s of game time.
    EXPECT_GE(d["frames"].get<int>(), 140) << "the run went on past the opening";
    EXPECT_EQ(d["balances"]["money"], 0);
}

}  // namespace
