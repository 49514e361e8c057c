#pragma once
// The solver: searches the player's decisions on the game's own simulation (the game scene, the
// fixed step and seed of --headless, taps through the same script commands as a replay), so a win
// it reports is a script that replays to a win.
//
// A decision is taken when the match reaches an event: a tap on the front pig of a deck column
// while a trace is free, a tap on a pig waiting in a holding slot, a power-up (with powerUps), or
// waiting for the next event (a pig landing in a slot, a tray coming back, a pig popping, the last
// block of a grid row or column falling). After a tap the next decision comes when the pig lands
// on the belt. Natively every branch is a fork() of the process that reached the decision;
// without fork (the browser) every branch replays its path from the start.

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvel {

/// What a search is asked.
struct SolveOptions {
    std::string level;            ///< a catalogue level's name, or the path of a level file
    double budget = 10.0;         ///< seconds of search at most
    std::uint32_t seed = 7;       ///< the shared random generator's seed, as --headless --seed
    bool powerUps = false;        ///< also try the four power-ups
    int jobs = 0;                 ///< search processes at a time; 0: one per core
    std::size_t memoryMB = 1024;  ///< cap of the table of states seen
    bool replay = false;          ///< no fork(): every branch replays its path (the browser's way)
    bool progress = false;        ///< a progress line on standard error at most once a second
    int firstMove = -1;           ///< search only this first decision (its index in the move order)
    bool shortest = false;        ///< after a win, spend the budget on wins with fewer taps
};

enum class Verdict { Win, NoWin, Unknown, Error };

/// What a search found.
struct SolveReport {
    Verdict verdict = Verdict::Error;
    std::string error;                ///< Verdict::Error: why
    std::string levelName;            ///< the catalogue name the script plays
    std::vector<std::string> script;  ///< Win: the whole script, header comments included
    int taps = 0;                     ///< Win: taps (and power-ups) in the script
    double playSeconds = 0.0;         ///< Win: seconds of play from the first tap to the win
    std::uint64_t decisions = 0;      ///< branches simulated
    std::uint64_t states = 0;         ///< states in the table at the end
    int firstMoves = 0;               ///< decisions open at the start of the match
    double seconds = 0.0;             ///< wall-clock seconds of the search
    long peakRssKB = 0;               ///< largest resident set of one search process
    int peakProcesses = 0;            ///< most search processes alive at once
    std::size_t tableBytes = 0;       ///< the table's mapping
};

/// Runs a search; the data and user folders must be set (Engine::Resources) before.
SolveReport Solve(const SolveOptions& options);

/// "win: N taps, T s of play", "no win: searched every decision", "unknown: budget spent after K
/// decisions", or "error: ...".
std::string VerdictLine(const SolveReport& report);

/// Exit code of `quorvel --solve`: 0 win, 3 no win, 4 unknown, 1 error.
int VerdictExitCode(Verdict verdict);

}  // namespace Quorvel
