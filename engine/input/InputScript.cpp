// The text form of input scripts: writing events out and reading them back exactly.
// Depends on the key names only.
#include "engine/input/InputScript.hpp"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

// ToText writes these words and TypeFromName matches against them, so changing one changes both
// directions, and scripts saved with the old word no longer parse.
const char* TypeName(InputEvent::Type type) {
    switch (type) {
        case InputEvent::Type::FingerDown:
            return "down";
        case InputEvent::Type::FingerMove:
            return "move";
        case InputEvent::Type::FingerUp:
            return "up";
        case InputEvent::Type::KeyDown:
            return "keydown";
        case InputEvent::Type::KeyUp:
            return "keyup";
    }
    return "?";
}

// Compares the name with TypeName of each listed type instead of keeping a second table. A new
// event type has to join this list too, or Parse would refuse what ToText writes. Without a match,
// out keeps its value.
bool TypeFromName(const std::string& name, InputEvent::Type& out) {
    for (auto t : {InputEvent::Type::FingerDown, InputEvent::Type::FingerMove, InputEvent::Type::FingerUp,
                   InputEvent::Type::KeyDown, InputEvent::Type::KeyUp})
        if (name == TypeName(t)) {
            out = t;
            return true;
        }
    return false;
}

// %.9g gives back the same float when read again.
std::string FloatText(float v) {
    char buffer[32];
    // 0.1f becomes "0.100000001". The longest finite results, such as "-1.23456789e-38", take 15
    // characters and fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

bool ReadFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // Parsing must stop exactly at the word's end: "12px" stops after "12" and is refused.
    if (errno != 0 || end != word.c_str() + word.size()) return false;
    // Only what a float holds: a larger number would not come back as itself.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
    out = static_cast<float>(v);
    return true;
}

// Unlike ReadFloat, this writes out even when it fails, so the value counts only after a true
// result.
bool ReadInteger(const std::string& word, long long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(word.c_str(), &end, 10);
    return errno == 0 && end == word.c_str() + word.size();
}

}  // namespace

// Searches for the maximum, so the events need not be sorted; an empty script gives 0.
std::uint64_t InputScript::lastFrame() const {
    std::uint64_t last = 0;
    for (const InputEvent& e : events)
        if (e.frame > last) last = e.frame;
    return last;
}

std::string InputScript::ToText() const {
    std::string out;
    for (const InputEvent& e : events) {
        out += std::to_string(e.frame);
        out += ' ';
        out += TypeName(e.type);
        if (e.isFinger()) {
            // Finger 0 going down at (10.5, 20) in frame 3 is written as "3 down 0 10.5 20".
            out += ' ' + std::to_string(e.finger) + ' ' + FloatText(e.position.x) + ' ' + FloatText(e.position.y);
        } else {
            out += ' ';
            out += KeyName(e.key);
        }
        out += '\n';
    }
    return out;
}

bool InputScript::Parse(std::string_view text, InputScript& out, std::string& error) {
    InputScript parsed;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so errors give the line's position
        // in the whole text.
        ++lineNumber;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;

        const std::string where = "input script line " + std::to_string(lineNumber) + ": ";
        InputEvent e;
        long long frame = 0;
        if (!ReadInteger(w[0], frame) || frame < 0) {
            error = where + "'" + w[0] + "' is not a frame number";
            return false;
        }
        e.frame = static_cast<std::uint64_t>(frame);
        // The size test comes first because w[1] may not exist. The type stored here decides which
        // form the rest of the line must have.
        if (w.size() < 2 || !TypeFromName(w[1], e.type)) {
            error = where + "expected down, move, up, keydown or keyup";
            return false;
        }
        if (e.isFinger()) {
            long long finger = 0;
            if (w.size() != 5 || !ReadInteger(w[2], finger) || !ReadFloat(w[3], e.position.x) ||
                !ReadFloat(w[4], e.position.y)) {
                error = where + "a finger event needs a finger id and x y";
                return false;
            }
            e.finger = static_cast<int>(finger);
        } else {
            // A wrong word count becomes an empty key, so it shares the unknown name's error.
            std::optional<Key> key = w.size() == 3 ? KeyFromName(w[2]) : std::nullopt;
            if (!key) {
                error = where + "a key event needs one known key name";
                return false;
            }
            e.key = *key;
        }
        // Events keep the text's order, even if frames go backwards; Input::Play sorts them stably
        // by frame.
        parsed.events.push_back(e);
    }
    out = std::move(parsed);
    return true;
}

}  // namespace engine
