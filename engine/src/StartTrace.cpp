#include "engine/StartTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The peak of this program's own memory (a parent's ru_maxrss of a child counts the parent's
    // memory too when the child was spawned from a large process).
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        char text[64];
        std::snprintf(text, sizeof text, "start: peak memory %.1f MB\n", std::atof(line.c_str() + 6) / 1024.0);
        state.lines += text;
    }
#endif
    std::fputs(state.lines.c_str(), stderr);
    std::fflush(stderr);
    state.lines.clear();
}

}  // namespace Engine
