#include "engine/prefs/sqlite/SqlitePrefStore.hpp"

#include "engine/core/Log.hpp"
#include "engine/prefs/SavePath.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Long enough to ride out another process checkpointing, short enough that a lock held for longer
// costs one short stall: the change then waits in memory and is retried with the next one, which
// does not wait at all, and on closing, which waits longest.
constexpr int kBusyTimeoutMs = 250;
constexpr int kRetryBusyTimeoutMs = 0;
constexpr int kCloseBusyTimeoutMs = 2000;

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
    bool readOnly = false;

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
        readOnly = false;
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
    Foreign,     // the file is another program's database: leave it exactly as it is
    Failed,      // no store can be had at this path right now
};

struct Outcome {
    Verdict verdict;
    std::string reason;
};

Outcome Ready() { return {Verdict::Ready, {}}; }
Outcome Unreadable(std::string reason) { return {Verdict::Unreadable, std::move(reason)}; }
Outcome Foreign(std::string reason) { return {Verdict::Foreign, std::move(reason)}; }

enum class Step { Reading, Setting };

// SQLite's own words for a full disk name the database first; the player's problem is the disk.
std::string Reason(sqlite3* db, int result) {
    if ((result & 0xff) == SQLITE_FULL) return "the disk is full";
    return sqlite3_errmsg(db);
}

Outcome FromError(sqlite3* db, int result, Step step = Step::Reading) {
    switch (result & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Unreadable(sqlite3_errmsg(db));
        // A plain SQL error while reading the file's own schema means it was written by something
        // else (an unknown module or collation, say): the file is not ours to read. Once the file
        // has been read, the same error is ours and says nothing about the file.
        case SQLITE_ERROR:
            if (step == Step::Reading) return Unreadable(sqlite3_errmsg(db));
            break;
        default:
            break;
    }
    return {Verdict::Failed, Reason(db, result)};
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

// Finds out whether the file is ours: no trigger or view (either would run or stand in for SQL of
// someone else's on every write), and either a prefs table or no tables of its own at all. Then
// whether its prefs table is laid out as this store writes it.
Outcome InspectTable(sqlite3* db, bool& exists) {
    exists = false;
    std::string type;
    std::string others;
    {
        Query schema(db, "SELECT type, name FROM sqlite_schema ORDER BY rowid");
        if (schema.PrepareResult() != SQLITE_OK) return FromError(db, schema.PrepareResult());
        int result;
        while ((result = sqlite3_step(*schema)) == SQLITE_ROW) {
            const std::string kind = ColumnText(*schema, 0);
            const std::string name = ColumnText(*schema, 1);
            if (kind == "trigger" || kind == "view") return Foreign("it holds a " + kind + " '" + name + "'");
            if (sqlite3_stricmp(name.c_str(), "prefs") == 0) {
                type = kind;
            } else if (kind == "table" && sqlite3_strnicmp(name.c_str(), "sqlite_", 7) != 0) {
                others += (others.empty() ? "'" : ", '") + name + "'";
            }
        }
        if (result != SQLITE_DONE) return FromError(db, result);
    }
    if (type.empty()) {
        if (!others.empty()) return Foreign("it holds tables of its own (" + others + ") and no preferences");
        return Ready();
    }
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
    // Loading reads only the table; every later write goes through the key index as well. The full
    // check compares the two (the quick one does not): a row missing from the index would let the
    // next write of its key add a second row, and a damaged page would fail every write to it.
    Query check(db, "PRAGMA integrity_check(1)");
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

enum class RowRead { Clean, KeyNotText, ValueNotOfItsKind };

// Reads the row of (key, kind, value) the statement stands on: clean when the key is text, the kind
// one this store writes and the value one of that kind.
RowRead ReadRow(sqlite3_stmt* rows, std::string& key, std::string& kind, PrefValue& value) {
    // Types first: reading a column as text converts it.
    const int keyType = sqlite3_column_type(rows, 0);
    const int kindType = sqlite3_column_type(rows, 1);
    const int valueType = sqlite3_column_type(rows, 2);
    if (keyType != SQLITE_TEXT) return RowRead::KeyNotText;
    key = ColumnText(rows, 0);
    kind = kindType == SQLITE_TEXT ? ColumnText(rows, 1) : std::string();
    if (kind == "int" && valueType == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(rows, 2);
        if (number >= INT_MIN && number <= INT_MAX) {
            value = static_cast<int>(number);
            return RowRead::Clean;
        }
    } else if (kind == "float" && valueType == SQLITE_FLOAT) {
        const double number = sqlite3_column_double(rows, 2);
        if (!std::isnan(number) && !(std::isfinite(number) && std::fabs(number) > FLT_MAX)) {
            value = static_cast<float>(number);
            return RowRead::Clean;
        }
    } else if (kind == "string" && valueType == SQLITE_TEXT) {
        value = ColumnText(rows, 2);
        return RowRead::Clean;
    }
    return RowRead::ValueNotOfItsKind;
}

Outcome Load(sqlite3* db, PrefCache& cache) {
    Query rows(db, "SELECT key, kind, value FROM prefs");
    if (rows.PrepareResult() != SQLITE_OK) return FromError(db, rows.PrepareResult());
    int result;
    std::string key, kind;
    PrefValue value;
    while ((result = sqlite3_step(*rows)) == SQLITE_ROW) {
        switch (ReadRow(*rows, key, kind, value)) {
            case RowRead::Clean:
                cache.Set(key, std::move(value));
                break;
            case RowRead::KeyNotText:
                return Unreadable("a preference has a key that is not text");
            case RowRead::ValueNotOfItsKind:
                return Unreadable("preference '" + key + "' of kind '" + kind + "' holds a value that is not one");
        }
    }
    if (result != SQLITE_DONE) return FromError(db, result);
    return Ready();
}

// What can still be read out of a file that is not a store: every clean row, one per key. A key
// with two rows that disagree (a damaged key index lets a write add a second row) is left out, as
// nothing says which of them is right. Reads only, through a connection of its own; the rows are
// read in the table's own order until the first damaged page.
std::vector<std::pair<std::string, PrefValue>> Salvage(const std::string& path) {
    std::vector<std::pair<std::string, PrefValue>> kept;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return kept;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    {
        Query rows(db, "SELECT key, kind, value FROM prefs");
        std::unordered_map<std::string, std::size_t> at;
        std::unordered_set<std::string> disputed;
        std::string key, kind;
        PrefValue value;
        while (rows.PrepareResult() == SQLITE_OK && sqlite3_step(*rows) == SQLITE_ROW) {
            if (ReadRow(*rows, key, kind, value) != RowRead::Clean) continue;
            const auto [where, fresh] = at.emplace(key, kept.size());
            if (fresh)
                kept.emplace_back(key, std::move(value));
            else if (kept[where->second].second != value)
                disputed.insert(key);
        }
        std::erase_if(kept, [&](const auto& row) { return disputed.count(row.first) != 0; });
    }
    sqlite3_close_v2(db);
    return kept;
}

Outcome Prepare(Connection& c) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {{kUpsert, &c.upsert},
                                                                 {kDelete, &c.erase},
                                                                 {kDeleteAll, &c.eraseAll}};
    for (const auto& [sql, statement] : statements) {
        const int result = sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (result != SQLITE_OK) return FromError(c.db, result, Step::Setting);
    }
    return Ready();
}

// Runs a bound statement and readies it for reuse; answers SQLite's result code, with its reason
// when it failed.
int Run(sqlite3* db, sqlite3_stmt* statement, int bindResult, std::string& reason) {
    int result = bindResult;
    if (bindResult != SQLITE_OK) {
        reason = sqlite3_errstr(bindResult);
    } else if ((result = sqlite3_step(statement)) == SQLITE_DONE) {
        result = SQLITE_OK;
    } else {
        reason = Reason(db, result);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}

int BindUpsert(sqlite3_stmt* upsert, const std::string& key, const PrefValue& value) {
    int bound = BindText(upsert, 1, key);
    if (bound == SQLITE_OK) bound = sqlite3_bind_text(upsert, 2, KindName(KindOf(value)), -1, SQLITE_STATIC);
    if (bound != SQLITE_OK) return bound;
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(upsert, 3, *i);
    // Every float is exactly a double, so the value comes back bit for bit.
    if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
    return BindText(upsert, 3, std::get<std::string>(value));
}

// A table can be laid out as ours and still refuse what the game writes (a CHECK of another
// program's): every write would then fail for as long as the file is used. Each kind of value the
// game writes, at the ends of its range, is written under a long key and read back inside a
// transaction that is rolled back, so the file is left as it was. A lock or a full disk says nothing
// about the table, so only a refusal or a value that comes back changed counts.
Outcome ProbeWrites(sqlite3* db) {
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr) != SQLITE_OK) {
        sqlite3_finalize(upsert);
        return FromError(db, sqlite3_errcode(db), Step::Setting);
    }
    // A whole transaction rolled back, not a savepoint released: that would commit, and a commit
    // touches the file's header even when it changes no row.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_finalize(upsert);
        return Ready();
    }
    const std::string key = "sandsweep-probe/IsCollectionItem14Aquired/NextLevelPriceOnLevel12/0_VACUUM_STRENGTH";
    const PrefValue probes[] = {
        PrefValue{0},        PrefValue{INT_MIN}, PrefValue{INT_MAX},       PrefValue{0.0f},
        PrefValue{-FLT_MAX}, PrefValue{FLT_MAX}, PrefValue{std::string()}, PrefValue{std::string(300, 'd')}};
    Outcome outcome = Ready();
    for (const PrefValue& probe : probes) {
        std::string reason;
        const int result = Run(db, upsert, BindUpsert(upsert, key, probe), reason);
        if ((result & 0xff) == SQLITE_CONSTRAINT) {
            outcome = Foreign("its prefs table refuses the values the game writes (" + reason + ")");
            break;
        }
        if (result != SQLITE_OK) break;
        Query back(db, "SELECT key, kind, value FROM prefs WHERE key = ?");
        std::string readKey, readKind;
        PrefValue readValue;
        if (back.PrepareResult() != SQLITE_OK || BindText(*back, 1, key) != SQLITE_OK) break;
        if (sqlite3_step(*back) != SQLITE_ROW || ReadRow(*back, readKey, readKind, readValue) != RowRead::Clean ||
            readKey != key || readValue != probe) {
            outcome = Foreign("its prefs table does not keep the values the game writes as they were written");
            break;
        }
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(upsert);
    return outcome;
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
        c.readOnly = true;
    } else {
        // Before anything is written, so a refusing file is left exactly as it was found.
        if (hasTable) outcome = ProbeWrites(c.db);
        if (outcome.verdict != Verdict::Ready) return outcome;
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

bool IsBusy(int result) { return (result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED; }
bool IsDamage(int result) { return (result & 0xff) == SQLITE_CORRUPT || (result & 0xff) == SQLITE_NOTADB; }

// Writes every row in one transaction: all of them or none. Answers the reason when none were.
std::string WriteAll(sqlite3* db, sqlite3_stmt* upsert, const std::vector<std::pair<std::string, PrefValue>>& rows) {
    if (rows.empty()) return {};
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    std::string reason;
    for (const auto& [key, value] : rows)
        if (Run(db, upsert, BindUpsert(upsert, key, value), reason) != SQLITE_OK) break;
    if (reason.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        reason = sqlite3_errmsg(db);
    if (!reason.empty()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return reason;
}

// The recovery file: the changes that could not be saved when a run closed, one a line, applied in
// order by the next launch. Its first line is kRecoveryHeader; then "KEY KIND VALUE" lines with KIND
// one of int, float (C hexadecimal, exact), string, "KEY deleted" for a deleted key, and " cleared"
// (an empty key) for every key deleted. Keys and values have every byte outside '!'..'~', and '%'
// itself, written as %XX, so a line holds no blank or line break of its own. A line without its
// line break (a run killed while writing it) is not applied.
constexpr const char* kRecoveryHeader = "sandsweep recovery 1";

struct JournalEntry {
    enum class Op { Set, Erase, EraseAll } op;
    std::string key;
    PrefValue value;
};

std::string Escape(const std::string& bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7f && c != '%') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        int value = 0;
        for (std::size_t k = i + 1; k <= i + 2; ++k) {
            const char h = text[k];
            const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

std::string JournalLine(const JournalEntry& entry) {
    switch (entry.op) {
        case JournalEntry::Op::EraseAll:
            return " cleared\n";
        case JournalEntry::Op::Erase:
            return Escape(entry.key) + " deleted\n";
        case JournalEntry::Op::Set:
            break;
    }
    std::string value;
    if (const int* i = std::get_if<int>(&entry.value)) {
        value = std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&entry.value)) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", static_cast<double>(*f));
        value = text;
    } else {
        value = Escape(std::get<std::string>(entry.value));
    }
    return Escape(entry.key) + " " + KindName(KindOf(entry.value)) + " " + value + "\n";
}

std::vector<std::string> SplitBlanks(const std::string& line) {
    std::vector<std::string> words(1);
    for (const char ch : line) {
        if (ch == ' ')
            words.emplace_back();
        else
            words.back() += ch;
    }
    return words;
}

std::optional<JournalEntry> ParseJournalLine(const std::string& line) {
    const std::vector<std::string> w = SplitBlanks(line);
    JournalEntry entry{JournalEntry::Op::Set, {}, {}};
    if (w.size() == 2 && w[0].empty() && w[1] == "cleared") return JournalEntry{JournalEntry::Op::EraseAll, {}, {}};
    if (w.empty() || !Unescape(w[0], entry.key)) return std::nullopt;
    if (w.size() == 2 && w[1] == "deleted") {
        entry.op = JournalEntry::Op::Erase;
        return entry;
    }
    if (w.size() != 3) return std::nullopt;
    const std::string& text = w[2];
    char* end = nullptr;
    errno = 0;
    if (w[1] == "int") {
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (errno != 0 || end != text.c_str() + text.size() || v < INT_MIN || v > INT_MAX) return std::nullopt;
        entry.value = static_cast<int>(v);
    } else if (w[1] == "float") {
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
        const double v = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size() || std::isnan(v) || (std::isfinite(v) && std::fabs(v) > FLT_MAX))
            return std::nullopt;
        entry.value = static_cast<float>(v);
    } else if (w[1] == "string") {
        std::string value;
        if (!Unescape(text, value)) return std::nullopt;
        entry.value = std::move(value);
    } else {
        return std::nullopt;
    }
    return entry;
}

// The folder's entry of a file is on the disk only once the folder itself is synced.
void SyncFolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the whole text beside path, syncs it and moves it into place: the old file or the new one,
// never half of either. Answers the reason when it could not.
std::string WriteSynced(const std::string& path, const std::string& text) {
    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    std::size_t done = 0;
    std::string error;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
    if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    if (error.empty() && std::rename(part.c_str(), path.c_str()) != 0) error = std::strerror(errno);
    if (!error.empty()) {
        ::unlink(part.c_str());
        return error;
    }
    SyncFolderOf(path);
    return {};
}

std::string Changes(std::size_t n) { return std::to_string(n) + (n == 1 ? " change" : " changes"); }

std::string Preferences(std::size_t n) { return std::to_string(n) + (n == 1 ? " preference" : " preferences"); }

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
    // Smaller than SQLite's own header: nothing of a save can be in it.
    constexpr std::uintmax_t kHeaderBytes = 100;
    std::error_code sizeError;
    const std::uintmax_t bytes = fs::is_regular_file(path, sizeError) ? fs::file_size(path, sizeError) : kHeaderBytes;
    Connection c;
    Outcome outcome = Attach(path, c, store->cache_);
    if (outcome.verdict == Verdict::Unreadable && !sizeError && bytes < kHeaderBytes)
        outcome.reason =
            "it holds only " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + ", too few for a save";
    const bool movedAside = outcome.verdict == Verdict::Unreadable && Exists(path);
    if (movedAside) {
        c.Close();
        store->cache_.Clear();
        // The player's progress is not thrown away with the file: what still reads cleanly goes on.
        const auto rescued = Salvage(path);
        std::string aside;
        std::string moveError;
        if (!MoveAside(path, aside, moveError)) {
            tell("Preferences file '" + path + "' could not be read (" + outcome.reason + ") and " + moveError);
            return result(nullptr);
        }
        const std::string damage = outcome.reason;
        outcome = Attach(path, c, store->cache_);
        std::string carried = "started with empty preferences";
        if (outcome.verdict == Verdict::Ready && !rescued.empty()) {
            const std::string writeError = WriteAll(c.db, c.upsert, rescued);
            if (writeError.empty()) {
                for (const auto& [key, value] : rescued) store->cache_.Set(key, value);
                carried = "carried over the " + Preferences(rescued.size()) + " that still read cleanly";
            } else {
                carried = "could not carry over its " + Preferences(rescued.size()) + " that still read cleanly (" +
                          writeError + ")";
            }
        }
        tell("Preferences file '" + path + "' could not be read (" + damage + "); moved it to '" + aside + "' and " +
             carried);
    }
    if (outcome.verdict == Verdict::Foreign) {
        tell("Preferences file '" + path + "' is not a Sandsweep save: " + outcome.reason + "; it was left as it is");
        return result(nullptr);
    }
    if (outcome.verdict != Verdict::Ready) {
        // SQLite cannot tell a file it may not write from a folder it may not create its log in.
        std::string folder = fs::path(path).parent_path().string();
        if (folder.empty()) folder = ".";
        if (::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
            outcome.reason = "its folder '" + folder + "' is read-only, and the save needs to write its log beside it";
        tell("Could not open preferences file '" + path + "': " + outcome.reason);
        return result(nullptr);
    }
    if (!c.warning.empty()) tell(c.warning);

    store->readOnly_ = c.readOnly;
    store->Adopt(std::exchange(c.db, nullptr), std::exchange(c.upsert, nullptr), std::exchange(c.erase, nullptr),
                 std::exchange(c.eraseAll, nullptr));
    // SQLite takes a file shorter than its header for an empty database; the player should know.
    const bool tooShort = !movedAside && !sizeError && bytes < kHeaderBytes;
    if (tooShort && bytes == 0)
        Log::Info("Preferences file '" + path + "' was empty (0 bytes): it starts empty");
    else if (tooShort)
        tell("Preferences file '" + path + "' holds only " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") +
             ", too few for a save: it starts empty");
    store->ApplyRecoveryFile();
    Log::Info("Preferences: " + std::to_string(store->cache_.Size()) + " loaded from '" + path + "'");
    return result(std::move(store));
}

void SqlitePrefStore::Adopt(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* erase, sqlite3_stmt* eraseAll) {
    closed_ = false;
    db_ = db;
    upsert_ = upsert;
    delete_ = erase;
    deleteAll_ = eraseAll;
}

void SqlitePrefStore::CloseConnection() {
    for (sqlite3_stmt** statement : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqlitePrefStore::~SqlitePrefStore() {
    if (closed_) return;
    std::string problem;
    Close(problem);
}

bool SqlitePrefStore::Close(std::string& problem) {
    problem.clear();
    if (closed_) return true;
    closed_ = true;
    if (db_ && !pending_.empty()) Flush(kCloseBusyTimeoutMs);
    if (db_ && pending_.empty()) Settle();
    bool kept = true;
    const std::string recovery = RecoveryPathFor(path_);
    if (pending_.empty() && !fileLost_) {
        // Everything the recovery file held is in the save now.
        std::error_code ec;
        if (ownsRecovery_ && fs::remove(recovery, ec)) SyncFolderOf(recovery);
    } else {
        kept = WriteRecoveryFile(problem);
    }
    CloseConnection();
    return kept;
}

bool SqlitePrefStore::WriteRecoveryFile(std::string& problem) {
    std::string text = std::string(kRecoveryHeader) + "\n";
    std::size_t count = 0;
    if (fileLost_) {
        // No file took the changes since the save was lost: the whole of what the game holds is kept.
        text += JournalLine({JournalEntry::Op::EraseAll, {}, {}});
        cache_.ForEach([&](const std::string& key, const PrefValue& value) {
            text += JournalLine({JournalEntry::Op::Set, key, value});
            ++count;
        });
    } else {
        for (const Change& change : pending_) {
            const JournalEntry::Op op = change.kind == ChangeKind::Set     ? JournalEntry::Op::Set
                                        : change.kind == ChangeKind::Erase ? JournalEntry::Op::Erase
                                                                           : JournalEntry::Op::EraseAll;
            text += JournalLine({op, change.key, change.value});
            ++count;
        }
    }
    const std::string recovery = RecoveryPathFor(path_);
    const std::string why = fileLost_                  ? "the file was lost"
                            : told_ == Trouble::Locked ? "another program kept it locked"
                                                       : lastReason_;
    const std::string error = WriteSynced(recovery, text);
    if (!error.empty()) {
        problem = OneLine(Changes(count) + " could not be saved to '" + path_ + "' (" + why +
                          ") and could not be kept in '" + recovery + "' either (" + error + "): they are lost");
        Log::Error(problem);
        return false;
    }
    Log::Error(OneLine(Changes(count) + " could not be saved to '" + path_ + "': " + why + "; they are kept in '" +
                       recovery + "' and saved at the next launch"));
    return true;
}

void SqlitePrefStore::ApplyRecoveryFile() {
    const std::string recovery = RecoveryPathFor(path_);
    if (!Exists(recovery)) return;
    // Opening a pipe would wait for a writer and a device would never end; a recovery file holds
    // one line a key, far below this.
    constexpr std::uintmax_t kMaxRecoveryBytes = 16u << 20;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(recovery, ec)) || fs::file_size(recovery, ec) > kMaxRecoveryBytes || ec) {
        Log::Error(OneLine("'" + recovery + "' is not a recovery file of the game's; it was left as it is"));
        return;
    }
    std::string text;
    {
        std::ifstream in(recovery, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) text.clear();
    }
    const std::string header = std::string(kRecoveryHeader) + "\n";
    if (text.compare(0, header.size(), header) != 0) {
        Log::Error(OneLine("'" + recovery + "' is not a recovery file of the game's; it was left as it is"));
        return;
    }
    ownsRecovery_ = true;
    std::size_t applied = 0;
    std::size_t skipped = 0;
    std::size_t at = header.size();
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            ++skipped;
            break;
        }
        const std::optional<JournalEntry> entry = ParseJournalLine(text.substr(at, end - at));
        at = end + 1;
        if (!entry) {
            ++skipped;
            continue;
        }
        ++applied;
        switch (entry->op) {
            case JournalEntry::Op::Set:
                cache_.Set(entry->key, entry->value);
                Queue(ChangeKind::Set, entry->key, &entry->value);
                break;
            case JournalEntry::Op::Erase:
                cache_.Erase(entry->key);
                Queue(ChangeKind::Erase, entry->key, nullptr);
                break;
            case JournalEntry::Op::EraseAll:
                cache_.Clear();
                Queue(ChangeKind::EraseAll, {}, nullptr);
                break;
        }
    }
    if (skipped)
        Log::Error(OneLine(std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " of '" + recovery +
                           "' could not be read and were left out"));
    if (readOnly_) {
        // The changes are played with, and the file stays for a launch that can write them.
        pending_.clear();
        ownsRecovery_ = false;
        Log::Error(OneLine("Applied " + Changes(applied) + " from '" + recovery +
                           "' in memory; the save is read-only, so the file is kept"));
        return;
    }
    Flush(kBusyTimeoutMs);
    if (pending_.empty()) {
        if (fs::remove(recovery, ec)) SyncFolderOf(recovery);
        Log::Info(OneLine("Preferences: saved the " + Changes(applied) + " kept in '" + recovery + "'"));
    } else {
        Log::Error(OneLine("Applied " + Changes(applied) + " from '" + recovery + "'; " + Changes(pending_.size()) +
                           " of them could not be saved yet and wait in memory"));
    }
}

void SqlitePrefStore::RetryWaiting(double nowSeconds) {
    if (pending_.empty() || !db_) {
        retryAt_ = -1.0;
        return;
    }
    if (retryAt_ < 0.0) retryAt_ = nowSeconds + kRetrySeconds;
    if (nowSeconds < retryAt_) return;
    retryAt_ = nowSeconds + kRetrySeconds;
    Flush(kRetryBusyTimeoutMs);
}

void SqlitePrefStore::Settle() {
    if (!db_ || readOnly_) return;
    // TRUNCATE leaves the log empty on disk: a damaged log left by a later crash can then cost only
    // the writes made after this point.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

int SqlitePrefStore::Apply(ChangeKind kind, const std::string& key, const PrefValue* value, std::string& reason) {
    switch (kind) {
        case ChangeKind::Set:
            return Run(db_, upsert_, BindUpsert(upsert_, key, *value), reason);
        case ChangeKind::Erase:
            return Run(db_, delete_, BindText(delete_, 1, key), reason);
        case ChangeKind::EraseAll:
            break;
    }
    return Run(db_, deleteAll_, SQLITE_OK, reason);
}

void SqlitePrefStore::Write(ChangeKind kind, const std::string& key, const PrefValue* value) {
    // Without a file (one that failed and could not be replaced, said when it happened) the change
    // lives in memory only, and goes to the recovery file at closing with everything else.
    if (!db_) return;
    // Changes keep their order: while earlier ones wait, a new one waits behind them.
    if (!pending_.empty()) {
        Queue(kind, key, value);
        Flush(kRetryBusyTimeoutMs);
        return;
    }
    std::string reason;
    const int result = Apply(kind, key, value, reason);
    if (result == SQLITE_OK) return;
    if (IsDamage(result)) {
        Recover(reason);
    } else if (readOnly_) {
        ReportFailure(kind, key, reason);
    } else {
        Queue(kind, key, value);
        TellTrouble(result, pending_.back(), reason);
    }
}

void SqlitePrefStore::TellTrouble(int result, const Change& change, const std::string& reason) {
    const Trouble trouble = IsBusy(result) ? Trouble::Locked : Trouble::Refused;
    if (trouble == Trouble::Refused) lastReason_ = reason;
    if (told_ == trouble) return;
    told_ = trouble;
    retryAt_ = -1.0;
    if (trouble == Trouble::Locked) {
        Log::Error(OneLine("Preferences file '" + path_ + "' is locked by another program (" + reason +
                           "); changes wait in memory and are saved with the next change, every few seconds or on "
                           "closing"));
        return;
    }
    const std::string what = change.kind == ChangeKind::Set     ? "save preference '" + change.key + "' to"
                             : change.kind == ChangeKind::Erase ? "delete preference '" + change.key + "' from"
                                                                : "delete all preferences from";
    Log::Error(OneLine("Could not " + what + " '" + path_ + "': " + reason +
                       "; changes wait in memory and are tried again with the next change, every few seconds and on "
                       "closing"));
}

void SqlitePrefStore::ReportFailure(ChangeKind kind, const std::string& key, const std::string& reason) const {
    switch (kind) {
        case ChangeKind::Set:
            Log::Error(OneLine("Could not save preference '" + key + "' to '" + path_ + "': " + reason));
            return;
        case ChangeKind::Erase:
            Log::Error(OneLine("Could not delete preference '" + key + "' from '" + path_ + "': " + reason));
            return;
        case ChangeKind::EraseAll:
            break;
    }
    Log::Error(OneLine("Could not delete all preferences from '" + path_ + "': " + reason));
}

void SqlitePrefStore::Queue(ChangeKind kind, const std::string& key, const PrefValue* value) {
    // Only the latest change of a key matters, so the queue never holds more than one per key.
    if (kind == ChangeKind::EraseAll)
        pending_.clear();
    else
        std::erase_if(pending_, [&](const Change& c) { return c.kind != ChangeKind::EraseAll && c.key == key; });
    pending_.push_back({kind, key, value ? *value : PrefValue{}});
}

void SqlitePrefStore::Flush(int busyTimeoutMs) {
    if (!db_) return;
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    std::size_t saved = 0;
    // The queue holds one change a key behind at most one delete-all at its front, so changes of
    // different keys may land out of turn; only the delete-all must land before the rest.
    for (auto it = pending_.begin(); it != pending_.end();) {
        std::string reason;
        const int result = Apply(it->kind, it->key, it->kind == ChangeKind::Set ? &it->value : nullptr, reason);
        if (result == SQLITE_OK) {
            ++saved;
            it = pending_.erase(it);
            continue;
        }
        if (IsDamage(result)) {
            Recover(reason);
            return;
        }
        TellTrouble(result, *it, reason);
        if (IsBusy(result) || it->kind == ChangeKind::EraseAll) break;
        ++it;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (pending_.empty() && told_ != Trouble::None) {
        Log::Info("Preferences file '" + path_ + (told_ == Trouble::Locked ? "' is free again" : "' takes writes again") +
                  ": saved the " + std::to_string(saved) + (saved == 1 ? " change that waited" : " changes that waited"));
        told_ = Trouble::None;
    }
}

void SqlitePrefStore::Recover(const std::string& reason) {
    // The file drops writes: never go on writing into it. What the game holds in memory is the
    // player's progress, whole, so it goes into a fresh file in its place.
    CloseConnection();
    pending_.clear();
    told_ = Trouble::None;
    const std::string failed = "Preferences file '" + path_ + "' failed a write (" + reason + ")";
    std::string aside;
    std::string error;
    if (!MoveAside(path_, aside, error)) {
        Log::Error(OneLine(failed + " and " + error + "; changes are kept in memory until closing"));
        fileLost_ = true;
        return;
    }
    Connection c;
    PrefCache unused;
    const Outcome outcome = Attach(path_, c, unused);
    std::vector<std::pair<std::string, PrefValue>> rows;
    cache_.ForEach([&rows](const std::string& key, const PrefValue& value) { rows.emplace_back(key, value); });
    const std::string writeError = outcome.verdict == Verdict::Ready ? WriteAll(c.db, c.upsert, rows) : outcome.reason;
    if (!writeError.empty()) {
        Log::Error(OneLine(failed + "; moved it to '" + aside + "' but could not start a fresh one (" + writeError +
                           "); changes are kept in memory until closing"));
        fileLost_ = true;
        return;
    }
    Adopt(std::exchange(c.db, nullptr), std::exchange(c.upsert, nullptr), std::exchange(c.erase, nullptr),
          std::exchange(c.eraseAll, nullptr));
    Log::Error(OneLine(failed + "; moved it to '" + aside + "' and saved the " + Preferences(rows.size()) +
                       " held in memory to a fresh file"));
}

void SqlitePrefStore::SetInt(const std::string& key, int value) {
    cache_.Set(key, PrefValue{value});
    Write(ChangeKind::Set, key, cache_.Find(key));
}

void SqlitePrefStore::SetFloat(const std::string& key, float value) {
    cache_.Set(key, PrefValue{value});
    Write(ChangeKind::Set, key, cache_.Find(key));
}

void SqlitePrefStore::SetString(const std::string& key, const std::string& value) {
    cache_.Set(key, PrefValue{value});
    Write(ChangeKind::Set, key, cache_.Find(key));
}

int SqlitePrefStore::GetInt(const std::string& key, int defaultValue) const { return cache_.GetInt(key, defaultValue); }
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
    Write(ChangeKind::Erase, key, nullptr);
}

void SqlitePrefStore::DeleteAll() {
    cache_.Clear();
    Write(ChangeKind::EraseAll, std::string(), nullptr);
}

}  // namespace engine
