// The preference store kept in an SQLite file (the player's save). Every change is committed at once,
// so a crash or a kill never loses a setting the game was told is saved; reads come from memory.
#pragma once
#include "engine/prefs/PrefCache.hpp"
#include "engine/prefs/PrefStore.hpp"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefStore final : public PrefStore {
public:
    // Opens the store at path, creating the file and its folders as needed. A file that is there but
    // cannot be read as a store, damaged included, is moved aside (never deleted) and a fresh store
    // takes its place, with every row of the old file that still reads cleanly carried over; the
    // one-line message saying so is logged and returned through notice (which is cleared otherwise).
    // Answers nullptr, with the reason in notice and the log, when no store can be had at path, and
    // when the file is another program's database (tables of its own and no preferences, or a
    // trigger or a view): that file is left exactly as it is.
    static std::unique_ptr<SqlitePrefStore> Open(const std::string& path, std::string* notice = nullptr);

    // Closing saves what still waits for a lock, and says how much could not be saved.
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    // Every change is written at once. One that finds the file locked by another program waits in
    // memory and is retried, in order, with the next change and on closing. One that finds the file
    // damaged moves the file aside and saves everything held in memory to a fresh file in its place.
    // Any other failure is logged and the value is kept in memory, so the game goes on.
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;

    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    PrefEntries Entries() const override { return cache_.Entries(); }

    const std::string& Path() const { return path_; }
    // Changes waiting for another program to release the file.
    std::size_t WaitingChanges() const { return pending_.size(); }

private:
    enum class ChangeKind { Set, Erase, EraseAll };
    struct Change {
        ChangeKind kind;
        std::string key;
        PrefValue value;
    };

    SqlitePrefStore() = default;
    void Adopt(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* erase, sqlite3_stmt* eraseAll);
    void CloseConnection();
    void Write(ChangeKind kind, const std::string& key, const PrefValue* value);
    int Apply(ChangeKind kind, const std::string& key, const PrefValue* value, std::string& reason);
    void Queue(ChangeKind kind, const std::string& key, const PrefValue* value);
    void Flush(int busyTimeoutMs);
    void Recover(const std::string& reason);
    void ReportFailure(ChangeKind kind, const std::string& key, const std::string& reason) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    PrefCache cache_;
    std::deque<Change> pending_;
    // The lock has been reported and not yet seen released.
    bool busyTold_ = false;
};

}  // namespace engine
