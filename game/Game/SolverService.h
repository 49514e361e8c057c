#pragma once
// The one question to the solver the program has open, kept across scene changes: the editor asks
// (SOLVE, a save, PLAY), and the answer may come while the editor or its play-test shows.

#include <string>

namespace Quorvel::SolverService {

/// Seconds every question may take.
constexpr double BUDGET_SECONDS = 5.0;

/// Asks about a level (its JSON text, the name it plays under), ending a question still open;
/// false with the reason when the search cannot start.
bool Ask(const std::string& levelJson, const std::string& levelName, std::string& error);
/// Reads what the search printed; true in the one call in which its answer arrives.
bool Poll();
/// Blocks until the open question's search has ended (at most `seconds`); the next Poll reads it.
void WaitUntilEnded(double seconds);
/// Ends an open question at once.
void Cancel();
/// Whether a search runs now.
bool IsRunning();
/// The last answer ("Winnable: 14 taps", "Cannot be won", "Not proven in 5 s"), "" before any.
const std::string& LastVerdict();
/// The level of the last answer.
const std::string& LastLevel();
/// The winning script of the last answer, when winnable; else empty.
const std::string& LastSolution();

/// SHOW SOLUTION: the last solution is to be replayed from the next frame on.
void RequestReplay();
/// Takes a pending replay: true (once) with the script's lines after the main menu's play button.
bool TakeReplay(std::string& script);

}  // namespace Quorvel::SolverService
