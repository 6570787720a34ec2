// Runs the sandsweep executable as a player or a script would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {

// The status stays -1 when the command could not be started or did not exit normally, which no
// test here accepts as an expected status.
struct Result {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// The command is a single line for the shell, so a caller must quote any argument holding blanks
// or special characters. The environment is written as NAME=value words, which env sets after
// removing the two display variables: "--frames 10" with "A='b'" becomes env -u DISPLAY -u
// WAYLAND_DISPLAY A='b', then the binary, then --frames 10.
Result RunGame(const std::string& args, const std::string& environment = "") {
    Result r;
    // Without a display, as on a server: these runs are the headless host's, whatever the machine has.
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY " + environment + " " + std::string(SANDSWEEP_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    // Output is read to its end before pclose, since closing the pipe early would break it under a
    // program that is still writing. Appending by count keeps zero bytes too.
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
    // pclose gives a wait status, not the exit code itself, so the code has to be taken out with
    // the macros.
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Single quotes keep the shell from changing the text. The text itself must hold no single quote,
// as that would end the quoting.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(ExecutableTest, AnUnknownFlagIsNamedWithTheUsageAndStatusTwo) {
    Result r = RunGame("--frobnicate");
    EXPECT_EQ(r.status, 2);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The usage text after the prefix is free to change.
    EXPECT_EQ(r.output.rfind("sandsweep: unknown flag '--frobnicate'\nusage: sandsweep", 0), 0u) << r.output;
    Result bad = RunGame("--seconds soon");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("'soon'"), std::string::npos);
}

TEST(ExecutableTest, NumbersAtTheEdgeAreRefusedWithOneLineAndStatusTwo) {
    struct Case {
        const char* args;
        const char* says;
    };
    // The inner quotes carry the leading blank through the shell, so the program receives " -5" as
    // one argument, like the parser's own test.
    const Case cases[] = {
        {"--frame-time 1e-46", "sandsweep: --frame-time needs seconds from 0.001 to 1, got '1e-46'\n"},
        {"--frame-time 1e-40", "sandsweep: --frame-time needs seconds from 0.001 to 1, got '1e-40'\n"},
        {"--frames ' -5'", "sandsweep: --frames needs a whole number of frames, got ' -5'\n"},
        {"--seed ' -1'", "sandsweep: --seed needs a whole number, got ' -1'\n"},
    };
    for (const Case& c : cases) {
        Result r = RunGame(std::string("--headless --memory-save ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.output.rfind(c.says, 0), 0u) << c.args << "\n" << r.output;
    }
}

// A valid database that belongs to another program is refused with status 1, unlike a bad command
// line, which ends with 2, and unlike an unreadable file, which is moved aside so that the game
// can start.
TEST(ExecutableTest, AnotherProgramsDatabaseIsRefusedAndLeftAsItIs) {
    sandsweep_test::TempFolder folder;
    const std::string save = folder.File("photos.db");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); "
                               "INSERT INTO photos VALUES(1, 'beach')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = sandsweep_test::ReadBytes(save);
    Result r = RunGame("--headless --seconds 0.5 --save " + Quote(save));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("is not a Sandsweep save"), std::string::npos) << r.output;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the database's raw bytes, which
    // EXPECT_EQ would do.
    EXPECT_TRUE(sandsweep_test::ReadBytes(save) == before) << "the file is untouched";
    // Counting the files also catches a journal or log left beside the database, which comparing
    // its bytes would miss.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "nothing moved aside or made beside it";
}

TEST(ExecutableTest, AHeadlessRunPrintsTheOpeningAndLeavesCurrentLevelZero) {
    sandsweep_test::TempFolder folder;
    std::string save = folder.File("save.sqlite");
    {
        // The inner block destroys the store before the game opens the same file. Level 5 is
        // stored so that the 0 found afterwards must have been written by the run.
        auto store = engine::SqlitePrefStore::Open(save);
        ASSERT_TRUE(store);
        store->SetInt("CurrentLevel", 5);
        store->SetInt("RegularCurrency", 120);
    }
    Result r = RunGame("--headless --seconds 3 --save " + Quote(save));
    ASSERT_EQ(r.status, 0) << r.output;
    // 210 frames are 3 seconds at the default 70 frames a second. Each text is looked for anywhere
    // in the output, so their order is not checked.
    for (const char* line : {"fade cover is shown", "HUD: hide", "stored CurrentLevel = 0", "2.000 s  HUD is shown",
                             "2.000 s  fade cover is hidden", "stopped after 210 frames"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    auto store = engine::SqlitePrefStore::Open(save);
    ASSERT_TRUE(store);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 0);
    EXPECT_EQ(store->GetInt("RegularCurrency"), 120) << "the rest of the progress is kept";
}

TEST(ExecutableTest, AnUnreadableSaveIsMovedAsideAndTheGameStartsAfresh) {
    sandsweep_test::TempFolder folder;
    std::string save = folder.File("save.sqlite");
    {
        FILE* f = std::fopen(save.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is not a save file, just some text that is long enough to look like a header", f);
        std::fclose(f);
    }
    Result r = RunGame("--seconds 0.5 --quiet --save " + Quote(save));
    ASSERT_EQ(r.status, 0) << r.output;
    // The run is started with --quiet, so this also requires that the message about the moved save
    // is printed despite that flag.
    EXPECT_NE(r.output.find(save), std::string::npos) << "the message names the file: " << r.output;
    auto store = engine::SqlitePrefStore::Open(save);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 0);
    int files = 0;
    // The dot at the end of the prefix leaves out the fresh save.sqlite and its own companions.
    // The two other conditions skip companions of the file set aside, so one kept save counts as
    // one.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().filename().string().rfind("save.sqlite.", 0) == 0 &&
            entry.path().filename().string().find("-wal") == std::string::npos &&
            entry.path().filename().string().find("-shm") == std::string::npos)
            ++files;
    EXPECT_EQ(files, 1) << "the unreadable file was kept under a new name";
}

TEST(ExecutableTest, TheDefaultSaveLivesInTheUsersDataFolderAndAMemorySaveWritesNothing) {
    sandsweep_test::TempFolder folder;
    std::string environment = "XDG_DATA_HOME=" + Quote(folder.Path().string());
    // The memory run has to come first: the check for an empty folder would fail once the second
    // run has made its save there.
    Result memory = RunGame("--frames 10 --memory-save", environment);
    ASSERT_EQ(memory.status, 0) << memory.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "nothing written with --memory-save";

    Result r = RunGame("--frames 10 --quiet", environment);
    ASSERT_EQ(r.status, 0) << r.output;
    std::string expected = (folder.Path() / "sandsweep" / "save.sqlite").string();
    ASSERT_TRUE(std::filesystem::exists(expected));
    auto store = engine::SqlitePrefStore::Open(expected);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("CurrentLevel", -1), 0);
}

}  // namespace
