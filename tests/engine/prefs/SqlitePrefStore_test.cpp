// The SQLite store's own promises: what the file holds, and what happens to files it cannot use.
#include "engine/core/Log.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/engine/prefs/ChildProcess.hpp"
#include "tests/engine/prefs/RawDb.hpp"
#include "tests/testkit/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::SqlitePrefStore;
using prefs_test::RawDb;
using prefs_test::RunInChild;
using sandsweep_test::ReadBytes;
using sandsweep_test::TempFolder;
using sandsweep_test::WriteBytes;

// The notice starts as "unset", so the check also fails if Open leaves it untouched instead of
// emptying it. A failed open is recorded here but null is still returned, which is why callers
// assert on the result before using it.
std::unique_ptr<SqlitePrefStore> OpenCleanly(const std::string& path) {
    std::string notice = "unset";
    auto store = SqlitePrefStore::Open(path, &notice);
    EXPECT_NE(store, nullptr);
    EXPECT_EQ(notice, "");
    return store;
}

// Gives bare file names in whatever order the directory yields them, so a comparison with more
// than one expected name would need sorting first.
std::vector<fs::path> Entries(const TempFolder& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
    return names;
}

TEST(SqlitePrefStore, FileHoldsOnlyThePrefsTableInWalModeWithTypedValues) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    {
        auto store = OpenCleanly(path);
        ASSERT_TRUE(store);
        store->SetInt("i", 3);
        store->SetFloat("f", 0.5f);
        store->SetString("s", "three");
    }
    // Opened after the block above has closed the store, so this connection sees the file as
    // another program would find it later.
    RawDb db(path);
    // The index is one SQLite makes by itself for a primary key that is not an integer. It has no
    // SQL text of its own, hence "NULL". Sorting by type in descending order puts the table before
    // it.
    const std::vector<std::vector<std::string>> schema = {
        {"table", "prefs",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
         "value NOT NULL)"},
        {"index", "sqlite_autoindex_prefs_1", "NULL"},
    };
    EXPECT_EQ(db.Rows("SELECT type, name, sql FROM sqlite_schema ORDER BY type DESC, name"), schema);
    // WAL mode is recorded in the file itself, so a connection that never asked for it reports it
    // too.
    EXPECT_EQ(db.Rows("PRAGMA journal_mode"), (std::vector<std::vector<std::string>>{{"wal"}}));
    // The value column has no declared type, so SQLite keeps each value in the form in which it
    // was bound. An int or float saved as text would show up here as "text".
    const std::vector<std::vector<std::string>> rows = {{"f", "float", "real"},
                                                        {"i", "int", "integer"},
                                                        {"s", "string", "text"}};
    EXPECT_EQ(db.Rows("SELECT key, kind, typeof(value) FROM prefs ORDER BY key"), rows);
}

TEST(SqlitePrefStore, ZeroByteFileBecomesAStore) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    // SQLite takes an empty file for an empty database, so this has to open as a new store and not
    // be treated as unreadable.
    WriteBytes(path, "");
    {
        auto store = OpenCleanly(path);
        ASSERT_TRUE(store);
        store->SetInt("volume", 8);
    }
    auto reopened = OpenCleanly(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("volume"), 8);
    // Closing the last connection lets SQLite remove its -wal and -shm files, which would
    // otherwise be listed beside the store.
    reopened.reset();
    // Nothing was taken for unreadable and moved aside.
    EXPECT_EQ(Entries(folder), std::vector<fs::path>{"save.sqlite"});
}

TEST(SqlitePrefStore, CreatesMissingFolders) {
    TempFolder folder;
    const std::string path = folder.File("a/b/c/save.sqlite");
    {
        auto store = OpenCleanly(path);
        ASSERT_TRUE(store);
        store->SetString("name", "dune");
    }
    auto reopened = OpenCleanly(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetString("name"), "dune");
}

// The same seed gives the same bytes on every run, because the standard fixes the output of
// mt19937. A failing case can therefore be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
    return bytes;
}

// A real store's bytes with many pages, for cutting short.
std::string StoreBytes(const TempFolder& folder) {
    const std::string path = folder.File("source.sqlite");
    {
        // 300 values of 500 characters make at least 150,000 bytes, enough for the cuts and
        // overwrites below to hit real data. The keys run from key0 to key299, and the test looks
        // for both ends of that range.
        auto store = OpenCleanly(path);
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(500, 'v'));
    }
    // Read after the block has closed the store, when the contents of the log have been carried
    // into the main file. Reading earlier could miss most of the rows.
    return ReadBytes(path);
}

struct UnreadableCase {
    const char* name;
    // Called when the test runs, not when the table is built, because it may need the test's
    // folder to make a source.sqlite in.
    std::function<std::string(const TempFolder&)> bytes;
};

// GoogleTest finds this by its name and argument type and prints the case's name with it, where it
// would otherwise dump the raw bytes of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableFile : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFile, IsMovedAsideAndAFreshStoreTakesItsPlace) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    const std::string original = GetParam().bytes(folder);
    // Some cases leave their working file behind and others never make one; removing a file that
    // is not there is not an error.
    fs::remove(folder.File("source.sqlite"));
    WriteBytes(path, original);
    Log::Clear();

    std::string notice;
    auto store = SqlitePrefStore::Open(path, &notice);
    ASSERT_NE(store, nullptr) << notice;
    // The first and last keys StoreBytes writes. Neither may appear, even when the damaged file
    // still holds whole pages: the new store starts empty and does not salvage rows.
    EXPECT_FALSE(store->HasKey("key0"));
    EXPECT_FALSE(store->HasKey("key299"));

    // One line naming the file and where it went; the same line is logged as an error.
    EXPECT_EQ(notice.find('\n'), std::string::npos);
    std::smatch match;
    // The new name is the old path followed by ".unreadable-", eight digits, a dash and six
    // digits, all in quotes. The inner group leaves the quotes out, so match[1] can be used as a
    // path.
    ASSERT_TRUE(std::regex_search(notice, match, std::regex("'(" + path + R"(\.unreadable-\d{8}-\d{6})')"))) << notice;
    // The closing quote directly after the path matters: without it the longer name of the moved
    // file would satisfy this check as well.
    EXPECT_NE(notice.find("'" + path + "'"), std::string::npos) << notice;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, notice));
    const std::string aside = match[1];
    // Compared inside EXPECT_TRUE so that a failure prints the name and size instead of the whole
    // contents.
    EXPECT_TRUE(ReadBytes(aside) == original) << aside << " does not hold the original " << original.size() << " bytes";

    // The fresh store at the original path keeps what is written to it.
    store->SetInt("fresh", 1);
    store.reset();
    // OpenCleanly also demands an empty notice, so the replacement must be a file the store
    // accepts without complaint, not merely one that holds the value.
    auto reopened = OpenCleanly(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("fresh"), 1);
    EXPECT_FALSE(reopened->HasKey("key0"));
}

// Builds a file with SQLite itself, so only the layout or the data is wrong, not the format.
std::function<std::string(const TempFolder&)> MadeWith(std::vector<std::string> statements) {
    // The statements are captured by value because the returned function sits in a table and runs
    // long after the parameter is gone.
    return [statements](const TempFolder& folder) {
        const std::string path = folder.File("source.sqlite");
        {
            // The inner block closes the database before its bytes are read back.
            RawDb db(path);
            for (const std::string& sql : statements) db.Exec(sql);
        }
        return ReadBytes(path);
    };
}

// The same layout the store creates, so that in the cases using it the inserted row is the one
// thing wrong. It must stay above the table of cases, which copies it while the file's globals are
// being initialized in order.
const std::string kTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
    "value NOT NULL)";

// The cases go from bytes that are no database, through damaged stores, to sound databases with
// the wrong columns or rows. The header text is 15 characters plus its zero byte, and 60 bytes end
// inside SQLite's 100-byte header. UnknownKind switches off the CHECK to get 'bool' in. 4294967296
// and 1e300 fit SQLite's 64-bit numbers but not an int or a float. NullKey works because SQLite
// allows NULL in a primary key that is not an integer.
const UnreadableCase kUnreadableCases[] = {
    {"Text", [](const TempFolder&) { return std::string("volume=8\nmusic=on\n"); }},
    {"RandomBytes", [](const TempFolder&) { return RandomBytes(8192, 7); }},
    {"HeaderThenGarbage", [](const TempFolder&) { return std::string("SQLite format 3", 16) + RandomBytes(4080, 11); }},
    {"CutInsideHeader", [](const TempFolder& f) { return StoreBytes(f).substr(0, 60); }},
    {"CutToHalf",
     [](const TempFolder& f) {
         // The header stays whole and describes more pages than the file still has.
         const std::string bytes = StoreBytes(f);
         return bytes.substr(0, bytes.size() / 2);
     }},
    {"PagesOverwritten",
     [](const TempFolder& f) {
         std::string bytes = StoreBytes(f);
         const std::string noise = RandomBytes(4096 * 3, 5);
         // Replaces bytes 8192 to 20479 with noise of the same length. The size and the start of
         // the file stay as they were, so the damage lies beyond what a look at the header would
         // find.
         bytes.replace(4096 * 2, noise.size(), noise);
         return bytes;
     }},
    {"OtherColumns",
     MadeWith({"CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)", "INSERT INTO prefs VALUES('volume', '8')"})},
    {"ExtraColumn", MadeWith({"CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL, "
                              "extra INTEGER)"})},
    {"RenamedColumn", MadeWith({"CREATE TABLE prefs(name TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)"})},
    {"NoPrimaryKey", MadeWith({"CREATE TABLE prefs(key TEXT, kind TEXT NOT NULL, value NOT NULL)"})},
    {"UnknownKind",
     MadeWith({kTable, "PRAGMA ignore_check_constraints=1", "INSERT INTO prefs VALUES('flag', 'bool', 1)"})},
    {"IntHoldingText", MadeWith({kTable, "INSERT INTO prefs VALUES('volume', 'int', 'loud')"})},
    {"IntOutOfRange", MadeWith({kTable, "INSERT INTO prefs VALUES('volume', 'int', 4294967296)"})},
    {"FloatHoldingText", MadeWith({kTable, "INSERT INTO prefs VALUES('gain', 'float', 'half')"})},
    {"FloatOutOfRange", MadeWith({kTable, "INSERT INTO prefs VALUES('gain', 'float', 1e300)"})},
    {"StringHoldingBlob", MadeWith({kTable, "INSERT INTO prefs VALUES('name', 'string', x'00ff')"})},
    {"NullKey", MadeWith({kTable, "INSERT INTO prefs VALUES(NULL, 'int', 1)"})},
};

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(SqlitePrefStore, UnreadableFile, ::testing::ValuesIn(kUnreadableCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SqlitePrefStore, CompanionFilesMoveAsideWithTheStore) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    WriteBytes(path, "not a database");
    // A log left beside a database can belong to it. If it stayed here, it would lie next to the
    // fresh store under the name SQLite expects for that store's own log.
    WriteBytes(path + "-wal", "stale log");
    WriteBytes(path + "-shm", "stale index");

    std::string notice;
    auto store = SqlitePrefStore::Open(path, &notice);
    ASSERT_TRUE(store);
    std::smatch match;
    // Accepts more digits and dashes after the date and time than the stricter pattern above, as
    // the moved name may be longer.
    ASSERT_TRUE(std::regex_search(notice, match, std::regex(R"('([^']*\.unreadable-[0-9-]+)')"))) << notice;
    EXPECT_EQ(ReadBytes(std::string(match[1]) + "-wal"), "stale log");
    // The -shm file is only an index SQLite rebuilds whenever it opens a file, so its content is not kept.
    EXPECT_TRUE(fs::exists(std::string(match[1]) + "-shm"));
}

TEST(SqlitePrefStore, RepeatedlyUnreadableFilesNeverOverwriteAnEarlierOne) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    std::vector<std::string> asides;
    // Three rounds can easily fall within one second, so the time in the name is not enough to
    // keep the moved files apart. Each round also overwrites the fresh store that the previous one
    // left at the path.
    for (int round = 0; round < 3; ++round) {
        WriteBytes(path, "garbage " + std::to_string(round));
        std::string notice;
        auto store = SqlitePrefStore::Open(path, &notice);
        ASSERT_TRUE(store);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(notice, match, std::regex(R"('([^']*\.unreadable-[0-9-]+)')"))) << notice;
        asides.push_back(match[1]);
    }
    // Checked after the last round, so a later move that replaced an earlier file is caught.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(ReadBytes(asides[round]), "garbage " + std::to_string(round)) << asides[round];
}

struct UnusableCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas below convert to. It sets up the
    // obstacle before the store is opened.
    void (*prepare)(const TempFolder& folder);
    // Relative to the test's temporary folder.
    const char* path;
};

void PrintTo(const UnusableCase& c, std::ostream* out) { *out << c.name; }

class UnusableLocation : public ::testing::TestWithParam<UnusableCase> {};

// Here no store can be made at the path at all, so Open gives null instead of moving something
// aside, and the message is the same in the notice and in the log.
TEST_P(UnusableLocation, AnswersNullWithAMessageNamingThePath) {
    TempFolder folder;
    GetParam().prepare(folder);
    const std::string path = folder.File(GetParam().path);
    Log::Clear();
    std::string notice;
    EXPECT_EQ(SqlitePrefStore::Open(path, &notice), nullptr);
    EXPECT_NE(notice.find(path), std::string::npos) << notice;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, notice)) << notice;
}

// In the first two cases a plain file stands where a folder is needed, as the direct parent and
// then one level higher. In the third a folder has the save file's own name.
INSTANTIATE_TEST_SUITE_P(
    SqlitePrefStore, UnusableLocation,
    ::testing::Values(UnusableCase{"FolderIsAFile", [](const TempFolder& f) { WriteBytes(f.File("blocker"), "x"); },
                                   "blocker/save.sqlite"},
                      UnusableCase{"FolderBelowAFile", [](const TempFolder& f) { WriteBytes(f.File("blocker"), "x"); },
                                   "blocker/deeper/save.sqlite"},
                      UnusableCase{"PathIsAFolder",
                                   [](const TempFolder& f) { fs::create_directories(f.File("save.sqlite")); },
                                   "save.sqlite"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SqlitePrefStore, FailedWriteIsLoggedAndKeptInMemory) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    // 1,048,576 bytes, four times the 262,144 the limit below allows, so this value cannot fit
    // while small ones still do.
    const std::string big(1 << 20, 'b');
    // A file size limit makes the disk look full to this child only.
    const int code = RunInChild([&] {
        // Each step that goes wrong returns its own number, so the code the parent sees tells
        // which one it was; 0 means all went well.
        auto store = SqlitePrefStore::Open(path);
        if (!store) return 10;
        store->SetInt("small", 1);
        // By default this signal ends a process that writes past its limit. Ignored, the write
        // fails with an error instead, which the store can then handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 11;
        Log::Clear();
        store->SetString("big", big);
        // One and the same error entry has to name both the file and the key.
        bool named = false;
        for (const auto& entry : Log::Entries())
            named = named || (entry.level == LogLevel::Error && entry.text.find(path) != std::string::npos &&
                              entry.text.find("'big'") != std::string::npos);
        if (!named) return 12;
        if (store->GetString("big") != big) return 13;
        // The store has to go on saving after a failure. The parent reads this 2 back from the
        // file, so a store that had fallen back to memory for good would not pass.
        store->SetInt("small", 2);
        return store->GetInt("small") == 2 ? 0 : 14;
    });
    ASSERT_EQ(code, 0);
    auto reopened = OpenCleanly(path);
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->HasKey("big"));
    EXPECT_EQ(reopened->GetInt("small"), 2);
}

TEST(SqlitePrefStore, ReadOnlyFileKeepsItsValuesAndLogsEachWriteItCannotSave) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    {
        auto store = OpenCleanly(path);
        ASSERT_TRUE(store);
        store->SetInt("volume", 3);
    }
    // The child may turn into another user, who must still be able to enter the folder and create
    // files in it. The read-only state should come from the file alone.
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The group is changed before the user, because a process that has given up root may no longer
    // change its group.
    const int code = RunInChild([&] {
        // Root writes through file permissions, so look at the file as an ordinary user would.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
        Log::Clear();
        std::string notice;
        auto store = SqlitePrefStore::Open(path, &notice);
        if (!store) return 21;
        // Open succeeds here, unlike for an unusable location, but its notice has to warn that the
        // file is read-only.
        if (notice.find(path) == std::string::npos || notice.find("read-only") == std::string::npos) return 22;
        if (store->GetInt("volume") != 3) return 23;
        store->SetInt("volume", 9);
        if (store->GetInt("volume") != 9) return 24;
        for (const auto& entry : Log::Entries())
            if (entry.level == LogLevel::Error && entry.text.find(path) != std::string::npos &&
                entry.text.find("'volume'") != std::string::npos)
                return 0;
        return 25;
    });
    ASSERT_EQ(code, 0);
    // Write access is given back first, because OpenCleanly would fail on the read-only notice.
    // Finding 3 then shows that the 9 lived in the child's memory and never reached the file.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    auto reopened = OpenCleanly(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("volume"), 3);
}

}  // namespace
