// The preference store kept in an SQLite file (the player's save). Every change is committed at once,
// so a crash or a kill never loses a setting the game was told is saved; reads come from memory.
#pragma once
#include "engine/prefs/PrefCache.hpp"
#include "engine/prefs/PrefStore.hpp"

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefStore final : public PrefStore {
public:
    // Opens the store at path, creating the file and its folders as needed. A file that is there but
    // cannot be read as a store is moved aside (never deleted) and a fresh store takes its place; the
    // one-line message saying so is logged and returned through notice (which is cleared otherwise).
    // Answers nullptr, with the reason in notice and the log, only when no store can be had at path.
    static std::unique_ptr<SqlitePrefStore> Open(const std::string& path, std::string* notice = nullptr);

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    // A write that fails is logged and the value is kept in memory, so the game goes on.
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

private:
    SqlitePrefStore() = default;
    void Save(const std::string& key, const PrefValue& value);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    PrefCache cache_;
};

}  // namespace engine
