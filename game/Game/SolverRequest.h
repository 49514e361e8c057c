#pragma once
// One question to the solver, asked off the UI thread: the program runs itself as a child process
// (`quorvel --solve FILE --budget S --out SCRIPT`, no shell, arguments as a list) on a level file
// and reads its verdict line when it ends. In the browser there is no child process to start.

#include <string>

namespace Quorvel {

class SolverRequest {
public:
    SolverRequest() = default;
    SolverRequest(const SolverRequest&) = delete;
    SolverRequest& operator=(const SolverRequest&) = delete;
    /// Cancels a search still running.
    ~SolverRequest();

    /// Writes levelJson as NAME.json into a folder of its own and starts the search with `budget`
    /// seconds; false with the reason when it cannot start.
    bool Start(const std::string& levelJson, const std::string& levelName, double budget, std::string& error);
    /// Reads what the search printed; true once it has ended (then Verdict() holds the answer).
    bool Poll();
    /// Blocks until the search has ended or `seconds` have passed, leaving its answer to Poll.
    void WaitUntilEnded(double seconds);
    /// Ends the search at once (its processes with it) and forgets it.
    void Cancel();
    /// Whether a search runs now.
    bool IsRunning() const { return pid > 0; }

    /// The answer in the editor's words: "Winnable: 14 taps", "Cannot be won", "Not proven in 5 s".
    const std::string& Verdict() const { return verdict; }
    /// The winning script when the level is winnable, else empty.
    const std::string& Solution() const { return solution; }

    /// The editor's words for a verdict line of `quorvel --solve`.
    static std::string Describe(const std::string& verdictLine, double budget);

private:
    void Finish(int status);
    void RemoveFolder();

    int pid = -1;
    int out = -1;  // the child's standard output
    std::string folder;
    std::string printed;
    std::string verdict;
    std::string solution;
    double budget = 0.0;
};

}  // namespace Quorvel
