// The command line of the sandsweep executable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The longest run a flag, a script or a record may ask for: a million seconds of game time (about
// eleven days), a hundred million frames (about sixteen days at 70 frames a second). Anything
// longer would not end in any sitting, and is a number typed or damaged by mistake.
constexpr double kMaxSeconds = 1000000.0;
constexpr std::uint64_t kMaxFrames = 100000000;
// A frame lasts from a millisecond to a second, as the engine holds it (a float).
constexpr float kShortestFrame = 0.001f;
constexpr float kLongestFrame = 1.0f;

// The whole text as a number, no blanks before or after, finite.
bool ParseDouble(const std::string& text, double& out);
// Digits only: no sign, no blanks.
bool ParseUnsigned(const std::string& text, std::uint64_t& out);
// A frame time from kShortestFrame to kLongestFrame once held as a float.
bool ParseFrameTime(const std::string& text, float& out);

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
    std::string scriptPath;      // --script: an input script to play
    std::string dumpPath;        // --dump-state: where the state dump goes
    std::string recordPath;      // --record: where the input record goes
    std::string replayPath;      // --replay: an input record to play back
    bool bot = false;            // --bot: the autoplayer plays
    std::string levelPath;       // --level: a level file played on its own
    bool resetProgress = false;  // --reset-progress: move the save aside instead of running
    bool yes = false;            // --yes: reset without asking
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
