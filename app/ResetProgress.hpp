// `sandsweep --reset-progress`: the player's deliberate fresh start. The save is never deleted: it is
// moved aside beside itself under a time stamp, so a reset by mistake can be undone by moving it back.
#pragma once
#include <cstdio>
#include <ctime>
#include <string>

namespace app {

struct ResetAsk {
    std::FILE* in = stdin;      // where the answer is read
    bool inIsTerminal = false;  // only a person at a terminal is asked
    bool yes = false;           // --yes: the answer given in advance
    std::time_t now = 0;        // the time stamp of the name set aside (0: the clock's)
};

// The name the save at `path` is moved to at `now`: `<path>.reset-YYYYMMDD-HHMMSS`, with `-2`, `-3`
// ... after it while that name (or one of its companions) is taken.
std::string ResetAsideName(const std::string& path, std::time_t now);

// Moves the save at `path` and its companion files (-wal, -shm, -journal) aside after asking, and says
// where on `out` (problems on `err`). 0: moved; 1: nothing to reset, the answer was no, or the move
// failed; 2: cannot ask (standard input is not a terminal and --yes was not given).
int ResetProgress(const std::string& path, const ResetAsk& ask, std::FILE* out, std::FILE* err);

}  // namespace app
