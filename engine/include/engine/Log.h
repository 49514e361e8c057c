#pragma once
// The log: three levels, a console sink ("info: TEXT" lines) and in-memory capture for tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Console sink: one line per message on standard output, "info: TEXT" / "warning: " / "error: ".
    static void SetConsoleEnabled(bool enabled);
    static bool IsConsoleEnabled();

    /// Adds a sink; returns an id for RemoveSink.
    static int AddSink(std::function<void(const LogEntry&)> sink);
    static void RemoveSink(int id);

    static const char* LevelPrefix(LogLevel level);   ///< "info", "warning", "error"
};

/// Captures every message written while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    /// Texts of all entries of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    /// All texts, in order.
    std::vector<std::string> AllTexts() const;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { entries.clear(); }

private:
    int sinkId;
    std::vector<LogEntry> entries;
};

}  // namespace Engine
