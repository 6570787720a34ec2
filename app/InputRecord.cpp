/*
 * Writes a recorded run as text and reads it back: the optional seed, frame time and frame count
 * go into lines starting with '#', the input events follow in the engine's script form. Load takes
 * the file line by line, so that each complaint about a line can name the file and its number.
 */
#include "app/InputRecord.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/Cli.hpp"
#include "app/TextFile.hpp"

namespace app {
namespace {

// Far off the screen is still a position; past a float's range it is not.
constexpr float kFarthest = 1e6f;

// The engine's reader says which line of the text it was given; here that text is one line of the
// file, so only what it says after its own place is kept.
std::string WhatIsWrong(const std::string& message) {
    const std::size_t colon = message.find(": ");
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

}  // namespace

std::string InputRecord::ToText() const {
    std::string out = "# sandsweep input record\n";
    char buffer[64];
    if (seed) out += "# seed " + std::to_string(*seed) + "\n";
    if (frameTime) {
        // Nine significant digits bring any float back exactly, so a replay steps by the same
        // frame time.
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(*frameTime));
        out += std::string("# frame-time ") + buffer + "\n";
    }
    if (frames) out += "# frames " + std::to_string(*frames) + "\n";
    return out + events.ToText();
}

bool InputRecord::Load(const std::string& path, InputRecord& out, std::string& error) {
    std::string s;
    if (!ReadTextFile(path, "is not an input record", s, error)) return false;
    InputRecord record;
    std::istringstream lines(s);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string first, name, value;
        if (!(words >> first)) continue;
        if (first[0] == '#') {
            // A setting needs a lone "#", a name and a value; other lines starting with '#' are
            // plain comments. The title line reads as name "sandsweep" with value "input", matches
            // no setting and is passed over.
            if (first != "#" || !(words >> name) || !(words >> value)) continue;
            if (name == "seed" || name == "frames") {
                std::uint64_t v = 0;
                if (!ParseUnsigned(value, v)) {
                    error = where + "'" + value + "' is not a whole number";
                    return false;
                }
                if (name == "frames" && v > kMaxFrames) {
                    error = where + "'" + value + "' frames is more than a run may last (100000000)";
                    return false;
                }
                (name == "seed" ? record.seed : record.frames) = v;
            } else if (name == "frame-time") {
                float v = 0;
                if (!ParseFrameTime(value, v)) {
                    error = where + "'" + value + "' is not a frame time (from 0.001 to 1 s)";
                    return false;
                }
                record.frameTime = v;
            }
            continue;
        }
        engine::InputScript one;
        if (!engine::InputScript::Parse(line, one, error)) {
            error = where + WhatIsWrong(error);
            return false;
        }
        for (const engine::InputEvent& e : one.events) {
            if (e.frame > kMaxFrames) {
                error = where + "frame " + std::to_string(e.frame) + " is past the longest run (100000000)";
                return false;
            }
            // Written as a negated "within" so that NaN, which fails every comparison, is refused
            // too.
            if (e.isFinger() && !(std::fabs(e.position.x) <= kFarthest && std::fabs(e.position.y) <= kFarthest)) {
                error = where + "a finger event needs a position within the screen's reach";
                return false;
            }
            record.events.events.push_back(e);
        }
    }
    // Reached only when every line was accepted, so a failed load leaves the caller's record as it
    // was.
    out = std::move(record);
    return true;
}

bool InputRecord::Save(const std::string& path, std::string& error) const {
    return WriteTextFile(path, ToText(), "input record", error);
}

}  // namespace app
