/*
 * Sends each log line to stderr and to the registered sinks, all through one shared state. The
 * level filters both, but a living LogCapture lifts it for the sinks alone. A capture is itself a
 * sink that saves and restores the console flag, so nested captures must end in reverse order. The
 * state has no lock, so callers must keep to one thread.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
    LogLevel level = LogLevel::Info;
    bool console = true;
    int nextId = 1;
    int captures = 0;  // while a capture is alive every level reaches the sinks
    std::map<int, Debug::Sink> sinks;
};
// Built on first use, so static initialisers elsewhere can log already.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "error";
        case LogLevel::Warning: return "warning";
        case LogLevel::Info: return "info";
        case LogLevel::Debug: return "debug";
    }
    return "info";
}

// Matching is exact and case-sensitive: "Error" fails. On failure out is left untouched.
bool ParseLogLevel(std::string_view text, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {
        {"error", LogLevel::Error}, {"warning", LogLevel::Warning},
        {"info", LogLevel::Info}, {"debug", LogLevel::Debug}};
    for (const auto& [name, level] : names) {
        if (name == text) {
            out = level;
            return true;
        }
    }
    return false;
}

void Debug::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // Lower numbers are more severe: at Warning (1), Error (0) passes and Info (2) does not.
    const bool shown = static_cast<int>(level) <= static_cast<int>(s.level);
    if (!shown && s.captures == 0) return;
    if (shown && s.console) {
        // The length is passed explicitly because a string_view need not end in a zero byte.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
    }
    // Copy: a sink may add or remove sinks while it runs.
    auto sinks = s.sinks;
    // Working from the copy, a sink removed by an earlier one still receives this line.
    for (auto& [id, sink] : sinks) sink(level, message);
}

void Debug::SetLevel(LogLevel level) { State().level = level; }
LogLevel Debug::Level() { return State().level; }
void Debug::SetConsoleEnabled(bool enabled) { State().console = enabled; }

int Debug::AddSink(Sink sink) {
    LogState& s = State();
    const int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Debug::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture(bool echoToConsole) {
    LogState& s = State();
    previousConsole_ = s.console;
    // Echoing can keep the console on, but cannot turn on one that is already off.
    s.console = echoToConsole && s.console;
    ++s.captures;
    // The sink holds this, so the capture must stay at one address; its deleted copy operations
    // ensure that.
    sinkId_ = Debug::AddSink([this](LogLevel level, std::string_view message) {
        entries_.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() {
    LogState& s = State();
    Debug::RemoveSink(sinkId_);
    --s.captures;
    s.console = previousConsole_;
}

// An empty fragment matches any entry of the given level.
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& e : entries_) {
        if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level ? 1 : 0;
    return n;
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const auto& e : entries_) {
        out += "[";
        out += ToString(e.level);
        out += "] ";
        out += e.message;
        out += "\n";
    }
    return out;
}

}  // namespace engine
