#include "engine/StartTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's static objects are built, before main: the closest the process gets
// to its own start without asking the system.
const Clock::time_point LOADED = Clock::now();

struct TraceState {
    std::mutex mutex;
    Clock::time_point last = LOADED;
    std::string lines;
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

bool StartTrace::Enabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("QUORVEL_START_TRACE");
        return value && *value;
    }();
    return enabled;
}

void StartTrace::Mark(std::string_view phase) {
    if (!Enabled()) return;
    TraceState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    const Clock::time_point now = Clock::now();
    const double total = std::chrono::duration<double, std::milli>(now - LOADED).count();
    const double step = std::chrono::duration<double, std::milli>(now - state.last).count();
    state.last = now;
    char line[160];
    std::snprintf(line, sizeof line, "start: %.1f ms %.*s (+%.1f)\n", total, static_cast<int>(phase.size()),
                  phase.data(), step);
    state.lines += line;
}

void StartTrace::Flush() {
    if (!Enabled()) return;
    TraceState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    std::fputs(state.lines.c_str(), stderr);
    std::fflush(stderr);
    state.lines.clear();
}

}  // namespace Engine
