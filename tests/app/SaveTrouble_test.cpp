// The real game against a save that refuses writes for a while: a disk that fills during play and is
// freed again, and another program's lock kept past the end of the run. Nothing the game changed is
// lost, and a run that could keep its changes nowhere says so and fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/app/RunKit.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {
namespace fs = std::filesystem;
using runkit::Quote;
using runkit::RunGame;
using sandsweep_test::TempFolder;

// Every row of the file as "kind value", read as another program would.
std::map<std::string, std::string> RowsOf(const std::string& path) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))) + " " +
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// The dump's saved keys in the same form.
std::map<std::string, std::string> RowsOf(const nlohmann::json& saved) {
    std::map<std::string, std::string> rows;
    for (const auto& [key, entry] : saved.items())
        rows[key] = entry["kind"].get<std::string>() + " " +
                    (entry["value"].is_string() ? entry["value"].get<std::string>() : entry["value"].dump());
    return rows;
}

bool SetFileSizeLimit(pid_t pid, rlim_t bytes) {
    const rlimit limit{bytes, RLIM_INFINITY};
    return prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

TEST(SaveTrouble, ADiskThatFillsDuringPlayAndIsFreedLosesNoChange) {
    TempFolder folder;
    const std::string save = folder.File("save.sqlite");
    const std::string dump = folder.File("state.json");
    // The file size limit of the running game stands in for the disk: while it is at one byte, every
    // write to the save fails as on a full disk (the signal it would raise is ignored, as a full disk
    // raises none).
    runkit::Child game("--headless --bot --seconds 40 --save " + Quote(save) + " --dump-state " + Quote(dump),
                       "trap '' XFSZ; ");
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(game.WaitForLine("sandsweep: save file", 60)) << game.output;
    ASSERT_TRUE(SetFileSizeLimit(game.pid, 1));
    ASSERT_TRUE(game.WaitForLine("changes wait in memory", 60)) << game.output;
    ASSERT_TRUE(game.WaitForLine("picked up treasure", 60)) << game.output;
    ASSERT_TRUE(SetFileSizeLimit(game.pid, RLIM_INFINITY));
    EXPECT_TRUE(game.WaitForLine("takes writes again", 60)) << game.output;
    game.Wait();
    EXPECT_NE(game.output.find("the bot did not finish the level in 40.0 s"), std::string::npos) << game.output;

    const nlohmann::json d = runkit::ReadJson(dump);
    ASSERT_TRUE(d.is_object()) << game.output;
    EXPECT_FALSE(d["treasuresCollected"].empty());
    EXPECT_EQ(RowsOf(save), RowsOf(d["saved"])) << "the file holds every change the game made";
    EXPECT_FALSE(fs::exists(engine::SqlitePrefStore::RecoveryPathFor(save)));
}

class LockedPastTheRun : public ::testing::Test {
protected:
    LockedPastTheRun() {
        {
            auto store = engine::SqlitePrefStore::Open(save);
            store->SetInt("CurrentLevel", 5);
            store->SetInt("RegularCurrency", 628);
        }
        sqlite3_open(save.c_str(), &other);
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~LockedPastTheRun() override { sqlite3_close(other); }
    void Release() { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); }

    TempFolder folder;
    const std::string save = folder.File("save.sqlite");
    const std::string recovery = engine::SqlitePrefStore::RecoveryPathFor(save);
    sqlite3* other = nullptr;
};

TEST_F(LockedPastTheRun, TheChangesWaitInTheRecoveryFileAndTheNextLaunchSavesThem) {
    // Every launch stores the current level as 0: that change must outlive the lock.
    runkit::Result r = RunGame("--headless --quiet --frames 20 --save " + Quote(save));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("kept in '" + recovery + "'"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(recovery));
    Release();
    EXPECT_EQ(RowsOf(save)["CurrentLevel"], "int 5") << "the file itself was not written";

    r = RunGame("--headless --quiet --frames 3 --save " + Quote(save));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(recovery)) << "removed once saved";
    const auto rows = RowsOf(save);
    EXPECT_EQ(rows.at("CurrentLevel"), "int 0");
    EXPECT_EQ(rows.at("RegularCurrency"), "int 628");
    EXPECT_EQ(rows.at("IsLevel0Unlocked"), "int 1");
}

TEST_F(LockedPastTheRun, ARunThatCanKeepItsChangesNowhereSaysSoAndFails) {
    fs::create_directory(recovery + ".part");
    runkit::Result r = RunGame("--headless --quiet --frames 20 --save " + Quote(save));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("sandsweep: progress was lost: "), std::string::npos) << r.output;
}

}  // namespace
