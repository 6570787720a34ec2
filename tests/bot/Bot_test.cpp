// The autoplayer run as the executable: from a fresh save it plays the level through, the guidance
// steps are saved in their order, a restart resumes from the save, a recorded run replays to the same
// state, and a kill in the middle of a run loses no write the game made.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/app/RunKit.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {

using runkit::Quote;

// The game time of the first progress line that holds the text, or -1.
double TimeOf(const std::string& output, const std::string& text) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(text) != std::string::npos) return std::atof(line.c_str());
    return -1.0;
}

TEST(BotTest, FromAFreshSaveItPlaysTheLevelThroughAndARestartResumesFromTheSave) {
    sandsweep_test::TempFolder folder;
    const std::string save = folder.File("save.sqlite"), dump = folder.File("state.json");
    runkit::Result r =
        runkit::RunGame("--headless --bot --seconds 1800 --save " + Quote(save) + " --dump-state " + Quote(dump));
    ASSERT_EQ(r.status, 0) << r.output;
    const double gate = TimeOf(r.output, "the gate of field 0 is open");
    const double field1 = TimeOf(r.output, "entered field 1");
    const double finished = TimeOf(r.output, "finished the level");
    EXPECT_GT(gate, 0.0) << r.output;
    EXPECT_GT(field1, gate);
    EXPECT_LT(field1, 600.0) << "field 1 within ten minutes";
    EXPECT_GT(finished, field1);
    EXPECT_LT(finished, 1800.0);
    // The guidance: sand, then the stacks, then the upgrade area, then the length button.
    std::vector<double> steps;
    for (const char* step : {"SuckSand done", "Money done", "Upgrades done", "BuyLength done"}) {
        steps.push_back(TimeOf(r.output, std::string("guidance step ") + step));
        EXPECT_GT(steps.back(), 0.0) << step;
    }
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << r.output;

    const nlohmann::json d = runkit::ReadJson(dump);
    EXPECT_TRUE(d["levelFinished"].get<bool>());
    // The map's spot of the first level is ticked and the second one's opened.
    EXPECT_EQ(d["saved"]["IsLevel0Completed"]["value"], 1);
    EXPECT_EQ(d["saved"]["IsLevel1Unlocked"]["value"], 1);
    EXPECT_EQ(d["fields"][0]["gate"]["priceLeft"], 0);
    EXPECT_EQ(d["fields"][1]["gate"]["priceLeft"], 0);
    EXPECT_GE(d["saved"]["0_VACUUM_LENGTH"]["value"].get<int>(), 1);
    EXPECT_GE(d["treasuresCollected"].size(), 10u);

    // A restart from the same save: the same balances, upgrades, gate prices and collection.
    const std::string again = folder.File("again.json");
    runkit::Result restart =
        runkit::RunGame("--headless --quiet --seconds 3 --save " + Quote(save) + " --dump-state " + Quote(again));
    ASSERT_EQ(restart.status, 0) << restart.output;
    const nlohmann::json e = runkit::ReadJson(again);
    EXPECT_EQ(e["balances"], d["balances"]);
    EXPECT_EQ(e["treasuresCollected"], d["treasuresCollected"]);
    for (const char* key : {"0_VACUUM_LENGTH", "0_VACUUM_STRENGTH", "1_VACUUM_LENGTH", "1_VACUUM_STRENGTH",
                            "NextLevelPriceOnLevel0", "NextLevelPriceOnLevel1", "TutorialBuyLength"})
        EXPECT_EQ(e["saved"][key], d["saved"][key]) << key;
}

TEST(BotTest, AReplayOfARecordedBotRunReproducesItsState) {
    sandsweep_test::TempFolder folder;
    const std::string record = folder.File("run.record"), dump = folder.File("bot.json"),
                      replay = folder.File("replay.json");
    runkit::Result r = runkit::RunGame("--headless --quiet --memory-save --bot --seconds 90 --seed 7 --record " +
                                       Quote(record) + " --dump-state " + Quote(dump));
    ASSERT_EQ(r.status, 1) << "the bot cannot finish in 90 s\n" << r.output;
    const nlohmann::json d = runkit::ReadJson(dump);
    ASSERT_LT(d["fields"][0]["cellsLeft"].get<int>(), 1600) << "the run dug sand";
    // Seed, frame time and length come from the record.
    runkit::Result p =
        runkit::RunGame("--headless --quiet --memory-save --replay " + Quote(record) + " --dump-state " + Quote(replay));
    ASSERT_EQ(p.status, 0) << p.output;
    const nlohmann::json e = runkit::ReadJson(replay);
    EXPECT_EQ(e["frames"], d["frames"]);
    EXPECT_EQ(e["hash"], d["hash"]);
    EXPECT_EQ(e["player"], d["player"]);
}

TEST(BotTest, AKillInTheMiddleOfARunLosesNoWriteTheGameMade) {
    sandsweep_test::TempFolder folder;
    const std::string save = folder.File("save.sqlite");
    runkit::Child child("--headless --bot --seconds 1800 --save " + Quote(save));
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(child.WaitForLine("bought hose length level 1 in field 0")) << child.output;
    kill(child.pid, SIGKILL);
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);

    // Every write the progress told of is in the file.
    auto store = engine::SqlitePrefStore::Open(save);
    ASSERT_TRUE(store);
    EXPECT_GE(store->GetInt("0_VACUUM_LENGTH", 0), 1);
    for (const char* step : {"SuckSand", "Money", "Upgrades", "BuyLength"})
        EXPECT_EQ(store->GetInt(std::string("Tutorial") + step, 0), 1) << step;
    std::istringstream lines(child.output);
    int gems = 0;
    for (std::string line; std::getline(lines, line);) {
        if (auto at = line.find("picked up treasure "); at != std::string::npos) {
            const int kind = std::atoi(line.c_str() + at + 19);
            EXPECT_EQ(store->GetInt("IsCollectionItem" + std::to_string(kind) + "Aquired", 0), 1) << line;
        }
        if (auto at = line.find("picked up a gem ("); at != std::string::npos) gems = std::atoi(line.c_str() + at + 17);
    }
    EXPECT_GE(store->GetInt("PremiumCurrency", 0), gems);
    store.reset();

    // And the game starts again from it.
    runkit::Result again = runkit::RunGame("--headless --quiet --seconds 3 --save " + Quote(save));
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("moved aside"), std::string::npos) << again.output;
}

}  // namespace
