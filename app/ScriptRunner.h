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
    int number = 0;                   ///< 1-based line in the file
    std::string verb;
    std::vector<std::string> args;    ///< words after the verb
    std::string rest;                 ///< the text after the verb and one space, verbatim (for `type`)
};

class ScriptRunner {
public:
    /// Carries out one line; returns false and sets error when it cannot be carried out.
    using Handler = std::function<bool(const ScriptLine& line, std::string& error)>;
    enum class Status { NeedsFrame, Finished, Failed };

    explicit ScriptRunner(Engine::World& world);

    /// Registers a command. `takesFrame`: the runner lets one frame run after it (actions whose
    /// effect the next frame picks up, such as taps and clicks).
    void Register(const std::string& verb, int minArgs, int maxArgs, Handler handler, bool takesFrame);

    bool LoadFile(const std::string& path, std::string& error);
    /// Parses a whole script; unknown commands and wrong argument counts fail here with their line.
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
    double waitUntil = -1.0;           // unscaled time a `wait` ends at, or -1
    std::string error;
};

}  // namespace Quorvel
