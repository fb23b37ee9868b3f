#pragma once
// The engine log: error, warning and info levels, printed to stderr and to any sinks (tests
// capture lines through LogCapture).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

const char* ToString(LogLevel level);
// Parses "error", "warning", "info" or "debug"; false on anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

class Debug {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Log(std::string_view message) { Write(LogLevel::Info, message); }
    static void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void LogError(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Lines above this level are dropped before they reach the console or the sinks.
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static void SetConsoleEnabled(bool enabled);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every log line written while it lives (all levels, whatever Debug::Level says).
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    explicit LogCapture(bool echoToConsole = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }
    std::string Dump() const;

private:
    std::vector<Entry> entries_;
    int sinkId_ = 0;
    bool previousConsole_ = true;
};

}  // namespace engine
