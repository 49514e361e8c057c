#pragma once
// Player scripts: one action per line ('#' starts a comment), carried out frame by frame through the
// same paths as a real player. Timing commands (wait, frames) are built in; every other command is
// registered by the app with its handler.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Quorvel {

struct ScriptLine {
    int number = 0;  ///< 1-based line in the file
    std::string verb;
    std::vector<std::string> args;  ///< words after the verb
    std::string rest;               ///< the text after the verb and one space, verbatim (for `type`)
};

class ScriptRunner {
public:
    /// Most frames a script may run: its `frames` counts, its waits counted at the frame step, and
    /// one frame for every action that takes one. A longer script is refused when it is loaded.
    static constexpr long MAX_SCRIPT_FRAMES = 10'000'000;

    /// Carries out one line; returns false and sets error when it cannot be carried out.
    using Handler = std::function<bool(const ScriptLine& line, std::string& error)>;
    enum class Status { NeedsFrame, Finished, Failed };

    explicit ScriptRunner(Engine::World& world);

    /// Registers a command. `takesFrame`: the runner lets one frame run after it (actions whose
    /// effect the next frame picks up, such as taps and clicks).
    void Register(const std::string& verb, int minArgs, int maxArgs, Handler handler, bool takesFrame);

    /// Seconds one frame lasts, for counting the frames of waits (default 1/60); set before loading.
    void SetFrameStep(double seconds) { frameStep = seconds; }

    /// Reads a script file (at most 64 MiB) and parses it; false with "cannot read script ...".
    bool LoadFile(const std::string& path, std::string& error);
    /// Parses a whole script; unknown commands, wrong argument counts, bad timing values and a
    /// script past MAX_SCRIPT_FRAMES fail here with their line.
    bool LoadText(const std::string& text, std::string& error);

    /// Carries out lines until one needs a frame to pass; call before every frame.
    Status Advance();
    /// "script line N: reason" after Failed.
    const std::string& Error() const { return error; }
    bool IsFinished() const { return next >= lines.size() && framesToWait == 0 && waitUntil < 0; }

private:
    struct Command {
        int minArgs, maxArgs;
        Handler handler;
        bool takesFrame;
    };
    Engine::World& world;
    std::map<std::string, Command> commands;
    std::vector<ScriptLine> lines;
    std::size_t next = 0;
    long framesToWait = 0;
    double waitUntil = -1.0;  // unscaled time a `wait` ends at, or -1
    double frameStep = 1.0 / 60.0;
    std::string error;
};

}  // namespace Quorvel
