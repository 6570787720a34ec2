/*
 * Puts bytes on disk as a save, opens them through the preference store and reports the first
 * promise that fails as text. An opened store must dump to JSON, pass SQLite's own integrity check
 * and keep a new value across a close and reopen. The probe builders make their databases in a
 * subfolder of the same scratch folder and return them as bytes in memory. Every check empties
 * that folder first, so checks must run one after another within a process.
 */
#include "fuzz/SaveCheck.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "app/SavedJson.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/sqlite/SqlitePrefStore.hpp"

namespace save_fuzz {
namespace fs = std::filesystem;
namespace {

// A scratch folder of this process's, removed when it exits.
struct Scratch {
    // The process id keeps runs going on at the same time out of each other's files.
    Scratch() : path(fs::temp_directory_path() / ("sandsweep-save-fuzz-" + std::to_string(getpid()))) {
        fs::create_directories(path);
    }
    ~Scratch() {
        // The error code overload reports a failed removal through ec, as an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

const fs::path& Folder() {
    // Built on the first call and destroyed at normal exit. An abort runs no static destructors,
    // so the folder then stays behind.
    static const Scratch scratch;
    return scratch.path;
}

void Empty(const fs::path& folder) {
    // A folder that cannot be listed gives an empty iteration instead of an exception. Everything
    // in it goes, including any side files SQLite left beside a database.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The full check, through a connection of another program's.
std::string Integrity(const fs::path& path) {
    sqlite3* db = nullptr;
    std::string verdict = "could not open";
    // Read-only, so that the check itself cannot create or alter the file it judges.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        else
            verdict = sqlite3_errmsg(db);
        // The statement has to go before the connection, since sqlite3_close refuses to close
        // while one is unfinalized. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(check);
    }
    // Also reached when opening failed, because SQLite usually hands out a handle even then and it
    // must be released.
    sqlite3_close(db);
    return verdict;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

std::string CheckOneSave(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = Folder();
    Empty(folder);
    const fs::path path = folder / "save.sqlite";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Write(path, bytes);
    engine::Log::Clear();

    std::string notice;
    auto store = engine::SqlitePrefStore::Open(path.string(), &notice);
    if (!store) {
        if (notice.empty()) return "refused without a message";
        // Refused as another program's: left exactly as it was.
        if (Has(notice, "is not a Sandsweep save") && Read(path) != bytes) return "a refused file was changed";
        return {};
    }
    // A store may open and still carry a message, but only one of these kinds; any other text
    // counts as a broken promise.
    if (!notice.empty() && !Has(notice, "moved it to") && !Has(notice, "read-only") && !Has(notice, "journal mode") &&
        !Has(notice, "too few for a save"))
        return "opened with an unexpected message: " + notice;
    // Whatever bytes the keys and strings hold, the state dump shows them.
    try {
        // dump throws on strings that are not valid UTF-8 unless told otherwise, which the catch
        // turns into a report. The parse is told not to throw and marks bad text as discarded
        // instead.
        const std::string text = app::SavedToJson(store->Entries()).dump(2);
        if (nlohmann::json::parse(text, nullptr, false).is_discarded()) return "the dump of what it opened is not JSON";
    } catch (const std::exception& e) {
        return std::string("the dump of what it opened failed: ") + e.what();
    }
    // What it opened is whole, and a write lands in it.
    const std::string verdict = Integrity(path);
    if (verdict != "ok") return "opened a store whose file is not whole: " + verdict;
    store->SetInt("FuzzProbe", 7);
    // The first store is let go before the second opens, so the 7 read below has to come from the
    // file and not from the first store's memory.
    store.reset();
    std::string again;
    auto reopened = engine::SqlitePrefStore::Open(path.string(), &again);
    // The second opening must be silent: a message accepted the first time is a failure here, so
    // whatever the first opening settled has to have lasted.
    if (!reopened || !again.empty()) return "the store did not reopen cleanly: " + again;
    if (reopened->GetInt("FuzzProbe") != 7) return "a write was lost";
    reopened.reset();
    if (Integrity(path) != "ok") return "a write left the file damaged";
    return {};
}

namespace {

// A real save with some of the game's keys, as the game leaves it on closing.
std::string RealSave(int rows) {
    const fs::path folder = Folder() / "source";
    fs::create_directories(folder);
    Empty(folder);
    const fs::path path = folder / "save.sqlite";
    {
        // The inner block destroys the store before the file is read, so the bytes are those of a
        // closed save.
        auto store = engine::SqlitePrefStore::Open(path.string());
        if (!store) return {};
        for (int i = 0; i < rows; ++i) {
            store->SetInt("IsLevel" + std::to_string(i) + "Unlocked", i % 2);
            if (i % 3 == 0) store->SetFloat("PlayerExperience" + std::to_string(i), 0.5f * static_cast<float>(i));
            // Lengths are multiples of five from 0 to 35, so rows 0 and 40 store empty strings.
            // With 8 rows the save gets 8 ints, 3 floats and 2 strings.
            if (i % 5 == 0)
                store->SetString("Name" + std::to_string(i), std::string(static_cast<std::size_t>(i % 40), 'n'));
        }
    }
    return Read(path);
}

// A database built with SQLite from the given statements.
std::string Made(const std::vector<const char*>& statements) {
    const fs::path folder = Folder() / "source";
    fs::create_directories(folder);
    Empty(folder);
    const fs::path path = folder / "made.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Results are not looked at: a statement that fails is skipped and the next still runs.
    for (const char* sql : statements) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return Read(path);
}

// The value column has no declared type, so SQLite stores whatever it is given, and the check
// covers kind alone. That lets the wrong-kinds probe store text under the kind int.
constexpr const char* kTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
    "value NOT NULL)";

}  // namespace

std::vector<Probe> MakeProbes() {
    std::vector<Probe> probes;
    for (int rows : {8, 60, 400}) {
        const std::string save = RealSave(rows);
        const std::string tag = "save" + std::to_string(rows);
        probes.push_back({tag, save});
        // A save of 12288 bytes is cut to 0, 4096, 8192 and 12288 bytes, and to 4095, 8191 and
        // 12287. The last edge of such a save is the whole file.
        for (std::size_t edge = 0; edge <= save.size(); edge += 4096) {
            probes.push_back({tag + "-cut-" + std::to_string(edge), save.substr(0, edge)});
            if (edge > 0) probes.push_back({tag + "-cut-" + std::to_string(edge - 1), save.substr(0, edge - 1)});
        }
        // A byte of every page flipped in turn, and a key letter of every page changed.
        for (std::size_t page = 0; page * 4096 < save.size(); ++page) {
            std::string flipped = save;
            // A last piece of 100 bytes or fewer has no byte at that offset, so its first byte is
            // taken. The mask is not zero, so the byte always changes.
            flipped[page * 4096 + 100 < save.size() ? page * 4096 + 100 : page * 4096] ^= 0x5a;
            probes.push_back({tag + "-flip-page-" + std::to_string(page), flipped});
            const std::size_t letter = save.find("IsLevel", page * 4096);
            // find may run on into a later page; without this bound a page holding no such key
            // would repeat that page's probe.
            if (letter != std::string::npos && letter < (page + 1) * 4096) {
                std::string renamed = save;
                // One letter changes and the length stays, so the layout is untouched. Where a key
                // is stored in both the table and its index, the two copies then disagree.
                renamed[letter] = 'J';
                probes.push_back({tag + "-key-page-" + std::to_string(page), renamed});
            }
        }
        // Seeded by the row count, so every run makes the same mutations from the same save and a
        // failing probe can be found again by name.
        std::mt19937 random(static_cast<unsigned>(rows));
        for (int m = 0; m < 60; ++m) {
            std::string mutated = save;
            // Gives 1 to 8 writes. Positions may repeat and a new byte may equal the old one, so
            // fewer bytes can differ.
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int c = 0; c < changes; ++c) mutated[random() % mutated.size()] = static_cast<char>(random() & 0xff);
            probes.push_back({tag + "-mutated-" + std::to_string(m), mutated});
        }
    }
    probes.push_back({"empty", ""});
    probes.push_back({"text", "volume=8\nmusic=on\n"});
    // The text has 15 characters; the length 16 takes in the literal's closing zero byte as well.
    probes.push_back({"header-only", std::string("SQLite format 3", 16)});
    probes.push_back({"foreign-tables", Made({"CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT)"})});
    probes.push_back(
        {"trigger", Made({kTable, "CREATE TABLE log(k)",
                          "CREATE TRIGGER spy AFTER INSERT ON prefs BEGIN INSERT INTO log VALUES(new.key); END"})});
    // Offers the three expected columns under the expected name, but SQLite refuses inserts into a
    // plain view.
    probes.push_back({"view", Made({"CREATE VIEW prefs AS SELECT 'a' AS key, 'int' AS kind, 1 AS value"})});
    probes.push_back({"other-layout", Made({"CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)"})});
    probes.push_back({"wrong-kinds", Made({kTable, "INSERT INTO prefs VALUES('a', 'int', 'text')",
                                           "INSERT INTO prefs VALUES('b', 'int', 4)"})});
    probes.push_back({"without-rowid", Made({"CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL) "
                                             "WITHOUT ROWID"})});
    // The casts put raw bytes into TEXT values without checking their encoding. 0xff never occurs
    // in UTF-8, so a store that keeps this key puts the JSON dump to the test.
    probes.push_back({"not-utf8", Made({kTable,
                                        "INSERT INTO prefs VALUES(CAST(x'4e616d65ff' AS TEXT), 'string', "
                                        "CAST(x'c328e282' AS TEXT))",
                                        "INSERT INTO prefs VALUES('RegularCurrency', 'int', 999)"})});
    // Numbers of 100 and above are refused by the table itself, while the 7 that CheckOneSave
    // writes would pass.
    probes.push_back({"refusing-check", Made({"CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                                              "('int','float','string')), value NOT NULL, CHECK (value < 100))"})});
    probes.push_back({"one-byte", "S"});
    // The page size has to be set before the first table is created, as it is fixed once the
    // database has content.
    probes.push_back({"page-size-512", Made({"PRAGMA page_size=512", kTable, "INSERT INTO prefs VALUES('a', 'int', 1)"})});
    return probes;
}

}  // namespace save_fuzz
