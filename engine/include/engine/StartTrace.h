#pragma once
// Timestamps of the program's start-up phases, for finding where the time to the first frame goes.
// Off unless the environment sets QUORVEL_START_TRACE; then every mark becomes one line on standard
// error, "start: 12.3 ms window made (+4.5)": milliseconds since the program was loaded and since
// the mark before. The lines are kept until Flush (standard error is muted for a while when the
// sound servers are probed); standard output, the log that scripts read, is left alone.

#include <string_view>

namespace Engine {

class StartTrace {
public:
    /// True when QUORVEL_START_TRACE is set (read once).
    static bool Enabled();
    /// Writes the phase that just ended; nothing when disabled. Any thread.
    static void Mark(std::string_view phase);
    /// Writes the marks kept so far to standard error, and on Linux the peak memory of the program
    /// so far ("start: peak memory 52.1 MB").
    static void Flush();
};

}  // namespace Engine
