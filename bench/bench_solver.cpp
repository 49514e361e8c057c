// The solver on every shipped level: seconds to the verdict, decisions (branches simulated) per
// second, in all and per search process, states in the table, the largest resident set of one
// search process and the most processes alive at once. A last row keeps one process searching
// level 10 for the whole budget (on after its wins, for fewer taps): the steady rate of one core.
//
// usage: bench_solver [--jobs N] [--budget SECONDS] [--data-dir DIR] [LEVEL_FILE ...]
//        (level files are solved after the shipped levels)

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Solver.h"
#include "engine/Resources.h"

#ifndef QUORVEL_ASSETS_DIR
#define QUORVEL_ASSETS_DIR "assets"
#endif

namespace {

const char* VerdictName(Quorvel::Verdict verdict) {
    switch (verdict) {
        case Quorvel::Verdict::Win:
            return "win";
        case Quorvel::Verdict::NoWin:
            return "no win";
        case Quorvel::Verdict::Unknown:
            return "unknown";
        case Quorvel::Verdict::Error:
            break;
    }
    return "error";
}

void PrintRow(const std::string& name, int jobs, const Quorvel::SolveReport& r) {
    const double rate = r.seconds > 0 ? static_cast<double>(r.decisions) / r.seconds : 0.0;
    std::printf("| %s | %s | %d | %.2f | %llu | %.0f | %.0f | %llu | %.1f | %d |\n", name.c_str(),
                VerdictName(r.verdict), r.taps, r.seconds, static_cast<unsigned long long>(r.decisions), rate,
                rate / jobs, static_cast<unsigned long long>(r.states), r.peakRssKB / 1024.0,
                r.peakProcesses);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double budget = 30.0;
    std::string dataDir = QUORVEL_ASSETS_DIR;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--jobs" && i + 1 < argc) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--budget" && i + 1 < argc) {
            budget = std::max(0.1, std::atof(argv[++i]));
        } else if (arg == "--data-dir" && i + 1 < argc) {
            dataDir = argv[++i];
        } else {
            files.emplace_back(arg);
        }
    }
    Engine::Resources::SetDataFolder(dataDir);
    char scratch[] = "/tmp/bench-solver-XXXXXX";
    if (!::mkdtemp(scratch)) return 1;
    Engine::Resources::SetUserFolder(scratch);

    std::printf("Solver, %d search processes, budget %.0f s per level\n\n", jobs, budget);
    std::printf(
        "| level | verdict | taps | seconds | decisions | decisions/s | per process | states | "
        "peak RSS MB | processes |\n|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    double total = 0.0;
    std::vector<std::string> levels;
    for (int n = 1; n <= 20; ++n) levels.push_back("Level" + std::to_string(n));
    levels.insert(levels.end(), files.begin(), files.end());
    for (const std::string& level : levels) {
        Quorvel::SolveOptions options;
        options.level = level;
        options.budget = budget;
        options.jobs = jobs;
        const Quorvel::SolveReport report = Quorvel::Solve(options);
        if (report.verdict == Quorvel::Verdict::Error) {
            std::printf("| %s | error: %s |\n", level.c_str(), report.error.c_str());
            continue;
        }
        total += report.seconds;
        PrintRow(level, jobs, report);
    }
    std::printf("\nAll levels: %.1f s\n\n", total);

    Quorvel::SolveOptions steady;
    steady.level = "Level10";
    steady.budget = std::min(budget, 10.0);
    steady.jobs = 1;
    steady.shortest = true;
    const Quorvel::SolveReport report = Quorvel::Solve(steady);
    std::printf(
        "| level | verdict | taps | seconds | decisions | decisions/s | per process | states | "
        "peak RSS MB | processes |\n|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    PrintRow("Level10, 1 process, the whole budget", 1, report);
    std::string rm = std::string("rm -rf ") + scratch;
    return std::system(rm.c_str()) == 0 ? 0 : 1;
}
