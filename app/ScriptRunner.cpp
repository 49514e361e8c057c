#include "ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <sstream>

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

bool ParseFloat(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

ScriptRunner::ScriptRunner(Engine::World& w) : world(w) {
    // Built-in timing commands; their handlers only set up the wait.
    Register("wait", 1, 1, [this](const ScriptLine& l, std::string& err) {
        double seconds = 0;
        if (!ParseFloat(l.args[0], seconds) || seconds < 0) {
            err = "wait needs seconds of 0 or more, not '" + l.args[0] + "'";
            return false;
        }
        waitUntil = world.Time().unscaledTime + seconds;
        return true;
    }, false);
    Register("frames", 1, 1, [this](const ScriptLine& l, std::string& err) {
        long n = 0;
        auto [p, ec] = std::from_chars(l.args[0].data(), l.args[0].data() + l.args[0].size(), n);
        if (ec != std::errc() || p != l.args[0].data() + l.args[0].size() || n < 0) {
            err = "frames needs a whole number of 0 or more, not '" + l.args[0] + "'";
            return false;
        }
        framesToWait = n;
        return true;
    }, false);
}

void ScriptRunner::Register(const std::string& verb, int minArgs, int maxArgs, Handler handler, bool takesFrame) {
    commands[verb] = Command{minArgs, maxArgs, std::move(handler), takesFrame};
}

bool ScriptRunner::LoadFile(const std::string& path, std::string& err) {
    std::string text;
    if (!Engine::ReadFile(path, text)) {
        err = "cannot read script " + path;
        return false;
    }
    return LoadText(text, err);
}

bool ScriptRunner::LoadText(const std::string& text, std::string& err) {
    lines.clear();
    next = 0;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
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
        auto start = body.find(line.verb) + line.verb.size();
        if (start < body.size()) line.rest = body.substr(start + 1);
        auto it = commands.find(line.verb);
        if (it == commands.end()) {
            err = "script line " + std::to_string(number) + ": unknown command '" + line.verb + "'";
            return false;
        }
        int n = static_cast<int>(line.args.size());
        if (n < it->second.minArgs || (it->second.maxArgs >= 0 && n > it->second.maxArgs)) {
            err = "script line " + std::to_string(number) + ": wrong number of arguments for '" + line.verb + "'";
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

ScriptRunner::Status ScriptRunner::Advance() {
    if (!error.empty()) return Status::Failed;
    if (framesToWait > 0) {
        --framesToWait;
        return Status::NeedsFrame;
    }
    if (waitUntil >= 0) {
        if (world.Time().unscaledTime + 1e-6 < waitUntil) return Status::NeedsFrame;
        waitUntil = -1;
    }
    while (next < lines.size()) {
        const ScriptLine& line = lines[next++];
        const Command& cmd = commands.at(line.verb);
        std::string why;
        if (!cmd.handler(line, why)) {
            error = "script line " + std::to_string(line.number) + ": " + why;
            return Status::Failed;
        }
        if (cmd.takesFrame) return Status::NeedsFrame;
        if (framesToWait > 0 || waitUntil >= 0) return Advance();
    }
    return Status::Finished;
}

}  // namespace Quorvel
