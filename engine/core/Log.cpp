/*
 * Keeps log lines in one process-wide vector that the static methods append to, search and clear,
 * printing each to standard error while echo is on. Entries hands out that vector itself, so later
 * logging can invalidate references to its elements.
 */
#include "engine/core/Log.hpp"

#include <cstdio>

namespace engine {
namespace {
// Bounded so a long run that logs every frame cannot grow without limit; tests look at recent lines.
constexpr std::size_t kMaxEntries = 4096;
std::vector<LogEntry>& Store() {
    static std::vector<LogEntry> entries;
    return entries;
}
bool& Echo() {
    static bool echo = false;
    return echo;
}
void Append(LogLevel level, const std::string& text) {
    auto& entries = Store();
    // Dropping the oldest half at once keeps erasing rare: the 4097th line removes 2048 and leaves
    // 2049.
    if (entries.size() >= kMaxEntries) entries.erase(entries.begin(), entries.begin() + kMaxEntries / 2);
    entries.push_back({level, text});
    if (Echo()) std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : "", text.c_str());
}
}  // namespace

void Log::Info(const std::string& text) { Append(LogLevel::Info, text); }
void Log::Error(const std::string& text) { Append(LogLevel::Error, text); }
const std::vector<LogEntry>& Log::Entries() { return Store(); }
bool Log::Contains(LogLevel level, const std::string& text) {
    for (const auto& e : Store())
        if (e.level == level && e.text == text) return true;
    return false;
}
void Log::Clear() { Store().clear(); }
void Log::SetEcho(bool echo) { Echo() = echo; }

}  // namespace engine
