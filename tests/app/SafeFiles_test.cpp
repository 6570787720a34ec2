// What the executable reads and writes besides the save: output only over plain writable files and
// into folders that are there, input only from plain files of a bounded size, numbers only within
// the run lengths the command line allows, and a dump for whatever bytes a save holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/SavedJson.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/app/RunKit.hpp"
#include "tests/testkit/TempFolder.hpp"

namespace {
namespace fs = std::filesystem;
using runkit::Quote;
using runkit::RunGame;
using sandsweep_test::ReadBytes;
using sandsweep_test::TempFolder;
using sandsweep_test::WriteBytes;

// Launches the executable through RunGame, mostly with files set up in a fresh TempFolder, and
// judges it by its exit status, its printed text and what is on disk afterwards. Three tables
// drive the parameterised suites: output paths, input files and oversized numbers, where a refusal
// means status 2 and a message naming the culprit. The single tests cover the other outcomes: a
// missing output folder, a dump that succeeds, and saves holding odd or damaged bytes. One test
// calls the JSON escaping directly, without starting the game.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// What stands at the output path before the run; it must be there unchanged after.
enum class Standing { Link, ReadOnlyFile, Folder, Pipe };
// The test builds what standing asks for and passes its path after flag. The name labels the case
// in the test's own name, so it must be unique and hold only letters, digits and underscores.
struct OutputCase {
    const char* name;
    Standing standing;
    const char* flag;
};
const OutputCase kOutputCases[] = {
    {"DumpOverALink", Standing::Link, "--dump-state"},
    {"DumpOverAReadOnlyFile", Standing::ReadOnlyFile, "--dump-state"},
    {"DumpOverAFolder", Standing::Folder, "--dump-state"},
    {"DumpOverAPipe", Standing::Pipe, "--dump-state"},
    {"RecordOverALink", Standing::Link, "--record"},
    {"RecordOverAReadOnlyFile", Standing::ReadOnlyFile, "--record"},
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside OutputCase;
// without it a failure would show the case as raw bytes.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class OutputTarget : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputTarget, ThatIsNotAPlainWritableFileIsRefusedBeforeTheRunAndLeftAsItIs) {
    TempFolder folder;
    const std::string target = folder.File("target");
    const std::string linked = folder.File("linked.txt");
    // Written for every case, though only the link points at it. Following the link on writing
    // would change this text.
    WriteBytes(linked, "the player's notes\n");
    switch (GetParam().standing) {
        case Standing::Link:
            fs::create_symlink(linked, target);
            break;
        case Standing::ReadOnlyFile:
            WriteBytes(target, "kept\n");
            // Mode 0444: the owner's write bit must go too, as the test runs the game as the same
            // user that owns the file.
            fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
        case Standing::Folder:
            fs::create_directory(target);
            break;
        case Standing::Pipe:
            // Opening a pipe for writing normally blocks until someone reads it, and nobody does
            // here, so a game that simply opened the target would hang.
            ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
            break;
    }
    // symlink_status looks at the link itself. Plain status would follow it and report a regular
    // file both before and after, hiding a link that had been replaced by a file.
    const auto before = fs::symlink_status(target).type();
    runkit::Result r =
        RunGame("--headless --memory-save --quiet --frames 5 " + std::string(GetParam().flag) + " " + Quote(target));
    EXPECT_EQ(r.status, 2) << r.output;
    // Lines counts newline characters, so the refusal has to be one line that ends with a newline.
    EXPECT_EQ(Lines(r.output), 1u) << r.output;
    EXPECT_NE(r.output.find(target), std::string::npos) << r.output;
    EXPECT_EQ(fs::symlink_status(target).type(), before);
    EXPECT_EQ(ReadBytes(linked), "the player's notes\n");
    if (GetParam().standing == Standing::ReadOnlyFile) {
        EXPECT_EQ(ReadBytes(target), "kept\n");
    }
}

INSTANTIATE_TEST_SUITE_P(SafeFiles, OutputTarget, ::testing::ValuesIn(kOutputCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(SafeFiles, AnOutputInAFolderThatIsNotThereIsRefusedBeforeTheRun) {
    TempFolder folder;
    const std::string dump = folder.File("missing/state.json");
    runkit::Result r = RunGame("--headless --memory-save --seconds 600 --bot --dump-state " + Quote(dump));
    EXPECT_EQ(r.status, 2) << r.output;
    // The message has to name the missing parent folder, not the dump file inside it.
    EXPECT_NE(r.output.find("the folder '" + folder.File("missing") + "' does not exist"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("publisher services"), std::string::npos) << "refused before the run starts";
}

TEST(SafeFiles, APlainFileIsReplacedWholeAndNothingIsLeftBeside) {
    TempFolder folder;
    const std::string dump = folder.File("state.json");
    WriteBytes(dump, "old");
    runkit::Result r = RunGame("--headless --memory-save --quiet --frames 5 --dump-state " + Quote(dump));
    ASSERT_EQ(r.status, 0) << r.output;
    // The old text is not JSON, so finding the frame count here shows that the new dump took its
    // place.
    EXPECT_EQ(runkit::ReadJson(dump)["frames"], 5);
    std::size_t files = 0;
    // Each regular file adds one. The dump itself is the one expected, so a leftover temporary
    // file would make it two.
    for (const auto& entry : fs::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "no part file is left behind";
}

// The name does more than label the case: the test searches it for Folder, Device or TooLarge to
// decide what to put at the path. Renaming a case can therefore change what it tests.
struct InputCase {
    const char* name;
    const char* flag;
    const char* says;
};
const InputCase kInputCases[] = {
    {"ScriptIsAFolder", "--script", ": is not a file"},
    {"ReplayIsAFolder", "--replay", ": is not a file"},
    {"ScriptIsADevice", "--script", ": is not a file"},
    {"ReplayIsADevice", "--replay", ": is not a file"},
    {"ScriptIsTooLarge", "--script", ": is larger than 4 MB"},
    {"ReplayIsTooLarge", "--replay", ": is larger than 4 MB"},
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class InputFile : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputFile, ThatIsNotAPlainFileOfAFewMegabytesIsRefusedWithOneLine) {
    TempFolder folder;
    const std::string name = GetParam().name;
    std::string path = folder.File("input");
    if (name.find("Folder") != std::string::npos) fs::create_directory(path);
    // Reading this device gives an immediate end of file, just like an empty file, so only a look
    // at the file's type can tell them apart.
    if (name.find("Device") != std::string::npos) path = "/dev/null";
    // The limit is 4 << 20 = 4194304 bytes. The loop adds 41 bytes at a time and stops after
    // 102301 lines at 4194341, so the file is just 37 bytes over.
    if (name.find("TooLarge") != std::string::npos) {
        std::string comments;
        while (comments.size() <= (4u << 20)) comments += "# nothing but a comment, line after line\n";
        WriteBytes(path, comments);
    }
    runkit::Result r = RunGame("--headless --memory-save --frames 5 " + std::string(GetParam().flag) + " " + Quote(path));
    EXPECT_EQ(r.status, 2) << r.output;
    // Compares the whole output, standard error included, so any extra line before or after the
    // refusal fails the test.
    EXPECT_EQ(r.output, "sandsweep: " + path + GetParam().says + "\n");
}

INSTANTIATE_TEST_SUITE_P(SafeFiles, InputFile, ::testing::ValuesIn(kInputCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Numbers every reader takes, that would make a run that never ends.
struct EndlessCase {
    const char* name;
    const char* flag;  // with the file's text, or the whole argument when text is null
    const char* text;
    // Follows "sandsweep: " directly, or the file's path when text is given, which is why those
    // entries begin with a colon and a line number.
    const char* says;
};
const EndlessCase kEndlessCases[] = {
    {"Frames", "--frames 18446744073709551615", nullptr, "--frames takes at most 100000000"},
    {"Seconds", "--seconds 1e23", nullptr, "--seconds takes at most 1000000"},
    {"ScriptAt", "--script", "key a\nat 1e300 key a\n", ":2: expected \"at SECONDS\""},
    {"ScriptOver", "--script", "down 0 1 1\nmove 0 5 5 over 1e300\n", ":2: expected \"over SECONDS\""},
    {"ScriptWithin", "--script", "until gems 1 within 1e300\n", ":1: expected \"within SECONDS\""},
    {"ScriptFarAway", "--script", "down 0 1e300 1\n", ":1: expected \"down FINGER X Y\""},
    {"RecordFrames", "--replay", "# sandsweep input record\n# frames 18446744073709551615\n",
     ":2: '18446744073709551615'"},
    {"RecordFrameTime", "--replay", "# sandsweep input record\n# frame-time 1e-50\n", ":2: '1e-50' is not a frame time"},
    {"RecordEventFrame", "--replay", "# sandsweep input record\n\n999999999999 down 0 1 1\n", ":3: frame 999999999999"},
    {"RecordFarAway", "--replay", "# sandsweep input record\n5 down 0 1e300 1\n", ":2: a finger event needs"},
};

void PrintTo(const EndlessCase& c, std::ostream* out) { *out << c.name; }

class EndlessNumber : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessNumber, IsRefusedBeforeTheRunWithWhereItStands) {
    TempFolder folder;
    const std::string file = folder.File("input");
    std::string args = GetParam().flag;
    std::string says = GetParam().says;
    // With text, the flag gets the path of a file holding it, and the expected message gains that
    // path in front. Without text, flag is already the complete argument.
    if (GetParam().text) {
        WriteBytes(file, GetParam().text);
        args += " " + Quote(file);
        says = file + says;
    }
    runkit::Result r = RunGame("--headless --memory-save " + args);
    EXPECT_EQ(r.status, 2) << r.output;
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // output and leaves the rest of the message open.
    EXPECT_EQ(r.output.rfind("sandsweep: " + says, 0), 0u) << r.output;
}

INSTANTIATE_TEST_SUITE_P(SafeFiles, EndlessNumber, ::testing::ValuesIn(kEndlessCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(SafeFiles, ADumpShowsBytesThatAreNotUtf8AsEscapes) {
    TempFolder folder;
    const std::string save = folder.File("save.sqlite");
    {
        // The inner scope destroys the store before the game opens the same file.
        auto store = engine::SqlitePrefStore::Open(save);
        ASSERT_TRUE(store);
        // The byte C3 opens a two-byte sequence, but "(" cannot continue it, so C3 alone is
        // escaped and the bracket stays. The later C3 A9 is a complete character and must come
        // through unchanged.
        store->SetString("name\xff", std::string("bad\xc3(, good \xc3\xa9"));
        store->SetInt("RegularCurrency", 999);
    }
    const std::string dump = folder.File("state.json");
    runkit::Result r = RunGame("--headless --quiet --frames 3 --save " + Quote(save) + " --dump-state " + Quote(dump));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json d = runkit::ReadJson(dump);
    // ReadJson answers null for a missing file and a discarded value for text that does not parse;
    // neither can be searched by key below.
    ASSERT_TRUE(d.is_object()) << ReadBytes(dump);
    EXPECT_EQ(d["saved"]["name\\xFF"]["value"], "bad\\xC3(, good \xc3\xa9");
    EXPECT_EQ(d["saved"]["RegularCurrency"]["value"], 999);
}

TEST(SavedJson, KeepsValidUtf8AndEscapesEveryOtherByte) {
    // Each pair is the input and its expected text. Broken sequences are escaped byte by byte: F4
    // 90 80 80 would decode to 0x110000, one past the last code point, so all four bytes appear as
    // escapes. After the complete E2 82 AC, only the stray 80 is escaped.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x96", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\x96"},
        {"\xff", "\\xFF"},
        {"\xc0\x80", "\\xC0\\x80"},                    // an overlong NUL
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"cut \xe2\x82", "cut \\xE2\\x82"},
        {"\xe2\x82\xac\x80", "\xe2\x82\xac\\x80"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(app::JsonSafeText(text), escaped) << text;
        // The text serves as both key and value, because dump() throws on invalid UTF-8 in either
        // place.
        const nlohmann::json saved = app::SavedToJson({{text, engine::PrefValue{text}}});
        EXPECT_NO_THROW((void)saved.dump()) << text;
    }
}

TEST(SafeFiles, QuietSilencesThePreferencesLineButNotItsErrors) {
    TempFolder folder;
    const std::string save = folder.File("save.sqlite");
    runkit::Result r = RunGame("--headless --quiet --frames 3 --save " + Quote(save));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
    // Replaces the save from the first run with a single byte. The game must report this even
    // under --quiet, yet still finish with status 0.
    WriteBytes(save, "S");
    r = RunGame("--headless --quiet --frames 3 --save " + Quote(save));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("holds only 1 byte"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Preferences: "), std::string::npos) << r.output;
}

}  // namespace
