// What the SQLite store does with damaged saves, other programs' databases and a file that another
// program holds locked: the player's progress is never thrown away or silently dropped.
#include "engine/core/Log.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/engine/prefs/RawDb.hpp"
#include "tests/testkit/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::SqlitePrefStore;
using prefs_test::RawDb;
using sandsweep_test::ReadBytes;
using sandsweep_test::TempFolder;
using sandsweep_test::WriteBytes;
using Rows = std::vector<std::vector<std::string>>;

// A save as the game leaves it: a handful of its keys, folded into the main file on closing.
const std::map<std::string, int> kProgress = {
    {"CurrentLevel", 0},     {"RegularCurrency", 1250}, {"PremiumCurrency", 17}, {"LevelCurrency", 3},
    {"IsLevel0Unlocked", 1}, {"TutorialBigBox", 1},     {"0_VACUUM_LENGTH", 2},  {"NextLevelPriceOnLevel0", 9},
};

// Each SetInt goes in the map's sorted order, so 0_VACUUM_LENGTH is written first. The store is
// destroyed on return, which closes the file, so callers can read or damage its bytes straight
// away. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
void WriteSave(const std::string& path) {
    auto store = SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    for (const auto& [key, value] : kProgress) store->SetInt(key, value);
}

// Opens its own connection for the one question and answers the first cell of the first row: "ok"
// for a file that passes, otherwise the first problem SQLite lists. No rows at all gives an empty
// string, which never equals "ok".
std::string Check(const std::string& path, const char* pragma) {
    RawDb db(path);
    const Rows rows = db.Rows(pragma);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

// Pulls the name of the set-aside file out of a message: the save's path, then ".unreadable-" and
// a run of digits and hyphens, without the quotes around it. Empty when the message names no such
// file, so callers check for that before they read it.
std::string AsideIn(const std::string& notice, const std::string& path) {
    std::smatch match;
    if (!std::regex_search(notice, match, std::regex("'(" + path + R"(\.unreadable-[0-9-]+)')"))) return {};
    return match[1];
}

// Level and text have to match in the same entry; a fitting text at another level does not count.
bool Logged(LogLevel level, const std::string& part) {
    for (const auto& entry : Log::Entries())
        if (entry.level == level && entry.text.find(part) != std::string::npos) return true;
    return false;
}

// Keeps bare file names, so a listing can be compared with "save.sqlite" whatever the temporary
// folder is called. The order is whatever the file system gives, which does not matter while one
// entry is expected.
std::vector<fs::path> Entries(const TempFolder& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename());
    return names;
}

// The first page of the key index, where the keys stand in order.
std::size_t IndexPageOffset(const std::string& path) {
    RawDb db(path);
    // SQLite gives the index behind the TEXT PRIMARY KEY this name by itself. If it were absent,
    // the at() calls below would throw instead of giving a wrong offset.
    const Rows root = db.Rows("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'");
    const Rows size = db.Rows("PRAGMA page_size");
    // SQLite counts pages from 1, so page 3 of a file with 4096-byte pages starts at (3 - 1) *
    // 4096 = 8192.
    return (std::stoul(root.at(0).at(0)) - 1) * std::stoul(size.at(0).at(0));
}

// One way to damage a save. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct DamageCase {
    const char* name;
    // Damages the closed save; answers the keys that cannot be carried over.
    std::function<std::vector<std::string>(const std::string& path)> damage;
};

// GoogleTest finds this by the argument's type and prints the case's name on a failure instead of
// the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

const DamageCase kDamageCases[] = {
    // The last byte of a three-page save cut off: the rows read, the key index does not.
    {"CutByOneByte",
     [](const std::string& path) {
         const std::string bytes = ReadBytes(path);
         // 12288 is three pages of 4096 bytes: the schema, the table and the key index. If the
         // layout grew, the last byte might belong to something else and the cut would no longer
         // hit the index.
         EXPECT_EQ(bytes.size(), 12288u);
         // SQLite fills a short read with zeros, so the page still loads, with its last byte
         // changed. Entries are stored from the end of a page towards its start, so that byte
         // belongs to the entry written first.
         WriteBytes(path, bytes.substr(0, bytes.size() - 1));
         return std::vector<std::string>{};
     }},
    // A key in the index no longer matches its row.
    {"IndexKeyChanged",
     [](const std::string& path) {
         std::string bytes = ReadBytes(path);
         const std::size_t page = IndexPageOffset(path);
         // The search starts at the index page because the same text also stands in the table's
         // page; a hit there would change the row itself and not the index.
         const std::size_t at = bytes.find("PremiumCurrency", page);
         EXPECT_NE(at, std::string::npos);
         // Keeps the hit inside the index's own page of 4096 bytes, so no later page is changed by
         // mistake.
         EXPECT_LT(at, page + 4096);
         // QremiumCurrency still sorts between NextLevelPriceOnLevel0 and RegularCurrency, so the
         // index stays in order and only its match with the row is broken.
         bytes[at] = 'Q';
         WriteBytes(path, bytes);
         return std::vector<std::string>{};
     }},
    // Cut, and then written into by a program that trusted it: the key now holds twice, with two
    // values, and nothing says which is right.
    {"KeyHeldTwice",
     [](const std::string& path) {
         const std::string bytes = ReadBytes(path);
         WriteBytes(path, bytes.substr(0, bytes.size() - 1));
         RawDb db(path);
         // The first row is the one the cut index lost.
         const std::string key = db.Rows("SELECT key FROM prefs WHERE rowid = 1").at(0).at(0);
         // The primary key is enforced through the index. Since the index no longer finds this
         // key, SQLite accepts a second row that it would otherwise refuse.
         db.Exec("INSERT INTO prefs VALUES('" + key + "', 'int', 99)");
         // NOT INDEXED forces a scan of the table. A lookup through the damaged index would miss
         // the first row and count one instead of two.
         EXPECT_EQ(db.Rows("SELECT count(*) FROM prefs NOT INDEXED WHERE key = '" + key + "'"), (Rows{{"2"}}));
         return std::vector<std::string>{key};
     }},
};

class DamagedSave : public ::testing::TestWithParam<DamageCase> {};

// The file is damaged while closed, then opened through the store. The test follows the notice to
// the set-aside copy, compares the live store with kProgress, and at last checks the new file with
// plain SQL.
TEST_P(DamagedSave, IsMovedAsideWithTheRowsThatStillReadCarriedOver) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    WriteSave(path);
    const std::vector<std::string> lost = GetParam().damage(path);
    // Both checks guard the case itself: the quick check skips comparing index entries with rows,
    // while the integrity check does compare them. Damage that the quick check saw, or that
    // neither saw, would not test what this test is about.
    ASSERT_EQ(Check(path, "PRAGMA quick_check"), "ok") << "damage the quick check does not see";
    ASSERT_NE(Check(path, "PRAGMA integrity_check"), "ok");
    const std::string damaged = ReadBytes(path);
    Log::Clear();

    std::string notice;
    auto store = SqlitePrefStore::Open(path, &notice);
    ASSERT_TRUE(store) << notice;
    // With eight keys in kProgress this is 8 when nothing is lost, and 8 - 1 = 7 for KeyHeldTwice,
    // where neither of the two values is carried over.
    const std::size_t kept = kProgress.size() - lost.size();
    EXPECT_NE(notice.find("carried over the " + std::to_string(kept) + " preferences"), std::string::npos) << notice;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, notice));
    const std::string aside = AsideIn(notice, path);
    ASSERT_FALSE(aside.empty()) << notice;
    // Compared inside EXPECT_TRUE, so a mismatch prints this sentence and not two binary files.
    EXPECT_TRUE(ReadBytes(aside) == damaged) << "the damaged file is kept as it was found";

    for (const auto& [key, value] : kProgress) {
        const bool dropped = std::find(lost.begin(), lost.end(), key) != lost.end();
        EXPECT_EQ(store->HasKey(key), !dropped) << key;
        if (!dropped) {
            EXPECT_EQ(store->GetInt(key), value) << key;
        }
    }
    // Writing the carried keys again keeps one row each, in a file that checks whole.
    for (const auto& [key, value] : kProgress) store->SetInt(key, value + 1);
    // Closing comes first, so the checks below look at the finished file through connections of
    // their own.
    store.reset();
    EXPECT_EQ(Check(path, "PRAGMA integrity_check"), "ok");
    RawDb db(path);
    // Both counts are 8 in every case, because the loop above also wrote the key that had been
    // dropped. A key carried over without a working index would show here as more rows than
    // distinct keys.
    EXPECT_EQ(db.Rows("SELECT count(*), count(DISTINCT key) FROM prefs"),
              (Rows{{std::to_string(kProgress.size()), std::to_string(kProgress.size())}}));
    // 17 carried over, plus the 1 added by the loop.
    EXPECT_EQ(db.Rows("SELECT value FROM prefs WHERE key = 'PremiumCurrency'"), (Rows{{"18"}}));
}

INSTANTIATE_TEST_SUITE_P(SqlitePrefStore, DamagedSave, ::testing::ValuesIn(kDamageCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A row of another kind than it claims is dropped; its neighbours are not.
TEST(SqlitePrefStore, OneUnreadableRowCostsOnlyThatRow) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    WriteSave(path);
    {
        RawDb db(path);
        // The row still says its kind is 'int' but now holds text. The file's structure stays
        // whole, so only reading the row itself can show that it does not fit.
        db.Exec("UPDATE prefs SET value = 'lots' WHERE key = 'RegularCurrency'");
    }
    std::string notice;
    auto store = SqlitePrefStore::Open(path, &notice);
    ASSERT_TRUE(store);
    // Eight keys written, less the one whose value no longer fits its kind.
    EXPECT_NE(notice.find("carried over the 7 preferences"), std::string::npos) << notice;
    EXPECT_FALSE(store->HasKey("RegularCurrency"));
    EXPECT_EQ(store->GetInt("PremiumCurrency"), 17);
}

// A database that belongs to someone else: the statements that build it, and the words the notice
// must contain to tell the player what was found.
struct ForeignCase {
    const char* name;
    std::vector<std::string> statements;
    const char* says;
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.name; }

// The value column has no declared type, so SQLite keeps each value in the form it was given. This
// string has to stay above kForeignCases, which copies it during initialisation: within one file,
// globals are set up from top to bottom.
const std::string kTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
    "value NOT NULL)";

// Each case holds something a save does not have. TriggerOnPrefs also brings a table called log,
// yet the notice has to name the trigger.
const ForeignCase kForeignCases[] = {
    {"TablesOfItsOwn",
     {"CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT)", "INSERT INTO photos VALUES(1, 'x')"},
     "tables of its own ('photos')"},
    {"TriggerOnPrefs",
     {kTable, "CREATE TABLE log(t TEXT)",
      "CREATE TRIGGER spy AFTER INSERT ON prefs BEGIN INSERT INTO log VALUES(new.key); END"},
     "trigger 'spy'"},
    {"PrefsIsAView", {"CREATE VIEW prefs AS SELECT 'a' AS key, 'int' AS kind, 1 AS value"}, "view 'prefs'"},
    {"ViewBesidePrefs", {kTable, "CREATE VIEW everything AS SELECT * FROM prefs"}, "view 'everything'"},
};

class ForeignFile : public ::testing::TestWithParam<ForeignCase> {};

// The bytes are read after the building connection has closed and again after the refusal, so any
// write by Open, even to the file's header, would show.
TEST_P(ForeignFile, IsRefusedAndLeftExactlyAsItIs) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    {
        RawDb db(path);
        for (const std::string& sql : GetParam().statements) db.Exec(sql);
    }
    const std::string before = ReadBytes(path);
    Log::Clear();
    std::string notice;
    EXPECT_EQ(SqlitePrefStore::Open(path, &notice), nullptr);
    EXPECT_NE(notice.find("'" + path + "' is not a Sandsweep save"), std::string::npos) << notice;
    EXPECT_NE(notice.find(GetParam().says), std::string::npos) << notice;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, notice));
    EXPECT_TRUE(ReadBytes(path) == before) << "the file is not touched";
    // The full listing also rules out a write-ahead log or a recovery file left beside the
    // database.
    EXPECT_EQ(Entries(folder), std::vector<fs::path>{"save.sqlite"}) << "nothing moved aside or made beside it";
}

INSTANTIATE_TEST_SUITE_P(SqlitePrefStore, ForeignFile, ::testing::ValuesIn(kForeignCases),
                         [](const auto& test) { return std::string(test.param.name); });

// An extra index is no one's code and holds no one's data: the file is still ours.
TEST(SqlitePrefStore, AnExtraIndexOnPrefsIsStillASave) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    {
        RawDb db(path);
        db.Exec(kTable);
        db.Exec("CREATE INDEX by_kind ON prefs(kind)");
        db.Exec("INSERT INTO prefs VALUES('PremiumCurrency', 'int', 5)");
    }
    std::string notice;
    auto store = SqlitePrefStore::Open(path, &notice);
    ASSERT_TRUE(store);
    // An empty notice means the file was taken as it is: nothing was moved aside or carried over.
    EXPECT_EQ(notice, "");
    EXPECT_EQ(store->GetInt("PremiumCurrency"), 5);
}

// Another program holds the write lock for a while.
class LockedSave : public ::testing::Test {
protected:
    // The store opens before the lock is taken, so opening succeeds and only later writes are
    // refused. BEGIN IMMEDIATE takes the write lock at once, without needing a write of its own.
    // The log is cleared last, so each test sees only its own messages.
    LockedSave() {
        WriteSave(path);
        store = SqlitePrefStore::Open(path);
        other = std::make_unique<RawDb>(path);
        other->Exec("BEGIN IMMEDIATE");
        Log::Clear();
    }
    // Reads through a separate connection, so it sees what is committed in the file and not what
    // the store holds in memory.
    Rows Saved(const std::string& key) {
        RawDb db(path);
        return db.Rows("SELECT value FROM prefs WHERE key = '" + key + "'");
    }
    std::size_t LockMessages() const {
        std::size_t n = 0;
        for (const auto& entry : Log::Entries())
            n += entry.text.find("is locked by another program") != std::string::npos;
        return n;
    }
    // The order of the members matters: path is made from folder. Destruction runs the other way,
    // so other goes first, then store, and the folder last.
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    std::unique_ptr<SqlitePrefStore> store;
    std::unique_ptr<RawDb> other;
};

TEST_F(LockedSave, WritesWaitInOrderAndLandWithTheNextWriteOnceReleased) {
    store->SetInt("RegularCurrency", 1300);
    store->SetInt("RegularCurrency", 1310);
    store->DeleteKey("TutorialBigBox");
    store->SetString("name", "dune");
    // Four calls but three changes: RegularCurrency counts once with its last value, then the
    // deletion and the new name.
    EXPECT_EQ(store->WaitingChanges(), 3u) << "the two writes of one key wait as one";
    EXPECT_EQ(LockMessages(), 1u) << "said once, not for every write";
    EXPECT_EQ(store->GetInt("RegularCurrency"), 1310) << "the game reads what it wrote";

    other->Exec("COMMIT");
    // This write finds the file free and takes the three waiting changes with it; no timer or
    // closing is involved.
    store->SetInt("PremiumCurrency", 18);
    EXPECT_EQ(store->WaitingChanges(), 0u);
    EXPECT_TRUE(Logged(LogLevel::Info, "free again"));
    EXPECT_EQ(Saved("RegularCurrency"), (Rows{{"1310"}}));
    EXPECT_EQ(Saved("TutorialBigBox"), Rows{});
    EXPECT_EQ(Saved("name"), (Rows{{"dune"}}));
    EXPECT_EQ(Saved("PremiumCurrency"), (Rows{{"18"}}));
}

TEST_F(LockedSave, ADeleteAllWaitsAndWritesAfterItKeepTheirPlace) {
    store->SetInt("RegularCurrency", 5);
    store->DeleteAll();
    store->SetInt("PremiumCurrency", 1);
    // The delete-all makes the waiting write of RegularCurrency pointless, so what waits is the
    // delete-all and the one write after it.
    EXPECT_EQ(store->WaitingChanges(), 2u);
    other->Exec("COMMIT");
    store.reset();
    RawDb db(path);
    // All eight keys were in the file before, so a single row proves both that the delete-all ran
    // and that it ran before the last write.
    EXPECT_EQ(db.Rows("SELECT key, value FROM prefs"), (Rows{{"PremiumCurrency", "1"}}));
}

TEST_F(LockedSave, ClosingSavesWhatWaitsOnceTheLockIsGone) {
    store->SetInt("RegularCurrency", 1400);
    other->Exec("COMMIT");
    store.reset();
    EXPECT_EQ(Saved("RegularCurrency"), (Rows{{"1400"}}));
}

TEST_F(LockedSave, ClosingWhileStillLockedSaysHowManyChangesWereNotSaved) {
    store->SetInt("RegularCurrency", 1400);
    store->SetInt("PremiumCurrency", 20);
    // The other connection still holds the lock, so the last attempt made on closing fails and the
    // count goes to the log.
    store.reset();
    EXPECT_TRUE(Logged(LogLevel::Error, "2 changes could not be saved to '" + path + "'"));
    other->Exec("COMMIT");
    // 1250 is the value from WriteSave: the file never received the 1400.
    EXPECT_EQ(Saved("RegularCurrency"), (Rows{{"1250"}}));
}

// The file goes bad while the game runs: the next write finds it and the store moves to a fresh file
// with everything the game holds.
TEST(SqlitePrefStore, AWriteThatFindsTheFileDamagedMovesToAFreshFileWithEverything) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    WriteSave(path);
    auto store = SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    store->SetString("name", "dune");
    {
        // Another program points the key index at the table's own pages.
        RawDb db(path);
        // SQLite refuses changes to its schema table unless this is switched on for the
        // connection.
        db.Exec("PRAGMA writable_schema = ON");
        db.Exec(
            "UPDATE sqlite_schema SET rootpage = (SELECT rootpage FROM sqlite_schema WHERE name = 'prefs') "
            "WHERE name = 'sqlite_autoindex_prefs_1'");
        const Rows version = db.Rows("PRAGMA schema_version");
        // The store's connection keeps the schema it has already read. Raising the version, for
        // instance from 1 to 2, makes it read the schema again at its next statement and so meet
        // the wrong root page.
        db.Exec("PRAGMA schema_version = " + std::to_string(std::stoi(version.at(0).at(0)) + 1));
    }
    Log::Clear();
    store->SetInt("RegularCurrency", 1500);
    // By now the store has moved to the fresh file, so this second write has to succeed without
    // another message.
    store->SetInt("PremiumCurrency", 30);
    std::size_t told = 0;
    std::string message;
    for (const auto& entry : Log::Entries())
        if (entry.text.find("failed a write") != std::string::npos) {
            ++told;
            message = entry.text;
        }
    ASSERT_EQ(told, 1u) << "said once";
    const std::string aside = AsideIn(message, path);
    EXPECT_FALSE(aside.empty()) << message;
    EXPECT_TRUE(fs::exists(aside));
    store.reset();

    EXPECT_EQ(Check(path, "PRAGMA integrity_check"), "ok");
    auto reopened = SqlitePrefStore::Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("RegularCurrency"), 1500);
    EXPECT_EQ(reopened->GetInt("PremiumCurrency"), 30);
    // The name was written before the damage and 0_VACUUM_LENGTH came with the first save. Finding
    // both shows that the fresh file got everything in memory, not just the writes that came
    // after.
    EXPECT_EQ(reopened->GetString("name"), "dune");
    EXPECT_EQ(reopened->GetInt("0_VACUUM_LENGTH"), 2);
}

}  // namespace
