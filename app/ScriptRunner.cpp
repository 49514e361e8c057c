/*
 * Parses script text into checked lines, then plays them back frame by frame. Loading looks up
 * each verb in the command table and counts frames with the frame step, so commands must be
 * registered and the step set beforehand. The caller drives playback: each Advance call runs
 * handlers until a frame is needed, a handler fails or the lines run out. The timing handlers only
 * store a countdown or an end time, which Advance tests before it takes the next line.
 */
#include "ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/Compat.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace Quorvel {

namespace {
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The whole word must parse: 1.5x stops short of the end and is refused, and so are infinity and
// NaN, which have no usable frame count.
bool ParseFloat(const std::string& s, double& out) {
    auto [p, ec] = Engine::FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The built-in timing commands' values, each with the frames it runs (as a double: a wait can ask
// for far more frames than a long holds). Used both when a script is loaded and when it runs.
bool ParseWait(const std::string& arg, double step, double& seconds, double& frames, std::string& err) {
    if (!ParseFloat(arg, seconds) || seconds < 0) {
        err = "wait needs seconds of 0 or more, not '" + arg + "'";
        return false;
    }
    // Rounds up, since a wait that ends inside a frame still uses that frame: 0.51 seconds at a
    // step of 1/60 is 30.6, so 31 frames.
    frames = std::ceil(seconds / step);
    return true;
}

bool ParseFrames(const std::string& arg, long& count, double& frames, std::string& err) {
    const char* end = arg.data() + arg.size();
    auto [p, ec] = std::from_chars(arg.data(), end, count);
    // from_chars leaves count unchanged on overflow, so a whole number too large for long is
    // clamped here; LoadText then refuses it by the frame cap, not as a malformed number.
    if (ec == std::errc::result_out_of_range && p == end && arg[0] != '-') {
        count = std::numeric_limits<long>::max();
    } else if (ec != std::errc() || p != end || count < 0) {
        err = "frames needs a whole number of 0 or more, not '" + arg + "'";
        return false;
    }
    frames = static_cast<double>(count);
    return true;
}

std::string LineError(int number, const std::string& why) {
    return "script line " + std::to_string(number) + ": " + why;
}
}  // namespace

ScriptRunner::ScriptRunner(Engine::World& w) : world(w) {
    // Built-in timing commands; their handlers only set up the wait.
    Register(
        "wait", 1, 1,
        [this](const ScriptLine& l, std::string& err) {
            double seconds = 0, frames = 0;
            if (!ParseWait(l.args[0], frameStep, seconds, frames, err)) return false;
            // Stores an end time, so a running wait follows the world's clock; the frame count
            // from ParseWait matters only while loading.
            waitUntil = world.Time().unscaledTime + seconds;
            return true;
        },
        false);
    Register(
        "frames", 1, 1,
        [this](const ScriptLine& l, std::string& err) {
            long n = 0;
            double frames = 0;
            if (!ParseFrames(l.args[0], n, frames, err)) return false;
            framesToWait = n;
            return true;
        },
        false);
}

void ScriptRunner::Register(const std::string& verb, int minArgs, int maxArgs, Handler handler,
                            bool takesFrame) {
    // Registering a verb again replaces its earlier entry.
    commands[verb] = Command{minArgs, maxArgs, std::move(handler), takesFrame};
}

bool ScriptRunner::LoadFile(const std::string& path, std::string& err) {
    std::string text;
    std::string why;
    if (!Engine::ReadFile(path, text, why)) {
        err = "cannot read script " + path + ": " + why;
        return false;
    }
    return LoadText(text, err);
}

bool ScriptRunner::LoadText(const std::string& text, std::string& err) {
    lines.clear();
    next = 0;
    double totalFrames = 0;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline removes only the newline, so with CRLF line ends a carriage return would stay in
        // the verbatim text of `type`.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string body = raw;
        // `type` keeps its text verbatim, '#' included; other lines lose their comment.
        auto words = SplitWords(body);
        if (words.empty() || words[0][0] == '#') continue;
        if (words[0] != "type") {
            auto hash = body.find('#');
            if (hash != std::string::npos) body = body.substr(0, hash);
            words = SplitWords(body);
            if (words.empty()) continue;
        }
        ScriptLine line;
        line.number = number;
        line.verb = words[0];
        line.args.assign(words.begin() + 1, words.end());
        // The verb is the first word, so the first match is its own position even if an argument
        // repeats it. Only one separator is skipped; further spaces stay in rest.
        auto start = body.find(line.verb) + line.verb.size();
        if (start < body.size()) line.rest = body.substr(start + 1);
        auto it = commands.find(line.verb);
        if (it == commands.end()) {
            err = "script line " + std::to_string(number) + ": unknown command '" + line.verb + "'";
            return false;
        }
        int n = static_cast<int>(line.args.size());
        // A negative maxArgs means no upper limit. The timing handlers read args[0] untested
        // because this check has passed.
        if (n < it->second.minArgs || (it->second.maxArgs >= 0 && n > it->second.maxArgs)) {
            err = "script line " + std::to_string(number) + ": wrong number of arguments for '" + line.verb +
                  "'";
            return false;
        }
        // A script that would never end, or run for days, is refused before anything runs.
        double frames = it->second.takesFrame ? 1.0 : 0.0;
        std::string why;
        double seconds = 0;
        long count = 0;
        if ((line.verb == "wait" && !ParseWait(line.args[0], frameStep, seconds, frames, why)) ||
            (line.verb == "frames" && !ParseFrames(line.args[0], count, frames, why))) {
            err = LineError(number, why);
            return false;
        }
        totalFrames += frames;
        // Summing in double keeps a clamped count from overflowing the total. Exactly 10,000,000
        // frames still pass.
        if (totalFrames > static_cast<double>(MAX_SCRIPT_FRAMES)) {
            err = LineError(
                number, "the script would run more than " + std::to_string(MAX_SCRIPT_FRAMES) + " frames");
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

ScriptRunner::Status ScriptRunner::Advance() {
    // A failure is sticky: later calls return Failed without running another line.
    if (!error.empty()) return Status::Failed;
    // One line after the other in a loop: a script of any length runs in constant stack.
    for (;;) {
        // After `frames 3`, three calls return NeedsFrame as the count goes 2, 1, 0, and the
        // fourth takes the next line; `frames 0` falls straight through.
        if (framesToWait > 0) {
            --framesToWait;
            return Status::NeedsFrame;
        }
        if (waitUntil >= 0) {
            // The tolerance keeps rounding in the clock from costing an extra frame when it lands
            // just short of the end.
            if (world.Time().unscaledTime + 1e-6 < waitUntil) return Status::NeedsFrame;
            waitUntil = -1;
        }
        if (next >= lines.size()) return Status::Finished;
        const ScriptLine& line = lines[next++];
        // The lookup cannot miss: LoadText stores only lines whose verb it found, and entries are
        // never removed.
        const Command& cmd = commands.at(line.verb);
        std::string why;
        if (!cmd.handler(line, why)) {
            error = LineError(line.number, why);
            return Status::Failed;
        }
        if (cmd.takesFrame) return Status::NeedsFrame;
    }
}

}  // namespace Quorvel
