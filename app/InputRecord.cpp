#include "app/InputRecord.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/TextFile.hpp"

namespace app {

std::string InputRecord::ToText() const {
    std::string out = "# sandsweep input record\n";
    char buffer[64];
    if (seed) out += "# seed " + std::to_string(*seed) + "\n";
    if (frameTime) {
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
        std::istringstream words(line);
        std::string hash, name, value;
        if (!(words >> hash) || hash != "#" || !(words >> name) || !(words >> value)) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        errno = 0;
        char* end = nullptr;
        if (name == "seed" || name == "frames") {
            const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
            if (errno || value[0] == '-' || end != value.c_str() + value.size()) {
                error = where + "'" + value + "' is not a whole number";
                return false;
            }
            (name == "seed" ? record.seed : record.frames) = v;
        } else if (name == "frame-time") {
            const double v = std::strtod(value.c_str(), &end);
            if (errno || end != value.c_str() + value.size() || !(v > 0.0 && v <= 1.0)) {
                error = where + "'" + value + "' is not a frame time (above 0, at most 1 s)";
                return false;
            }
            record.frameTime = static_cast<float>(v);
        }
    }
    if (!engine::InputScript::Parse(s, record.events, error)) {
        error = path + ": " + error;
        return false;
    }
    out = std::move(record);
    return true;
}

bool InputRecord::Save(const std::string& path, std::string& error) const {
    return WriteTextFile(path, ToText(), "input record", error);
}

}  // namespace app
