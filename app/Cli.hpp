// The command line of the sandsweep executable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    // A window when a display can be reached; the headless host otherwise or when asked for.
    bool headless = false;
    // How long a headless run lasts: seconds of simulated time, or a number of frames.
    std::optional<double> seconds;
    std::optional<std::uint64_t> frames;
    float frameTime = 1.0f / 70.0f;
    std::uint64_t seed = 1;
    std::string savePath;  // empty: the default save file
    bool memorySave = false;
    bool quiet = false;
    bool help = false;
    // Window only: a PNG of the last frame drawn, a fixed walk through the first field, the size.
    std::string screenshotPath;
    bool demo = false;
    int windowWidth = 540;
    int windowHeight = 960;
    // Whether --seed / --frame-time were given: a replay otherwise takes them from its record.
    bool seedGiven = false;
    bool frameTimeGiven = false;
    std::string scriptPath;    // --script: an input script to play
    std::string dumpPath;      // --dump-state: where the state dump goes
    std::string recordPath;    // --record: where the input record goes
    std::string replayPath;    // --replay: an input record to play back
    bool bot = false;          // --bot: the autoplayer plays
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
