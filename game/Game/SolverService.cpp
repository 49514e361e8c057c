/*
 * Keeps one solver request for the whole program, along with the last answer and a pending replay.
 * Ask starts a search, and Poll copies its result into the shared state when it ends, so the
 * previous answer stays readable until then. RequestReplay marks the solution for playing and
 * TakeReplay hands it out once.
 */
#include "Game/SolverService.h"

#include <memory>
#include <sstream>

#include "Game/SolverRequest.h"

namespace Quorvel::SolverService {

namespace {
struct State {
    SolverRequest request;
    // The level being searched; it moves to level only when its answer arrives.
    std::string asking;
    std::string level;
    std::string verdict;
    std::string solution;
    bool replay = false;
};
State& Get() {
    static State state;
    return state;
}
}  // namespace

bool Ask(const std::string& levelJson, const std::string& levelName, std::string& error) {
    State& s = Get();
    s.asking = levelName;
    return s.request.Start(levelJson, levelName, BUDGET_SECONDS, error);
}

bool Poll() {
    State& s = Get();
    // True just once per search, since IsRunning is false after the request has finished.
    if (!s.request.IsRunning() || !s.request.Poll()) return false;
    s.level = s.asking;
    s.verdict = s.request.Verdict();
    s.solution = s.request.Solution();
    return true;
}

void WaitUntilEnded(double seconds) { Get().request.WaitUntilEnded(seconds); }
void Cancel() { Get().request.Cancel(); }
bool IsRunning() { return Get().request.IsRunning(); }
const std::string& LastVerdict() { return Get().verdict; }
const std::string& LastLevel() { return Get().level; }
const std::string& LastSolution() { return Get().solution; }

void RequestReplay() { Get().replay = !Get().solution.empty(); }

bool TakeReplay(std::string& script) {
    State& s = Get();
    if (!s.replay) return false;
    s.replay = false;
    // The script starts at the main menu: "frames 1", "click PlayButton"; the replay starts after.
    std::istringstream in(s.solution);
    std::string line;
    int skipped = 0;
    script.clear();
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Only real commands count towards the two skipped; blank lines and # lines are dropped
        // without counting.
        if (skipped < 2) {
            ++skipped;
            continue;
        }
        script += line + "\n";
    }
    return true;
}

}  // namespace Quorvel::SolverService
