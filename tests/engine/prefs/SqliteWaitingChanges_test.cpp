// Changes the save file refuses for a while: a full disk, a lock held past closing, a table that
// refuses the game's values, a write-ahead log left behind. None of the game's changes is dropped.
#include "engine/core/Log.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"
#include "tests/engine/prefs/ChildProcess.hpp"
#include "tests/engine/prefs/RawDb.hpp"
#include "tests/testkit/TempFolder.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <functional>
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
using Rows = std::vector<std::vector<std::string>>;

// Each match adds 1, so tests can demand exactly one message and catch one that is repeated for
// every change.
std::size_t LoggedCount(LogLevel level, const std::string& part) {
    std::size_t n = 0;
    for (const auto& entry : Log::Entries()) n += entry.level == level && entry.text.find(part) != std::string::npos;
    return n;
}

// Gives kind and value as text, so an int 700 reads as {"int", "700"}. It uses its own connection
// and therefore shows what is committed, not what still waits in the store.
Rows Saved(const std::string& path, const std::string& key) {
    RawDb db(path);
    return db.Rows("SELECT kind, value FROM prefs WHERE key = '" + key + "'");
}

// A disk that fills up on demand: the default file system with every write failing as a full disk's
// does while `full` is set. Installed as the default for the test's lifetime.
class FullDisk {
public:
    // Starts from a copy of the default file system, so everything except opening files stays as
    // it was. SQLite picks the default when a database is opened, so a FullDisk has to exist
    // before the store that should use it.
    FullDisk() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "sandsweep-full-disk";
        // SQLite sets aside this many bytes for every open file. The block holds the wrapper first
        // and the real file's own structure right behind it, so both sizes are needed.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::Open;
        methods_ = {};
        // The second argument makes this the default, so the store gets it without having to name
        // it.
        sqlite3_vfs_register(&vfs_, 1);
        // The file methods are plain C functions and cannot carry a pointer to this object, so
        // they reach it through Instance(). That allows for one FullDisk at a time.
        Instance() = this;
    }
    // Puts the former default back, so later openings use the ordinary disk. Open files point into
    // methods_, so every store opened through this object must be closed before it is destroyed.
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        Instance() = nullptr;
    }
    // SQLite keeps the address of vfs_, and pAppData points at this object, so a copy would still
    // lead back to the first one.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Read at each write and sync, so a test can fill or clear the disk while a store is open.
    bool full = false;

private:
    // SQLite handles this as a plain sqlite3_file, so base has to stay the first member. real
    // points at the structure that the default file system fills in.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static FullDisk*& Instance() {
        static FullDisk* disk = nullptr;
        return disk;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Opens the real file behind the wrapper, then hands SQLite a method table that passes each
    // call on, apart from writes and syncs while the disk is full.
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int openFlags, int* outFlags) {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        // The real xOpen is called with base_ and not with vfs, since the pAppData in the copy now
        // points at this class and not at what the default file system put there.
        const int result = self->base_->xOpen(self->base_, name, wrapped->real, openFlags, outFlags);
        // SQLite calls xClose on any file whose pMethods is set, even after a failed opening.
        // Clearing it keeps xClose from being called on a file that never opened.
        if (result != SQLITE_OK || !wrapped->real->pMethods) {
            file->pMethods = nullptr;
            return result;
        }
        // The table is filled once, from the first file opened, and shared by the later ones.
        // Copying the real table first keeps its version number, which tells SQLite which of the
        // later methods exist.
        if (self->methods_.iVersion == 0) {
            self->methods_ = *wrapped->real->pMethods;
            // Every method passes Real(f) on, never f itself, because the default file system
            // expects its own structure and not the wrapper.
            self->methods_.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
            self->methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
                return Real(f)->pMethods->xRead(Real(f), p, n, at);
            };
            self->methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                // The check comes before the real write, so a refused write leaves no bytes
                // behind.
                if (Instance() && Instance()->full) return SQLITE_FULL;
                return Real(f)->pMethods->xWrite(Real(f), p, n, at);
            };
            self->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            };
            self->methods_.xSync = [](sqlite3_file* f, int flags) {
                // Syncs fail as well, so data written just before the disk filled up cannot be
                // confirmed as stored.
                if (Instance() && Instance()->full) return SQLITE_FULL;
                return Real(f)->pMethods->xSync(Real(f), flags);
            };
            self->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            };
            // Locks are passed on even while the disk is full, so the store meets a full disk and
            // not a locked file.
            self->methods_.xLock = [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); };
            self->methods_.xUnlock = [](sqlite3_file* f, int level) {
                return Real(f)->pMethods->xUnlock(Real(f), level);
            };
            self->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            };
            self->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            };
            self->methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
            self->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            // The shared-memory methods are needed for the write-ahead log, whose index the
            // connections share through them.
            self->methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
            };
            self->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            self->methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            self->methods_.xShmUnmap = [](sqlite3_file* f, int drop) {
                return Real(f)->pMethods->xShmUnmap(Real(f), drop);
            };
            self->methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), at, n, out);
            };
            self->methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return Real(f)->pMethods->xUnfetch(Real(f), at, p);
            };
        }
        file->pMethods = &self->methods_;
        return SQLITE_OK;
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
};

// disk is declared before store: it is installed by the time the constructor opens the save, and
// it is still there when the store closes. The three starting values are written while there is
// room.
class FullDiskSave : public ::testing::Test {
protected:
    FullDiskSave() {
        store = SqlitePrefStore::Open(path);
        store->SetInt("RegularCurrency", 628);
        store->SetInt("IsCollectionItem3Aquired", 0);
        store->SetInt("TutorialSuckSand", 1);
        Log::Clear();
    }
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    FullDisk disk;
    std::unique_ptr<SqlitePrefStore> store;
};

TEST_F(FullDiskSave, ChangesWaitWhileTheDiskIsFullAndLandOnTheTimerOnceThereIsRoom) {
    ASSERT_TRUE(store);
    disk.full = true;
    store->SetInt("RegularCurrency", 700);
    store->SetInt("IsCollectionItem3Aquired", 1);
    store->DeleteKey("TutorialSuckSand");
    store->SetInt("NextLevelPriceOnLevel0", 11);
    // Four different keys were touched, and the deletion counts as a change like the others.
    EXPECT_EQ(store->WaitingChanges(), 4u);
    EXPECT_EQ(LoggedCount(LogLevel::Error, "the disk is full"), 1u) << "said once, not for every change";
    EXPECT_EQ(store->GetInt("RegularCurrency"), 700) << "the game reads what it wrote";

    // The time is handed in by the caller, so the test needs no real waiting. This call starts the
    // interval, and the next attempt is due kRetrySeconds after 100.
    store->RetryWaiting(100.0);
    disk.full = false;
    // There is room again, but only half the interval has passed, so the store must not try yet.
    store->RetryWaiting(100.0 + SqlitePrefStore::kRetrySeconds / 2);
    EXPECT_EQ(store->WaitingChanges(), 4u) << "not before the timer is due";
    store->RetryWaiting(100.0 + SqlitePrefStore::kRetrySeconds);
    EXPECT_EQ(store->WaitingChanges(), 0u);
    EXPECT_EQ(LoggedCount(LogLevel::Info, "takes writes again"), 1u);
    EXPECT_EQ(Saved(path, "RegularCurrency"), (Rows{{"int", "700"}}));
    EXPECT_EQ(Saved(path, "IsCollectionItem3Aquired"), (Rows{{"int", "1"}}));
    EXPECT_EQ(Saved(path, "NextLevelPriceOnLevel0"), (Rows{{"int", "11"}}));
}

TEST_F(FullDiskSave, ALaterChangeCarriesTheWaitingOnesWithIt) {
    ASSERT_TRUE(store);
    disk.full = true;
    store->SetInt("RegularCurrency", 640);
    store->SetFloat("PlayerExperience", 2.5f);
    disk.full = false;
    // No timer is called here: the write itself finds room and takes the two waiting changes
    // along.
    store->SetInt("PremiumCurrency", 3);
    EXPECT_EQ(store->WaitingChanges(), 0u);
    EXPECT_EQ(Saved(path, "RegularCurrency"), (Rows{{"int", "640"}}));
    // 2.5 has an exact binary form, so the text read back is the same.
    EXPECT_EQ(Saved(path, "PlayerExperience"), (Rows{{"float", "2.5"}}));
    EXPECT_EQ(Saved(path, "PremiumCurrency"), (Rows{{"int", "3"}}));
}

TEST_F(FullDiskSave, ClosingOnAFullDiskKeepsTheChangesForTheNextLaunch) {
    ASSERT_TRUE(store);
    disk.full = true;
    store->SetInt("RegularCurrency", 0);
    store->SetInt("IsCollectionItem3Aquired", 1);
    std::string problem;
    // Close answers true although the save took nothing, because the changes were kept in the
    // recovery file. That file can still be written here, since FullDisk refuses only what SQLite
    // writes.
    EXPECT_TRUE(store->Close(problem)) << problem;
    store.reset();
    const std::string recovery = SqlitePrefStore::RecoveryPathFor(path);
    ASSERT_TRUE(fs::exists(recovery));
    // Exactly one message, though the store is first closed and then destroyed.
    EXPECT_EQ(LoggedCount(LogLevel::Error, "2 changes could not be saved to '" + path + "'"), 1u);

    disk.full = false;
    auto reopened = SqlitePrefStore::Open(path);
    ASSERT_TRUE(reopened);
    // The default of -1 tells a saved 0 from a missing key; with a default of 0 a lost change
    // would look the same.
    EXPECT_EQ(reopened->GetInt("RegularCurrency", -1), 0);
    EXPECT_EQ(reopened->GetInt("IsCollectionItem3Aquired"), 1);
    EXPECT_FALSE(fs::exists(recovery)) << "removed once written";
    EXPECT_EQ(Saved(path, "IsCollectionItem3Aquired"), (Rows{{"int", "1"}}));
}

TEST(SqlitePrefStore, AFullDiskAtTheStartSaysTheDiskIsFull) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    FullDisk disk;
    // Set before Open, so the very first write to the new file fails and no store comes back.
    disk.full = true;
    std::string notice;
    EXPECT_EQ(SqlitePrefStore::Open(path, &notice), nullptr);
    EXPECT_NE(notice.find("'" + path + "': the disk is full"), std::string::npos) << notice;
}

// Another program takes the write lock and keeps it past the game's closing.
class LockPastClosing : public ::testing::Test {
protected:
    // The first store is closed by its inner scope, so 628 and 11 are in the file before the lock.
    // The second opens before BEGIN EXCLUSIVE and can therefore read, while its later writes are
    // refused.
    LockPastClosing() {
        {
            auto first = SqlitePrefStore::Open(path);
            first->SetInt("RegularCurrency", 628);
            first->SetInt("NextLevelPriceOnLevel0", 11);
        }
        store = SqlitePrefStore::Open(path);
        other = std::make_unique<RawDb>(path);
        other->Exec("BEGIN EXCLUSIVE");
        Log::Clear();
    }
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    const std::string recovery = SqlitePrefStore::RecoveryPathFor(path);
    std::unique_ptr<SqlitePrefStore> store;
    std::unique_ptr<RawDb> other;
};

TEST_F(LockPastClosing, TheChangesGoToTheRecoveryFileAndTheNextLaunchSavesThemInOrder) {
    ASSERT_TRUE(store);
    store->SetInt("RegularCurrency", 1);
    store->SetInt("NextLevelPriceOnLevel0", 0);
    // Drops the two waiting writes before it and stands for every key in the file, so the recovery
    // file has to keep its place ahead of the next two writes.
    store->DeleteAll();
    store->SetInt("RegularCurrency", 900);
    store->SetInt("IsCollectionItem14Aquired", 1);
    std::string problem;
    EXPECT_TRUE(store->Close(problem)) << problem;
    EXPECT_EQ(LoggedCount(LogLevel::Error, "kept in '" + recovery + "'"), 1u);
    store.reset();
    // The lock goes before the save is read and opened again, so the next launch is able to write.
    other->Exec("COMMIT");
    other.reset();
    EXPECT_EQ(Saved(path, "RegularCurrency"), (Rows{{"int", "628"}})) << "the file itself was never written";

    auto reopened = SqlitePrefStore::Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("RegularCurrency"), 900);
    EXPECT_EQ(reopened->GetInt("IsCollectionItem14Aquired"), 1);
    // The key had 11 in the file and 0 among the waiting changes. It may come back from neither.
    EXPECT_FALSE(reopened->HasKey("NextLevelPriceOnLevel0")) << "the delete-all came before the last writes";
    EXPECT_FALSE(fs::exists(recovery));
    RawDb db(path);
    // The whole table is compared, so a key that had survived the delete-all would show as an
    // extra row.
    EXPECT_EQ(db.Rows("SELECT key, value FROM prefs ORDER BY key"),
              (Rows{{"IsCollectionItem14Aquired", "1"}, {"RegularCurrency", "900"}}));
}

TEST_F(LockPastClosing, ARecoveryFileThatCannotBeSavedYetIsKeptAndItsChangesPlayed) {
    ASSERT_TRUE(store);
    store->SetInt("RegularCurrency", 777);
    std::string problem;
    EXPECT_TRUE(store->Close(problem));
    store.reset();
    // Still locked at the next launch: the change is played from memory and the file stays.
    auto reopened = SqlitePrefStore::Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("RegularCurrency"), 777);
    // The change read from the recovery file waits like any other, so the retry timer can save it
    // later.
    EXPECT_EQ(reopened->WaitingChanges(), 1u);
    EXPECT_TRUE(fs::exists(recovery));
    other->Exec("COMMIT");
    // The first call starts the interval at 0, and the second comes exactly when the retry is due.
    reopened->RetryWaiting(0.0);
    reopened->RetryWaiting(SqlitePrefStore::kRetrySeconds);
    EXPECT_EQ(reopened->WaitingChanges(), 0u);
    EXPECT_TRUE(reopened->Close(problem));
    EXPECT_FALSE(fs::exists(recovery)) << "everything it held is in the save now";
    EXPECT_EQ(Saved(path, "RegularCurrency"), (Rows{{"int", "777"}}));
}

TEST_F(LockPastClosing, WhenTheRecoveryFileCannotBeWrittenEitherClosingSaysSo) {
    ASSERT_TRUE(store);
    store->SetInt("RegularCurrency", 5);
    // Something else stands where the recovery file is written first.
    fs::create_directory(recovery + ".part");
    std::string problem;
    // False is kept for the worst case: the changes are neither in the save nor in a recovery
    // file. The text in problem has to say so and name the path.
    EXPECT_FALSE(store->Close(problem));
    EXPECT_NE(problem.find(recovery), std::string::npos) << problem;
    EXPECT_NE(problem.find("lost"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(recovery));
}

// Every kind of value and every byte of a key or a string comes back from the recovery file.
TEST(SqlitePrefStore, TheRecoveryFileKeepsEveryValueExactly) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    // Limits and awkward text: the ends of the int range, a float too small for the normal range,
    // a key with blanks, a tab and a line break, bytes that are not UTF-8, an empty key with an
    // empty string, and text that looks like a percent escape but must come back as the same
    // characters.
    const std::vector<std::pair<std::string, engine::PrefValue>> values = {
        {"RegularCurrency", INT_MIN},
        {"PremiumCurrency", INT_MAX},
        {"PlayerExperience", -FLT_MAX},
        {"tiny", FLT_MIN / 4},
        {"a key with blanks", std::string("tab\there, line\nbreak, 100% and \xff\xfe bytes")},
        {"", std::string()},
        {"percent%41", std::string("%41")},
    };
    {
        // The scope closes the store first and then removes the full disk, so the reopening below
        // works on the ordinary file system.
        FullDisk disk;
        auto store = SqlitePrefStore::Open(path);
        ASSERT_TRUE(store);
        // Set only after opening, because a full disk would make Open itself fail.
        disk.full = true;
        for (const auto& [key, value] : values) {
            // A variant holds one kind at a time, so exactly one of the three setters runs for
            // each value.
            if (const int* i = std::get_if<int>(&value)) store->SetInt(key, *i);
            if (const float* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
            if (const std::string* s = std::get_if<std::string>(&value)) store->SetString(key, *s);
        }
        std::string problem;
        ASSERT_TRUE(store->Close(problem)) << problem;
    }
    const std::string journal = ReadBytes(SqlitePrefStore::RecoveryPathFor(path));
    // rfind with position 0 looks only at the start of the text, so this asks whether the journal
    // begins with the header line.
    EXPECT_EQ(journal.rfind("sandsweep recovery 1\n", 0), 0u) << journal;
    // Seven values and the header make 8 line breaks. The line break inside one of the strings
    // must therefore be written in some other form, or the count would be 9.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), static_cast<long>(values.size() + 1))
        << "one line a change";
    auto reopened = SqlitePrefStore::Open(path);
    ASSERT_TRUE(reopened);
    for (const auto& [key, value] : values) {
        const engine::PrefEntries entries = reopened->Entries();
        // Looks the value up among all entries and not through GetInt or GetString, so the
        // comparison below also fails if the kind has changed.
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
        ASSERT_NE(found, entries.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
}

TEST(SqlitePrefStore, ALineCutShortInTheRecoveryFileIsLeftOutAndTheRestApplied) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    { ASSERT_TRUE(SqlitePrefStore::Open(path)); }
    // After the header come a good change, a line that is no change, a deletion, and a line
    // without its line break. The last one reads like a whole change, but its 9 could be the start
    // of 95, so it must not be applied.
    WriteBytes(SqlitePrefStore::RecoveryPathFor(path),
               "sandsweep recovery 1\nRegularCurrency int 40\nbad line\nTutorialMoney deleted\nPremiumCurrency int 9");
    Log::Clear();
    auto store = SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("RegularCurrency"), 40);
    EXPECT_FALSE(store->HasKey("PremiumCurrency")) << "a line without its line break was never finished";
    // The two are the malformed line and the unfinished one; the deletion of a key the save does
    // not hold is not counted.
    EXPECT_EQ(LoggedCount(LogLevel::Error, "2 lines of"), 1u);
}

TEST(SqlitePrefStore, AFileThatIsNotARecoveryFileIsLeftAlone) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    { ASSERT_TRUE(SqlitePrefStore::Open(path)); }
    const std::string recovery = SqlitePrefStore::RecoveryPathFor(path);
    // The line is a valid change, but the header is missing, so nothing in the file may be
    // applied.
    WriteBytes(recovery, "RegularCurrency int 40\n");
    auto store = SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->HasKey("RegularCurrency"));
    store.reset();
    // Read after the store has closed, so this covers both opening and closing.
    EXPECT_EQ(ReadBytes(recovery), "RegularCurrency int 40\n");
}

TEST(SqlitePrefStore, ARecoveryPathThatIsNotAFileIsLeftAloneAndOpeningGoesOn) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    { ASSERT_TRUE(SqlitePrefStore::Open(path)); }
    const std::string recovery = SqlitePrefStore::RecoveryPathFor(path);
    // A pipe would hold the opening forever if it were read.
    ASSERT_EQ(mkfifo(recovery.c_str(), 0644), 0);
    auto store = SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    std::string problem;
    // Nothing waits, so closing has no need of the recovery path and succeeds with the pipe still
    // there.
    EXPECT_TRUE(store->Close(problem));
    // Asks for the type without opening the pipe, as opening it to read would wait for a writer.
    EXPECT_EQ(fs::symlink_status(recovery).type(), fs::file_type::fifo);
}

// A missing log counts as 0 bytes, the same as an empty one: SQLite may remove the log when the
// last connection closes, while a checkpoint can leave it there with no content.
std::uintmax_t WalBytes(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path + "-wal", ec);
    return ec ? 0 : size;
}

TEST(SqlitePrefStore, SettlingAndClosingLeaveTheWriteAheadLogEmpty) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    auto store = SqlitePrefStore::Open(path);
    ASSERT_TRUE(store);
    for (int i = 0; i < 20; ++i) store->SetInt("RegularCurrency", i);
    // Without this, the later checks for 0 would also pass if the log had never been used.
    ASSERT_GT(WalBytes(path), 0u) << "the writes went to the log first";
    store->Settle();
    EXPECT_EQ(WalBytes(path), 0u);
    // The loop wrote 0 to 19, so the last value must have reached the main file before the log was
    // emptied.
    EXPECT_EQ(Saved(path, "RegularCurrency"), (Rows{{"int", "19"}}));
    store->SetInt("PremiumCurrency", 4);
    std::string problem;
    ASSERT_TRUE(store->Close(problem));
    EXPECT_EQ(WalBytes(path), 0u);
}

// Tables laid out as the game's whose CHECKs refuse what the game writes.
struct RefusingTable {
    const char* name;
    const char* check;
};
// Each rule hits another part of a change: an int of 100 or more, any float, or a key of 30
// characters or more.
const RefusingTable kRefusingTables[] = {
    {"SmallValuesOnly", "CHECK (typeof(value) <> 'integer' OR value < 100)"},
    {"NoFloats", "CHECK (kind <> 'float')"},
    {"ShortKeysOnly", "CHECK (length(key) < 30)"},
};

void PrintTo(const RefusingTable& t, std::ostream* out) { *out << t.name; }

class RefusingTableFile : public ::testing::TestWithParam<RefusingTable> {};

TEST_P(RefusingTableFile, IsRefusedAndLeftExactlyAsItIs) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    {
        RawDb db(path);
        db.Exec(std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                            "('int','float','string')), value NOT NULL, ") +
                GetParam().check + ")");
        // This row passes all three rules: 5 is below 100, the kind is not float and the key has
        // 15 characters. What the file holds gives no hint, so the refusal has to come from the
        // table's rules.
        db.Exec("INSERT INTO prefs VALUES('RegularCurrency', 'int', 5)");
    }
    const std::string before = ReadBytes(path);
    std::string notice;
    EXPECT_EQ(SqlitePrefStore::Open(path, &notice), nullptr);
    EXPECT_NE(notice.find("refuses the values the game writes"), std::string::npos) << notice;
    // Finding out what the table refuses must leave no trace, not even a changed byte in the
    // file's header.
    EXPECT_TRUE(ReadBytes(path) == before) << "the file was changed";
}

INSTANTIATE_TEST_SUITE_P(SqlitePrefStore, RefusingTableFile, ::testing::ValuesIn(kRefusingTables),
                         [](const auto& table) { return std::string(table.param.name); });

TEST(SqlitePrefStore, ASaveTooShortToHoldAnythingSaysSo) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    WriteBytes(path, "S");
    std::string notice;
    auto store = SqlitePrefStore::Open(path, &notice);
    // The single byte does not stop the game: the store opens without any preferences, and the
    // notice says why.
    ASSERT_TRUE(store);
    EXPECT_NE(notice.find("holds only 1 byte"), std::string::npos) << "[" << notice << "]";
    EXPECT_EQ(store->Entries().size(), 0u);

    const std::string empty = folder.File("empty.sqlite");
    WriteBytes(empty, "");
    Log::Clear();
    ASSERT_TRUE(SqlitePrefStore::Open(empty));
    // A file of 0 bytes holds nothing that could be lost, so it is reported as information and not
    // as an error.
    EXPECT_EQ(LoggedCount(LogLevel::Info, "was empty (0 bytes)"), 1u);
}

TEST(SqlitePrefStore, AGoodSaveInAReadOnlyFolderSaysTheFolderIsReadOnly) {
    TempFolder folder;
    const fs::path inner = folder.Path() / "saves";
    fs::create_directory(inner);
    const std::string path = (inner / "save.sqlite").string();
    {
        auto store = SqlitePrefStore::Open(path);
        ASSERT_TRUE(store);
        store->SetInt("RegularCurrency", 3);
    }
    // Opened up so that the ordinary user in the child process can pass through the outer folder
    // and use the save itself; only the inner folder is meant to stand in the way.
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(path, fs::perms::all);
    // Reading and entering stay allowed but creating files does not, so SQLite cannot make its log
    // beside the save.
    fs::permissions(inner, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Giving up root cannot be undone, so it happens in a child process, and the group goes first
    // because an ordinary user may no longer change it. Failed expectations in the child would not
    // reach this process, so each outcome has its own number.
    const int code = RunInChild([&] {
        // Root writes through folder permissions, so look at the folder as an ordinary user would.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
        std::string notice;
        auto store = SqlitePrefStore::Open(path, &notice);
        if (store) return 0;  // nothing needed writing beside it
        if (notice.find("folder '" + inner.string() + "' is read-only") == std::string::npos) return 21;
        // 22 is the wanted result: the notice names the folder, and SQLite's own wording no longer
        // appears in it.
        return notice.find("readonly database") == std::string::npos ? 22 : 23;
    });
    // Gives the owner write permission again, without which the files inside could not be removed
    // afterwards.
    fs::permissions(inner, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(code, 22) << "0: it opened; 21: the folder was not named; 23: SQLite's words were kept";
}

TEST(SqlitePrefStore, AReadOnlySavePlaysTheRecoveryFileAndKeepsIt) {
    TempFolder folder;
    const std::string path = folder.File("save.sqlite");
    { ASSERT_TRUE(SqlitePrefStore::Open(path)); }
    const std::string recovery = SqlitePrefStore::RecoveryPathFor(path);
    WriteBytes(recovery, "sandsweep recovery 1\nRegularCurrency int 40\n");
    fs::permissions(folder.Path(), fs::perms::all);
    // Only the save is read-only. The folder and the recovery file stay writable, so if the
    // recovery file survives, it is because the store kept it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(recovery, fs::perms::all);
    // Runs as an ordinary user in a child process for the same reason as the test above; 21 to 23
    // tell which step went wrong.
    const int code = RunInChild([&] {
        // Root writes through file permissions, so look at the file as an ordinary user would.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
        auto store = SqlitePrefStore::Open(path);
        if (!store) return 21;
        if (store->GetInt("RegularCurrency") != 40) return 22;
        std::string problem;
        // Closing succeeds although 40 never reached the save, because the recovery file still
        // holds that change.
        return store->Close(problem) ? 0 : 23;
    });
    EXPECT_EQ(code, 0);
    // Compared byte for byte, so neither removing the file nor writing it anew in another form
    // would pass.
    EXPECT_EQ(ReadBytes(recovery), "sandsweep recovery 1\nRegularCurrency int 40\n")
        << "kept for a launch that can write";
}

}  // namespace
