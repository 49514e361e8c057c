/*
 * Runs the solver as a child process and turns its first output line into a verdict for the
 * editor. Start writes the level to a temporary folder and spawns the program with its standard
 * output on a pipe; Poll, called repeatedly, drains the pipe and hands over to Finish once the
 * child has ended. Finish and Cancel both reset pid and out and remove the folder, so a request
 * holds at most one child, one pipe end and one folder. In a browser build Start just fails with a
 * reason.
 */
#include "SolverRequest.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/Resources.h"

// Handed to posix_spawn so that the child gets this program's environment.
extern char** environ;

namespace Quorvel {

namespace fs = std::filesystem;

SolverRequest::~SolverRequest() { Cancel(); }

// Searching backwards from position 0 makes rfind a prefix test. For "win: 14 taps" the count
// starts at 5 and " taps" at 7, so two characters, "14", are kept.
std::string SolverRequest::Describe(const std::string& line, double seconds) {
    if (line.rfind("win: ", 0) == 0) {
        const std::size_t end = line.find(" taps");
        const std::string taps = line.substr(5, end == std::string::npos ? std::string::npos : end - 5);
        return "Winnable: " + taps + (taps == "1" ? " tap" : " taps");
    }
    if (line.rfind("no win:", 0) == 0) return "Cannot be won";
    char text[64];
    // Rounds to tenths, and %g drops a trailing zero: 4.96 reads "5 s", 2.34 reads "2.3 s".
    std::snprintf(text, sizeof text, "Not proven in %g s", std::round(seconds * 10.0) / 10.0);
    if (line.rfind("unknown:", 0) == 0 || line.empty()) return text;
    // Any other line is kept in brackets, so an unexpected message from the solver stays visible.
    return std::string(text) + " (" + line + ")";
}

#ifdef __EMSCRIPTEN__

bool SolverRequest::Start(const std::string&, const std::string&, double, std::string& error) {
    error = "The solver is not available in the browser";
    return false;
}
// pid stays -1 in this build, so there is never a search to wait for.
bool SolverRequest::Poll() { return true; }
void SolverRequest::Cancel() {}
void SolverRequest::WaitUntilEnded(double) {}
void SolverRequest::Finish(int) {}
void SolverRequest::RemoveFolder() {}

#else

bool SolverRequest::Start(const std::string& levelJson, const std::string& levelName, double seconds,
                          std::string& error) {
    // One search at a time: a running one is killed and its folder removed before the members are
    // reused.
    Cancel();
    verdict.clear();
    solution.clear();
    printed.clear();
    budget = seconds;
    // mkdtemp writes the folder's name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/quorvel-ask-XXXXXX";
    if (!::mkdtemp(pattern)) {
        error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    folder = pattern;
    // The level keeps its own name (the solver plays it as a catalogue level of that name) when
    // that name is a plain file name; a name the editor would refuse never becomes a path.
    std::string name = levelName;
    // "Level 12" passes, while "../x" fails on its first character and becomes "Level".
    const bool plain =
        !name.empty() && name.size() <= 64 && name[0] != '.' && name[0] != '-' &&
        std::all_of(name.begin(), name.end(), [](char c) {
            // The cast matters because isalnum is undefined for negative char values.
            return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-';
        });
    if (!plain) name = "Level";
    const std::string levelPath = (fs::path(folder) / (name + ".json")).string();
    // From here on, each failure must remove the folder before it returns.
    if (!Engine::WriteFileAtomic(levelPath, levelJson, error)) {
        RemoveFolder();
        return false;
    }
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec || self.empty()) {
        error = "cannot tell where the program is";
        RemoveFolder();
        return false;
    }
    char budgetText[32];
    std::snprintf(budgetText, sizeof budgetText, "%g", seconds);
    // hardware_concurrency may return 0 when unknown; raising it to 2 keeps the job count at 1 or
    // more. 4 cores give 3 jobs, 8 give the upper limit of 6.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // One core at least stays with the editor, so its frames keep their pace.
    const std::string jobs = std::to_string(std::min(cores - 1, 6u));
    std::vector<std::string> args = {self,       "--solve",  levelPath,
                                     "--budget", budgetText, "--jobs",
                                     jobs,       "--out",    (fs::path(folder) / "solution.txt").string()};
    if (!Engine::Resources::GetUserFolder().empty()) {
        args.push_back("--user-dir");
        args.push_back(Engine::Resources::GetUserFolder());
    }
    if (!Engine::Resources::GetDataFolder().empty()) {
        args.push_back("--data-dir");
        args.push_back(Engine::Resources::GetDataFolder());
    }
    // argv points into the strings of args, so args must not change or go away before the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on its standard output
    // does not carry the flag and stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        RemoveFolder();
        return false;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    // The write end is closed here right after the spawn; a copy left open would keep the pipe
    // from ever reporting its end, and Finish reads until then.
    const int failed = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        // posix_spawn returns the error number itself, so errno is not consulted.
        error = std::string("cannot start the solver: ") + std::strerror(failed);
        RemoveFolder();
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // Set only after everything worked, so a failed Start leaves IsRunning false. The read end is
    // non-blocking by now, which keeps Poll from stalling a frame.
    out = fds[0];
    pid = child;
    return true;
}

bool SolverRequest::Poll() {
    if (pid <= 0) return true;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out, buffer, sizeof buffer);
        if (n > 0) {
            // Output past the limit is still read but dropped, because a full pipe would block the
            // child and it could not end.
            if (printed.size() < 65536) printed.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        break;
    }
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == 0) return false;
    // If waitpid fails, -1 stands in for the status; it does not count as a normal exit, so the
    // verdict becomes "Not proven".
    Finish(got == pid ? status : -1);
    return true;
}

void SolverRequest::WaitUntilEnded(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid > 0 && std::chrono::steady_clock::now() < until) {
        // Zeroed because waitid also returns 0 when no child has ended yet; only si_pid tells the
        // two cases apart.
        siginfo_t info{};
        // WNOWAIT: the child stays to be reaped by Poll, which reads its answer.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SolverRequest::Finish(int status) {
    char buffer[4096];
    ssize_t n = 0;
    // Picks up what the child wrote between Poll's last read and its end, which may include the
    // verdict line.
    while (out >= 0 && (n = ::read(out, buffer, sizeof buffer)) > 0)
        if (printed.size() < 65536) printed.append(buffer, static_cast<std::size_t>(n));
    if (out >= 0) ::close(out);
    out = -1;
    pid = -1;
    const std::string line = printed.substr(0, printed.find('\n'));
    verdict = WIFEXITED(status) ? Describe(line, budget) : Describe("", budget);
    if (line.rfind("win: ", 0) == 0) {
        std::string why;
        // Must come before RemoveFolder, which deletes the script. If reading fails, the verdict
        // still says winnable but the solution is empty.
        if (!Engine::ReadFile((fs::path(folder) / "solution.txt").string(), solution, why)) solution.clear();
    }
    RemoveFolder();
}

void SolverRequest::Cancel() {
    // The test is vital: kill with -1 would signal every process this user may signal. The waitpid
    // after it reaps the child so that no zombie remains.
    if (pid > 0) {
        // The solver's own processes follow it when it ends.
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    if (out >= 0) ::close(out);
    out = -1;
    RemoveFolder();
}

// Clearing the name makes a second call harmless. The error_code form reports failures without
// throwing, which matters because the destructor gets here through Cancel.
void SolverRequest::RemoveFolder() {
    if (folder.empty()) return;
    std::error_code ec;
    fs::remove_all(folder, ec);
    folder.clear();
}

#endif

}  // namespace Quorvel
