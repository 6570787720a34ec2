// The player's deliberate reset: asked for, moved aside under a time stamp, never deleted.
#include "app/ResetProgress.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/RunKit.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {
namespace fs = std::filesystem;
using sandsweep_test::TempFolder;

std::string ReadWholeFile(const fs::path& path) { return sandsweep_test::ReadBytes(path.string()); }
void WriteWholeFile(const fs::path& path, const std::string& bytes) {
    sandsweep_test::WriteBytes(path.string(), bytes);
}

// A fixed local time makes the stamp in the new file name predictable. Months count from 0, so 2
// is March, and years count from 1900. The -1 lets mktime work out daylight saving for the
// machine's time zone.
std::time_t March4th() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// What ResetProgress printed, and its status.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Closes the stream, so the caller must not use it again. The rewind is needed because writing
// left the position at the end, and C also asks for a reposition between writing and reading one
// stream. The character is kept in an int so that a byte of 255 is not taken for EOF.
std::string Drain(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c = 0; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
}

// Temporary files take the place of the three standard streams, and the typed text is rewound so
// that it is read from its start. A file is never a terminal, so the caller states whether the
// input counts as one. The input is closed here, the other two by Drain.
Outcome Reset(const fs::path& save, const std::string& typed, bool terminal, bool yes) {
    std::FILE* in = std::tmpfile();
    std::fputs(typed.c_str(), in);
    std::rewind(in);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    app::ResetAsk ask;
    ask.in = in;
    ask.inIsTerminal = terminal;
    ask.yes = yes;
    ask.now = March4th();
    Outcome o;
    o.status = app::ResetProgress(save.string(), ask, out, err);
    std::fclose(in);
    o.out = Drain(out);
    o.err = Drain(err);
    return o;
}

TEST(ResetProgressTest, OnATerminalOnlyAYesMovesTheSaveAside) {
    struct Case {
        const char* typed;
        bool moved;
    };
    // Blanks around the word, capitals and a missing line end are all accepted, but the word must
    // be the whole answer: "y" and "yes please" change nothing. The empty text is input that ends
    // without an answer, and counts as a no.
    const Case cases[] = {{"yes\n", true}, {"  YES \n", true}, {"yes", true}, {"y\n", false},
                          {"no\n", false}, {"\n", false},      {"", false},   {"yes please\n", false}};
    for (const auto& c : cases) {
        // Each case needs its own folder. The clock is fixed, so in a shared one the second save
        // moved would find its name taken and get another.
        TempFolder folder;
        const fs::path save = folder.Path() / "save.sqlite";
        WriteWholeFile(save, "the player's progress");
        const Outcome o = Reset(save, c.typed, /*terminal=*/true, /*yes=*/false);
        EXPECT_NE(o.out.find("Type yes to confirm"), std::string::npos) << "the question is asked: " << o.out;
        const fs::path aside = folder.Path() / "save.sqlite.reset-20260304-050607";
        if (c.moved) {
            EXPECT_EQ(o.status, 0) << c.typed;
            EXPECT_FALSE(fs::exists(save)) << c.typed;
            EXPECT_EQ(ReadWholeFile(aside), "the player's progress") << "moved, never deleted: " << c.typed;
            EXPECT_NE(o.out.find(aside.string()), std::string::npos) << "says where: " << o.out;
        } else {
            EXPECT_EQ(o.status, 1) << c.typed;
            EXPECT_EQ(ReadWholeFile(save), "the player's progress") << c.typed;
            EXPECT_FALSE(fs::exists(aside)) << c.typed;
            EXPECT_NE(o.out.find("Nothing was changed"), std::string::npos) << c.typed << ": " << o.out;
        }
    }
}

// SQLite finds a log by adding "-wal" to the database's name, so the companions must be named
// after the new name, with the suffix last. A log left behind would sit beside the next save made
// under the old name.
TEST(ResetProgressTest, TheCompanionFilesMoveWithTheSaveAndASecondResetTakesTheNextName) {
    TempFolder folder;
    const fs::path save = folder.Path() / "save.sqlite";
    WriteWholeFile(save, "first");
    WriteWholeFile(save.string() + "-wal", "first's log");
    WriteWholeFile(save.string() + "-shm", "first's index");
    ASSERT_EQ(Reset(save, "", false, /*yes=*/true).status, 0);
    const std::string first = (folder.Path() / "save.sqlite.reset-20260304-050607").string();
    EXPECT_EQ(ReadWholeFile(first), "first");
    EXPECT_EQ(ReadWholeFile(first + "-wal"), "first's log") << "the log of unwritten pages stays with its save";
    EXPECT_EQ(ReadWholeFile(first + "-shm"), "first's index");
    EXPECT_FALSE(fs::exists(save.string() + "-wal"));
    EXPECT_FALSE(fs::exists(save.string() + "-shm"));

    // The same second again: the first one set aside is not overwritten.
    WriteWholeFile(save, "second");
    // The fixed clock puts this reset in the same second as the first, so the plain stamped name
    // is taken and "-2" is added to it.
    const Outcome again = Reset(save, "", false, true);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadWholeFile(first), "first");
    EXPECT_EQ(ReadWholeFile(first + "-2"), "second");
    EXPECT_NE(again.out.find(first + "-2"), std::string::npos) << again.out;
}

TEST(ResetProgressTest, RefusesClearlyAndChangesNothing) {
    TempFolder folder;
    const fs::path save = folder.Path() / "save.sqlite";

    // Both the typed yes and the flag are given, so the missing save is the only reason left to
    // refuse.
    const Outcome none = Reset(save, "yes\n", true, true);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("nothing to reset: there is no save at " + save.string()), std::string::npos) << none.err;
    EXPECT_TRUE(fs::is_empty(folder.Path()));

    WriteWholeFile(save, "progress");
    // The typed text is a full yes, yet the status is 2, because an answer counts only from a
    // terminal. The message points to the flag that works without one.
    const Outcome piped = Reset(save, "yes\n", /*terminal=*/false, /*yes=*/false);
    EXPECT_EQ(piped.status, 2) << "a pipe's yes is no one's answer";
    EXPECT_NE(piped.err.find("add --yes"), std::string::npos) << piped.err;
    EXPECT_EQ(ReadWholeFile(save), "progress");
    // One entry in the folder means that the save is still there and no copy or stamped file was
    // made beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    // A folder does exist at the given path, so a check for existence alone would let it through
    // and move it, with whatever it holds.
    const fs::path folderSave = folder.Path() / "folder.sqlite";
    fs::create_directory(folderSave);
    const Outcome notAFile = Reset(folderSave, "", false, true);
    EXPECT_EQ(notAFile.status, 1);
    EXPECT_NE(notAFile.err.find("not a plain save file"), std::string::npos) << notAFile.err;
    EXPECT_TRUE(fs::is_directory(folderSave));
}

// The game without a display, its save under a scratch data folder.
runkit::Result RunGame(const std::string& environment, const std::string& args) {
    // The arguments are in the opposite order to runkit's function: the environment comes first
    // here.
    return runkit::RunGame(args, "env -u DISPLAY -u WAYLAND_DISPLAY " + environment);
}

TEST(ResetProgressTest, TheExecutableResetsTheDefaultSaveOnlyWhenToldYes) {
    TempFolder folder;
    const std::string environment = "XDG_DATA_HOME='" + folder.Path().string() + "'";
    const fs::path save = folder.Path() / "sandsweep" / "save.sqlite";

    // This must run before the game has made a save. Even with --yes, a reset with nothing to move
    // ends with status 1.
    const runkit::Result nothing = RunGame(environment, "--reset-progress --yes");
    EXPECT_EQ(nothing.status, 1) << nothing.output;
    EXPECT_NE(nothing.output.find("nothing to reset"), std::string::npos) << nothing.output;

    ASSERT_EQ(RunGame(environment, "--frames 10 --quiet").status, 0);
    ASSERT_TRUE(fs::exists(save));
    const std::string before = ReadWholeFile(save);

    // The redirect goes through the shell and makes sure the input is no terminal even when the
    // tests are started from one, where the program would otherwise ask and wait.
    const runkit::Result piped = RunGame(environment, "--reset-progress < /dev/null");
    EXPECT_EQ(piped.status, 2) << piped.output;
    EXPECT_TRUE(fs::exists(save)) << "standard input is no terminal: nothing moves without --yes";

    const runkit::Result reset = RunGame(environment, "--reset-progress --yes < /dev/null");
    ASSERT_EQ(reset.status, 0) << reset.output;
    EXPECT_FALSE(fs::exists(save));
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(save.parent_path())) aside.push_back(entry.path());
    // A single entry shows that the save was moved, not copied, and that no log or index stayed
    // behind.
    ASSERT_EQ(aside.size(), 1u);
    // The executable uses the real clock, so only the part of the name before the stamp can be
    // checked.
    EXPECT_EQ(aside[0].filename().string().rfind("save.sqlite.reset-", 0), 0u) << aside[0];
    EXPECT_EQ(ReadWholeFile(aside[0]), before) << "the old save is kept as it was";
    EXPECT_NE(reset.output.find(aside[0].string()), std::string::npos) << reset.output;

    const runkit::Result afresh = RunGame(environment, "--frames 10");
    EXPECT_EQ(afresh.status, 0) << afresh.output;
    EXPECT_TRUE(fs::exists(save)) << "the next start makes a fresh save";
}

}  // namespace
