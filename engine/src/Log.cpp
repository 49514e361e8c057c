#include "engine/Log.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace Engine {

namespace {

struct Sink {
    int id;
    std::function<void(const LogEntry&)> callback;
    bool removed = false;
};

struct LogState {
    bool consoleEnabled = true;
    int nextSinkId = 1;
    // Shared so that a dispatch in progress keeps every sink it started with alive, even when a
    // callback removes its own sink (a LogCapture going out of scope inside a sink, for instance).
    std::vector<std::shared_ptr<Sink>> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

void WriteConsole(LogLevel level, std::string_view text) {
    std::string line = Log::LevelPrefix(level);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed per line so that the log interleaves correctly with anything else that reads or
    // writes standard output (scripts driving the headless app, test harnesses).
    std::fflush(stdout);
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (state.consoleEnabled) {
        WriteConsole(level, text);
    }
    if (state.sinks.empty()) {
        return;
    }
    const LogEntry entry{level, std::string(text)};
    // Sinks added during the dispatch see the next message, not this one.
    const std::vector<std::shared_ptr<Sink>> snapshot = state.sinks;
    for (const std::shared_ptr<Sink>& sink : snapshot) {
        if (!sink->removed) {
            sink->callback(entry);
        }
    }
}

void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

bool Log::IsConsoleEnabled() { return State().consoleEnabled; }

int Log::AddSink(std::function<void(const LogEntry&)> sink) {
    LogState& state = State();
    const int id = state.nextSinkId++;
    state.sinks.push_back(std::make_shared<Sink>(Sink{id, std::move(sink)}));
    return id;
}

void Log::RemoveSink(int id) {
    std::vector<std::shared_ptr<Sink>>& sinks = State().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            sinks.erase(it);
            return;
        }
    }
}

const char* Log::LevelPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

LogCapture::LogCapture()
    : sinkId(Log::AddSink([this](const LogEntry& entry) { entries.push_back(entry); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const LogEntry& entry : entries) {
        if (entry.level == level) {
            texts.push_back(entry.text);
        }
    }
    return texts;
}

std::vector<std::string> LogCapture::AllTexts() const {
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const LogEntry& entry : entries) {
        texts.push_back(entry.text);
    }
    return texts;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
    int count = 0;
    for (const LogEntry& entry : entries) {
        if (entry.text.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

}  // namespace Engine
