/*
 * Puts a save aside under a free time-stamped name, so that the next start finds none at the old
 * path. ResetProgress first checks the path, then asks for a yes unless it was given in advance,
 * and up to that point touches nothing on disk. It then picks one name and renames the main file
 * before its companions, which keep their suffixes so that the set still fits together under the
 * new name.
 */
#include "app/ResetProgress.hpp"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace app {
namespace fs = std::filesystem;
namespace {

// The files SQLite keeps beside a save; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Looks at the name itself without following a link, so a dangling symbolic link still counts as a
// name in use.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string Trimmed(const std::string& text) {
    std::size_t from = 0, to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
    std::string word = text.substr(from, to - from);
    // Case is dropped, so " YES " confirms just as "yes" does. The cast keeps a negative char away
    // from tolower, where it would be undefined.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// One line of the answer; false at the end of the input before any line.
bool ReadLine(std::FILE* in, std::string& line) {
    line.clear();
    int c = 0;
    // An empty line still answers true with empty text, and a last line without its newline is
    // kept.
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    return any;
}

}  // namespace

std::string ResetAsideName(const std::string& path, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".reset-" + stamp;
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(candidate);
        // A rename on POSIX silently replaces an existing file, so the names the companions will
        // take must be free too.
        for (const char* suffix : kCompanions) taken = taken || Exists(candidate + suffix);
        if (!taken) return candidate;
    }
}

int ResetProgress(const std::string& path, const ResetAsk& ask, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) {
        std::fprintf(err, "sandsweep: nothing to reset: there is no save at %s\n", path.c_str());
        return 1;
    }
    // The status is that of the path itself, so a symbolic link to a save is refused here too.
    if (!fs::is_regular_file(status)) {
        std::fprintf(err, "sandsweep: will not reset: %s is not a plain save file; nothing was changed\n", path.c_str());
        return 1;
    }
    if (!ask.yes) {
        if (!ask.inIsTerminal) {
            std::fprintf(err,
                         "sandsweep: --reset-progress asks for confirmation on a terminal; standard input is not "
                         "one, so add --yes to reset without asking. Nothing was changed.\n");
            return 2;
        }
        std::fprintf(out,
                     "This starts the game afresh: money, upgrades, gems, treasures and levels are all reset.\n"
                     "The save %s is moved aside (not deleted).\nReset progress? Type yes to confirm: ",
                     path.c_str());
        // The prompt ends without a newline, so a buffered stream could hold it back while the
        // read waits.
        std::fflush(out);
        std::string answer;
        if (!ReadLine(ask.in, answer) || Trimmed(answer) != "yes") {
            std::fprintf(out, "\nNothing was changed.\n");
            return 1;
        }
    }
    const std::string aside = ResetAsideName(path, ask.now ? ask.now : std::time(nullptr));
    fs::rename(path, aside, ec);
    if (ec) {
        std::fprintf(err, "sandsweep: could not move %s to %s: %s; nothing was changed\n", path.c_str(), aside.c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const char* suffix : kCompanions) {
        // A companion may well be absent. The main file has moved by now, so a failure here cannot
        // report that nothing was changed.
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) {
            std::fprintf(err, "sandsweep: moved the save to %s but could not move %s%s beside it: %s\n", aside.c_str(),
                         path.c_str(), suffix, ec.message().c_str());
            return 1;
        }
    }
    std::fprintf(out,
                 "sandsweep: progress reset. The old save is kept as %s\n"
                 "(move it back to %s to undo); the next start begins afresh.\n",
                 aside.c_str(), path.c_str());
    return 0;
}

}  // namespace app
