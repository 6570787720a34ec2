/*
 * Turns the words of the command line into an Options value, or into one message saying what is
 * wrong with them. ParseCommandLine goes through the words once and stops at the first flag or
 * value it refuses; flags that may not stand together are looked for only after the last word. The
 * number parsers write their result only on success, so a refused text leaves the caller's default
 * in place. The input record reader shares the whole-number and frame-time parsers, which holds
 * its settings to the same rules.
 */
#include "app/Cli.hpp"

#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdlib>

namespace app {

// The whole text, no blanks before or after: " 5" or "5 " are not numbers on a command line.
bool ParseDouble(const std::string& text, double& out) {
    // strtod skips leading blanks by itself, so they have to be refused here. The empty test comes
    // first because front() may not be called on an empty string.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    // strtod reports a number out of range through errno but does not clear it on success, so a
    // value left by an earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The end pointer catches what strtod left unread: "5 " and "5s" both stop after the 5.
    // isfinite is needed because strtod reads "inf" and "nan" as numbers.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Digits only: no sign, no blanks (strtoull would skip blanks and take " -5" as 2^64 - 5).
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // A string of digits can still be too large: 18446744073709551616 is one past the 64-bit
    // range, and strtoull shows that only by setting errno.
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = v;
    return true;
}

bool ParseFrameTime(const std::string& text, float& out) {
    // The 1e30 test runs before the cast because turning a double beyond float's range into a
    // float is undefined. A text that does not parse becomes 0, which the range test below
    // refuses.
    double s = 0;
    // Checked as the engine will hold it: a double that turns to 0 (or nearly) as a float would make
    // a run that never advances.
    const float asStored = ParseDouble(text, s) && std::fabs(s) <= 1e30 ? static_cast<float>(s) : 0.0f;
    // Both sides are floats, so the limits themselves pass: "0.001" rounds to exactly
    // kShortestFrame, while the unrounded double lies slightly below it and would be refused.
    if (!(asStored >= kShortestFrame && asStored <= kLongestFrame)) return false;
    out = asStored;
    return true;
}

// The defaults and limits in this text are typed by hand, so a change to Options or to the
// constants in Cli.hpp has to be repeated here.
std::string Usage() {
    return "usage: sandsweep [options]\n"
           "  --headless            run without a window (also when no display can be reached)\n"
           "  --seconds S           run S seconds of game time, then stop (default 3 when headless)\n"
           "  --frames N            run N frames, then stop\n"
           "  --frame-time S        length of one frame in seconds, 0.001 to 1 (default 1/70; a\n"
           "                        window with --seconds or --frames also steps by it)\n"
           "  --screenshot FILE     save the last frame drawn in the window as a PNG\n"
           "  --demo                walk the character through the first field, digging\n"
           "  --size WxH            the window's size in pixels (default 540x960)\n"
           "  --seed N              seed of the random source (default 1)\n"
           "  --save PATH           the save file to use instead of the default one\n"
           "  --memory-save         keep progress in memory only; nothing is written\n"
           "  --script FILE         play the input script FILE through the touch input (see the README)\n"
           "  --bot                 let the autoplayer play the level through; stops when it is finished\n"
           "  --level FILE          play the level file FILE on its own instead of the shipped levels\n"
           "  --record FILE         write every input event with its frame to FILE at the end of the run\n"
           "  --replay FILE         play back an input record (its seed and frame time unless given)\n"
           "  --dump-state FILE     write the state of the game as JSON to FILE at the end (and on SIGTERM)\n"
           "  --quiet               do not print the start-up or the bot's progress as it happens\n"
           "  --reset-progress      start afresh: move the save aside under a time stamp (asks first)\n"
           "  --yes                 with --reset-progress: do not ask\n"
           "  --help                show this text\n";
}

namespace {

// --reset-progress moves a save aside and runs nothing: any flag of a run beside it is a mistake.
std::string ResetProgressConflict(const Options& o) {
    // The optionals count as set whenever the flag was given, so --seconds 0 is a run flag too.
    const bool runFlags = o.headless || o.seconds || o.frames || o.frameTimeGiven || o.seedGiven || o.demo || o.bot ||
                          !o.screenshotPath.empty() || !o.scriptPath.empty() || !o.dumpPath.empty() ||
                          !o.recordPath.empty() || !o.replayPath.empty();
    // The order picks the message: --memory-save gets its own reason before the general one. An
    // empty answer means no conflict.
    if (o.yes && !o.resetProgress) return "--yes only answers --reset-progress";
    if (o.resetProgress && o.memorySave) return "--reset-progress resets a save file; --memory-save has none";
    if (o.resetProgress && runFlags)
        return "--reset-progress does not run the game: it takes only --save, --yes and --quiet";
    return "";
}

}  // namespace

// On an error the options hold whatever was read before it, so a caller has to look at error
// first. A flag given twice keeps the later value: --seed 1 --seed 2 leaves the seed at 2.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        // Being optional, this tells "--save=" (an empty value was given) from "--save" (the value
        // is the next word).
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so "--save=a=b" names the file "a=b". Words without the
        // two dashes are left whole.
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                r.error = flag + " needs a value";
                return false;
            }
            // Moves the loop's own index on, so the word taken as a value is not read again as a
            // flag. It is taken as it stands, even when it begins with dashes.
            out = args[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (!inlineValue) return true;
            r.error = flag + " takes no value, got '" + *inlineValue + "'";
            return false;
        };
        std::string v;
        if (flag == "--headless") {
            if (!noValue()) return r;
            o.headless = true;
        } else if (flag == "--quiet") {
            if (!noValue()) return r;
            o.quiet = true;
        } else if (flag == "--help" || flag == "-h") {
            if (!noValue()) return r;
            o.help = true;
        } else if (flag == "--reset-progress") {
            if (!noValue()) return r;
            o.resetProgress = true;
        } else if (flag == "--yes") {
            if (!noValue()) return r;
            o.yes = true;
        } else if (flag == "--memory-save") {
            if (!noValue()) return r;
            o.memorySave = true;
        } else if (flag == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!ParseDouble(v, s) || s < 0) {
                r.error = "--seconds needs a number of seconds, 0 or more, got '" + v + "'";
                return r;
            }
            if (s > kMaxSeconds) {
                r.error = "--seconds takes at most 1000000 (about eleven days of game time), got '" + v + "'";
                return r;
            }
            o.seconds = s;
        } else if (flag == "--frames") {
            if (!value(v)) return r;
            std::uint64_t n = 0;
            if (!ParseUnsigned(v, n)) {
                r.error = "--frames needs a whole number of frames, got '" + v + "'";
                return r;
            }
            if (n > kMaxFrames) {
                r.error = "--frames takes at most 100000000, got '" + v + "'";
                return r;
            }
            o.frames = n;
        } else if (flag == "--frame-time") {
            if (!value(v)) return r;
            if (!ParseFrameTime(v, o.frameTime)) {
                r.error = "--frame-time needs seconds from 0.001 to 1, got '" + v + "'";
                return r;
            }
            // Kept apart from the value because --frame-time may repeat the default, and a replay
            // must still tell that from no flag at all.
            o.frameTimeGiven = true;
        } else if (flag == "--seed") {
            if (!value(v)) return r;
            if (!ParseUnsigned(v, o.seed)) {
                r.error = "--seed needs a whole number, got '" + v + "'";
                return r;
            }
            o.seedGiven = true;
        } else if (flag == "--demo") {
            if (!noValue()) return r;
            o.demo = true;
        } else if (flag == "--screenshot") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--screenshot needs a file path, got an empty one";
                return r;
            }
            o.screenshotPath = v;
        } else if (flag == "--size") {
            if (!value(v)) return r;
            const auto x = v.find('x');
            std::uint64_t w = 0, h = 0;
            // The npos test has to come first, since x + 1 would wrap round to 0. "540x960" is cut
            // into "540" and "960"; "540x" leaves an empty height, which ParseUnsigned refuses.
            // The upper limit also makes the casts to int below lossless.
            if (x == std::string::npos || !ParseUnsigned(v.substr(0, x), w) || !ParseUnsigned(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 8192 || h > 8192) {
                r.error = "--size needs WIDTHxHEIGHT in pixels, 64 to 8192 each, got '" + v + "'";
                return r;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (flag == "--save") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--save needs a file path, got an empty one";
                return r;
            }
            o.savePath = v;
        } else if (flag == "--bot") {
            if (!noValue()) return r;
            o.bot = true;
        } else if (flag == "--script" || flag == "--dump-state" || flag == "--record" || flag == "--replay" ||
                   flag == "--level") {
            // These flags differ only in which string they fill, and the choice below yields the
            // string itself to assign to. Its last arm is --replay, so a flag added to the
            // condition needs an arm of its own or its path ends up in replayPath.
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = flag + " needs a file path, got an empty one";
                return r;
            }
            (flag == "--script"       ? o.scriptPath
             : flag == "--dump-state" ? o.dumpPath
             : flag == "--record"     ? o.recordPath
             : flag == "--level"      ? o.levelPath
                                      : o.replayPath) = v;
        } else {
            // Quotes the word as typed, with any "=value" that was cut from flag; no value has
            // been taken here, so i still points at it.
            r.error = "unknown flag '" + args[i] + "'";
            return r;
        }
    }
    // Conflicts wait until the loop is over because flags may come in any order.
    r.error = ResetProgressConflict(o);
    if (!r.error.empty()) return r;
    // Only the first conflict found is reported. The input sources are counted as 0 or 1 each, so
    // --bot with --script makes 2 and is refused. The last test needs a non-empty record path, or
    // the two empty paths of a plain run would count as the same file.
    if (o.memorySave && !o.savePath.empty())
        r.error = "--save and --memory-save cannot be used together";
    else if (o.seconds && o.frames)
        r.error = "--seconds and --frames cannot be used together";
    else if (o.headless && (!o.screenshotPath.empty() || o.demo))
        r.error = "--screenshot and --demo need the window; they cannot be used with --headless";
    else if (static_cast<int>(o.bot) + static_cast<int>(!o.scriptPath.empty()) + static_cast<int>(!o.replayPath.empty()) >
             1)
        r.error = "--bot, --script and --replay each drive the input: use one of them";
    else if (!o.recordPath.empty() && o.recordPath == o.replayPath)
        r.error = "--record would overwrite the record --replay plays";
    return r;
}

}  // namespace app
