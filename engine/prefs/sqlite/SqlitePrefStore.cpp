#include "engine/prefs/sqlite/SqlitePrefStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/prefs/SavePath.hpp"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Long enough to ride out another process checkpointing, short enough that a stuck lock shows up as
// a logged error rather than a frozen game.
constexpr int kBusyTimeoutMs = 3000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key,kind,value) VALUES(?,?,?) "
    "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key=?";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

// Files SQLite keeps beside a database hold part of its content, so they travel with it: a stale
// write-ahead log left next to a fresh store would be replayed into it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Owns a connection and its statements until a store takes them over.
struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    std::string warning;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    void Close() {
        for (sqlite3_stmt** statement : {&upsert, &erase, &eraseAll}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
        warning.clear();
    }
};

// A statement used only while opening.
class Query {
public:
    Query(sqlite3* db, const char* sql) : result_(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr)) {}
    ~Query() { sqlite3_finalize(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    int PrepareResult() const { return result_; }
    sqlite3_stmt* operator*() const { return statement_; }

private:
    // Declared first: the prepare that initialises result_ fills it in.
    sqlite3_stmt* statement_ = nullptr;
    int result_;
};

enum class Verdict {
    Ready,
    Unreadable,  // the file is there but is not a store we can read: move it aside
    Failed,      // no store can be had at this path right now
};

struct Outcome {
    Verdict verdict;
    std::string reason;
};

Outcome Ready() { return {Verdict::Ready, {}}; }
Outcome Unreadable(std::string reason) { return {Verdict::Unreadable, std::move(reason)}; }

enum class Step { Reading, Setting };

Outcome FromError(sqlite3* db, int result, Step step = Step::Reading) {
    switch (result & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return Unreadable(sqlite3_errmsg(db));
        // A plain SQL error while reading the file's own schema means it was written by something
        // else (an unknown module or collation, say): the file is not ours to read. Once the file
        // has been read, the same error is ours and says nothing about the file.
        case SQLITE_ERROR:
            if (step == Step::Reading) return Unreadable(sqlite3_errmsg(db));
            break;
        default: break;
    }
    return {Verdict::Failed, sqlite3_errmsg(db)};
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The caller's string outlives the step, so SQLite need not copy it.
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Finds out whether the file has a prefs table, and that it is laid out as this store writes it.
Outcome InspectTable(sqlite3* db, bool& exists) {
    exists = false;
    std::string type;
    {
        Query schema(db, "SELECT type FROM sqlite_schema WHERE lower(name) = 'prefs'");
        if (schema.PrepareResult() != SQLITE_OK) return FromError(db, schema.PrepareResult());
        int result;
        while ((result = sqlite3_step(*schema)) == SQLITE_ROW) type = ColumnText(*schema, 0);
        if (result != SQLITE_DONE) return FromError(db, result);
    }
    if (type.empty()) return Ready();
    if (type != "table") return Unreadable("'prefs' is a " + type + ", not a table");
    exists = true;

    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int primaryKey;
    };
    static constexpr Column kLayout[] = {{"key", "TEXT", 0, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 1, 0}};
    constexpr std::size_t kColumns = sizeof kLayout / sizeof kLayout[0];
    const Outcome differs = Unreadable("its prefs table is laid out differently");

    Query info(db, "PRAGMA table_info(prefs)");
    if (info.PrepareResult() != SQLITE_OK) return FromError(db, info.PrepareResult());
    std::size_t seen = 0;
    int result;
    while ((result = sqlite3_step(*info)) == SQLITE_ROW) {
        if (seen == kColumns) return differs;
        const Column& want = kLayout[seen++];
        if (ColumnText(*info, 1) != want.name || sqlite3_stricmp(ColumnText(*info, 2).c_str(), want.type) != 0 ||
            sqlite3_column_int(*info, 3) != want.notNull || sqlite3_column_int(*info, 5) != want.primaryKey)
            return differs;
    }
    if (result != SQLITE_DONE) return FromError(db, result);
    return seen == kColumns ? Ready() : differs;
}

Outcome CheckIntegrity(sqlite3* db) {
    // Loading reads only the table; this also walks the key index that every later write goes through.
    Query check(db, "PRAGMA quick_check(1)");
    if (check.PrepareResult() != SQLITE_OK) return FromError(db, check.PrepareResult());
    const int result = sqlite3_step(*check);
    if (result != SQLITE_ROW) return FromError(db, result);
    const std::string verdict = ColumnText(*check, 0);
    return verdict == "ok" ? Ready() : Unreadable("it is damaged: " + verdict);
}

Outcome Configure(sqlite3* db, std::string& warning) {
    {
        Query mode(db, "PRAGMA journal_mode=WAL");
        if (mode.PrepareResult() != SQLITE_OK) return FromError(db, mode.PrepareResult(), Step::Setting);
        const int result = sqlite3_step(*mode);
        if (result != SQLITE_ROW) return FromError(db, result, Step::Setting);
        const std::string journal = ColumnText(*mode, 0);
        // Still safe against the game being killed, only slower and less safe against power loss.
        if (journal != "wal") warning = "Preferences file uses journal mode '" + journal + "' instead of 'wal'";
    }
    // With a write-ahead log this keeps every committed write when the process dies; only a power
    // cut can lose the last few, and the file stays consistent either way.
    for (const char* sql : {"PRAGMA synchronous=NORMAL", kCreateTable}) {
        const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) return FromError(db, result, Step::Setting);
    }
    return Ready();
}

Outcome Load(sqlite3* db, PrefCache& cache) {
    Query rows(db, "SELECT key, kind, value FROM prefs");
    if (rows.PrepareResult() != SQLITE_OK) return FromError(db, rows.PrepareResult());
    int result;
    while ((result = sqlite3_step(*rows)) == SQLITE_ROW) {
        // Types first: reading a column as text converts it.
        const int keyType = sqlite3_column_type(*rows, 0);
        const int kindType = sqlite3_column_type(*rows, 1);
        const int valueType = sqlite3_column_type(*rows, 2);
        if (keyType != SQLITE_TEXT) return Unreadable("a preference has a key that is not text");
        const std::string key = ColumnText(*rows, 0);
        const std::string kind = kindType == SQLITE_TEXT ? ColumnText(*rows, 1) : std::string();

        if (kind == "int" && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(*rows, 2);
            if (value >= INT_MIN && value <= INT_MAX) {
                cache.Set(key, PrefValue{static_cast<int>(value)});
                continue;
            }
        } else if (kind == "float" && valueType == SQLITE_FLOAT) {
            const double value = sqlite3_column_double(*rows, 2);
            if (!std::isnan(value) && !(std::isfinite(value) && std::fabs(value) > FLT_MAX)) {
                cache.Set(key, PrefValue{static_cast<float>(value)});
                continue;
            }
        } else if (kind == "string" && valueType == SQLITE_TEXT) {
            cache.Set(key, PrefValue{ColumnText(*rows, 2)});
            continue;
        }
        return Unreadable("preference '" + key + "' of kind '" + kind + "' holds a value that is not one");
    }
    if (result != SQLITE_DONE) return FromError(db, result);
    return Ready();
}

Outcome Prepare(Connection& c) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsert, &c.upsert}, {kDelete, &c.erase}, {kDeleteAll, &c.eraseAll}};
    for (const auto& [sql, statement] : statements) {
        const int result = sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (result != SQLITE_OK) return FromError(c.db, result, Step::Setting);
    }
    return Ready();
}

// Opens path and fills cache from it. Reads and checks everything before writing anything, so a
// file that turns out unreadable is moved aside as it was found.
Outcome Attach(const std::string& path, Connection& c, PrefCache& cache) {
    const int opened =
        sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite says only that it could not open the file; the system says why.
        std::string reason = c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(opened);
        if (const int error = c.db ? sqlite3_system_errno(c.db) : 0)
            reason += std::string(" (") + std::strerror(error) + ")";
        return {Verdict::Failed, reason};
    }
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // Closing normally folds the write-ahead log into the main file; not before we know it is ours.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool hasTable = false;
    Outcome outcome = InspectTable(c.db, hasTable);
    if (outcome.verdict == Verdict::Ready) outcome = CheckIntegrity(c.db);
    if (outcome.verdict == Verdict::Ready && hasTable) outcome = Load(c.db, cache);
    if (outcome.verdict != Verdict::Ready) return outcome;

    if (sqlite3_db_readonly(c.db, "main") == 1) {
        // Keep what was saved playable even though nothing new can be written.
        if (!hasTable) return {Verdict::Failed, "the file is read-only and holds no preferences"};
        c.warning = "Preferences file '" + path + "' is read-only; changes will not be saved";
    } else {
        outcome = Configure(c.db, c.warning);
        if (!c.warning.empty()) c.warning = c.warning + " ('" + path + "')";
        if (outcome.verdict != Verdict::Ready) return outcome;
    }
    outcome = Prepare(c);
    if (outcome.verdict == Verdict::Ready) sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return outcome;
}

// Log lines and notices are one line each, whatever a key or SQLite's reason holds.
std::string OneLine(std::string text) {
    for (char& ch : text)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string AsideName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".unreadable-" + stamp;
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(candidate);
        for (const char* suffix : kCompanions) taken = taken || Exists(candidate + suffix);
        if (!taken) return candidate;
    }
}

bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = "could not move it to '" + aside + "': " + ec.message();
        return false;
    }
    for (const char* suffix : kCompanions) {
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) {
            error = "moved it to '" + aside + "' but could not move '" + path + suffix + "': " + ec.message();
            return false;
        }
    }
    return true;
}

// Runs a bound statement and readies it for reuse; answers SQLite's reason when it failed.
std::string Run(sqlite3* db, sqlite3_stmt* statement, int bindResult) {
    std::string reason;
    if (bindResult != SQLITE_OK)
        reason = sqlite3_errstr(bindResult);
    else if (sqlite3_step(statement) != SQLITE_DONE)
        reason = sqlite3_errmsg(db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return reason;
}

}  // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::string& path, std::string* notice) {
    std::string told;
    auto tell = [&told](const std::string& text) {
        const std::string message = OneLine(text);
        Log::Error(message);
        told += (told.empty() ? "" : "; ") + message;
    };
    auto result = [&](std::unique_ptr<SqlitePrefStore> store) {
        if (notice) *notice = told;
        return store;
    };

    std::string folderError;
    if (!CreateParentFolders(path, &folderError)) {
        tell(folderError);
        return result(nullptr);
    }

    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore());
    store->path_ = path;
    Connection c;
    Outcome outcome = Attach(path, c, store->cache_);
    if (outcome.verdict == Verdict::Unreadable && Exists(path)) {
        c.Close();
        store->cache_.Clear();
        std::string aside;
        std::string moveError;
        if (!MoveAside(path, aside, moveError)) {
            tell("Preferences file '" + path + "' could not be read (" + outcome.reason + ") and " + moveError);
            return result(nullptr);
        }
        tell("Preferences file '" + path + "' could not be read (" + outcome.reason + "); moved it to '" + aside +
             "' and started with empty preferences");
        outcome = Attach(path, c, store->cache_);
    }
    if (outcome.verdict != Verdict::Ready) {
        tell("Could not open preferences file '" + path + "': " + outcome.reason);
        return result(nullptr);
    }
    if (!c.warning.empty()) tell(c.warning);

    store->db_ = std::exchange(c.db, nullptr);
    store->upsert_ = std::exchange(c.upsert, nullptr);
    store->delete_ = std::exchange(c.erase, nullptr);
    store->deleteAll_ = std::exchange(c.eraseAll, nullptr);
    Log::Info("Preferences: " + std::to_string(store->cache_.Size()) + " loaded from '" + path + "'");
    return result(std::move(store));
}

SqlitePrefStore::~SqlitePrefStore() {
    for (sqlite3_stmt* statement : {upsert_, delete_, deleteAll_}) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

void SqlitePrefStore::Save(const std::string& key, const PrefValue& value) {
    int bound = BindText(upsert_, 1, key);
    if (bound == SQLITE_OK) bound = sqlite3_bind_text(upsert_, 2, KindName(KindOf(value)), -1, SQLITE_STATIC);
    if (bound == SQLITE_OK) {
        if (const int* i = std::get_if<int>(&value))
            bound = sqlite3_bind_int(upsert_, 3, *i);
        else if (const float* f = std::get_if<float>(&value))
            // Every float is exactly a double, so the value comes back bit for bit.
            bound = sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        else
            bound = BindText(upsert_, 3, std::get<std::string>(value));
    }
    const std::string reason = Run(db_, upsert_, bound);
    if (!reason.empty()) Log::Error(OneLine("Could not save preference '" + key + "' to '" + path_ + "': " + reason));
}

void SqlitePrefStore::SetInt(const std::string& key, int value) {
    PrefValue stored{value};
    Save(key, stored);
    cache_.Set(key, std::move(stored));
}

void SqlitePrefStore::SetFloat(const std::string& key, float value) {
    PrefValue stored{value};
    Save(key, stored);
    cache_.Set(key, std::move(stored));
}

void SqlitePrefStore::SetString(const std::string& key, const std::string& value) {
    PrefValue stored{value};
    Save(key, stored);
    cache_.Set(key, std::move(stored));
}

int SqlitePrefStore::GetInt(const std::string& key, int defaultValue) const {
    return cache_.GetInt(key, defaultValue);
}
float SqlitePrefStore::GetFloat(const std::string& key, float defaultValue) const {
    return cache_.GetFloat(key, defaultValue);
}
std::string SqlitePrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return cache_.GetString(key, defaultValue);
}
bool SqlitePrefStore::HasKey(const std::string& key) const { return cache_.Has(key); }

void SqlitePrefStore::DeleteKey(const std::string& key) {
    cache_.Erase(key);
    // Run even when the cache had no such key: an earlier delete may have failed to reach the file.
    const std::string reason = Run(db_, delete_, BindText(delete_, 1, key));
    if (!reason.empty()) Log::Error(OneLine("Could not delete preference '" + key + "' from '" + path_ + "': " + reason));
}

void SqlitePrefStore::DeleteAll() {
    cache_.Clear();
    const std::string reason = Run(db_, deleteAll_, SQLITE_OK);
    if (!reason.empty()) Log::Error(OneLine("Could not delete all preferences from '" + path_ + "': " + reason));
}

}  // namespace engine
