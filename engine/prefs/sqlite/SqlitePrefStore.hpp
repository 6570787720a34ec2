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

    // Closing saves what still waits, and keeps in the recovery file what could not be saved.
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    // Every change is written at once. One the file refuses for a reason that may pass (another
    // program's lock, a full disk, a failing device) waits in memory and is retried, in order, with
    // every later change, every two seconds through RetryWaiting and on closing. One that finds the
    // file damaged moves the file aside and saves everything held in memory to a fresh file in its
    // place. A file that was read-only when opened keeps its changes in memory only, as it said then.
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

    void RetryWaiting(double nowSeconds) override;
    // Folds the write-ahead log into the main file and empties it.
    void Settle() override;
    std::size_t WaitingChanges() const override { return pending_.size(); }
    // Saves what waits (waiting up to two seconds for a lock); what still cannot be saved goes to the
    // recovery file, which the next Open applies before anything else. False when even that failed.
    // Later changes are kept in memory only.
    bool Close(std::string& problem) override;

    const std::string& Path() const { return path_; }
    // Where the changes that could not be saved at closing wait for the next launch.
    static std::string RecoveryPathFor(const std::string& path) { return path + ".recovery"; }
    static constexpr double kRetrySeconds = 2.0;

private:
    enum class ChangeKind { Set, Erase, EraseAll };
    struct Change {
        ChangeKind kind;
        std::string key;
        PrefValue value;
    };
    // What the last refusal was, so each is told once and its end once.
    enum class Trouble { None, Locked, Refused };

    SqlitePrefStore() = default;
    void Adopt(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* erase, sqlite3_stmt* eraseAll);
    void CloseConnection();
    void Write(ChangeKind kind, const std::string& key, const PrefValue* value);
    int Apply(ChangeKind kind, const std::string& key, const PrefValue* value, std::string& reason);
    void Queue(ChangeKind kind, const std::string& key, const PrefValue* value);
    void Flush(int busyTimeoutMs);
    void Recover(const std::string& reason);
    void ReportFailure(ChangeKind kind, const std::string& key, const std::string& reason) const;
    void TellTrouble(int result, const Change& change, const std::string& reason);
    void ApplyRecoveryFile();
    bool WriteRecoveryFile(std::string& problem);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    PrefCache cache_;
    std::deque<Change> pending_;
    Trouble told_ = Trouble::None;
    // Opened read-only: changes live in memory, as the player was told at opening.
    bool readOnly_ = false;
    // The file was lost and no fresh one could be started: at closing the whole cache is what to keep.
    bool fileLost_ = false;
    // Until a connection is adopted there is nothing to close, and a recovery file must stay.
    bool closed_ = true;
    // The recovery file beside the save is the game's, read at opening: it goes once all is saved.
    bool ownsRecovery_ = false;
    double retryAt_ = -1.0;
    // Why the file last refused a change, for the closing message.
    std::string lastReason_;
};

}  // namespace engine
