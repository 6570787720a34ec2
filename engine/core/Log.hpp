// The engine log: information and error lines, kept in memory so tests can read what was logged,
// and echoed to standard error when echo is on. Depends on nothing.
#pragma once
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(const std::string& text);
    static void Error(const std::string& text);
    static const std::vector<LogEntry>& Entries();
    static bool Contains(LogLevel level, const std::string& text);
    static void Clear();
    // Echo each line to standard error as it is logged (the desktop host turns this on).
    static void SetEcho(bool echo);
};

}  // namespace engine
