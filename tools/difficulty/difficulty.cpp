// The difficulty table of the shipped levels: for every level, the share of matches not won among
// a number of plays (200 by default) by a random player, who at each decision picks one of the
// taps it may make at random: a front deck pig while a trace is free, or a pig waiting in a
// holding slot. The plays run the real game scene headless, one fresh scene per play, and tap
// through the pointer as a finger would; play k of level n uses a seed fixed by n and k, so the
// table is the same on every run and machine. Levels run in parallel worker processes.
//
// A match ends when it is won or lost, when no pig is left while blocks are, or, counted as not
// won, when no block has fallen for --stall seconds of play or after --limit seconds.
//
// Two columns come from the solver (quorvel --solve): the taps of the shortest win it finds within
// --solve-budget seconds, and the share of the first decisions of a match (the taps open at its
// start) from which it finds a win, each searched for up to --solve-budget seconds.
//
// usage: quorvel_difficulty [--plays N] [--seed S] [--jobs J] [--decision SECONDS]
//                           [--stall SECONDS] [--limit SECONDS] [--solve-budget SECONDS]
//                           [--data-dir DIR] [LEVEL_NUMBER ...]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Core/GameManager.h"
#include "Data/LevelData.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Solver.h"
#include "engine/AudioBackend.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"

#ifndef QUORVEL_ASSETS_DIR
#define QUORVEL_ASSETS_DIR "assets"
#endif

namespace {

using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;

constexpr float DT = 1.0f / 60.0f;

struct Options {
    int plays = 200;
    std::uint32_t seed = 1;
    int jobs = 0;
    float decision = 1.0f;  // seconds of play between two decisions
    float stall = 60.0f;    // seconds without a fallen block that end a match as not won
    float limit = 600.0f;   // seconds of play at most
    float solveBudget = 5.0f;  // seconds of each solver search
    std::string dataDir = QUORVEL_ASSETS_DIR;
    std::vector<int> levels;  // 1-based catalogue places; empty: all
};

/// What one level's plays gave.
struct LevelResult {
    int plays = 0;
    int won = 0;
    int noFreeSlot = 0;  // lost: a pig came back to no free holding slot
    int collision = 0;   // lost: two pigs on one holding slot
    int stuck = 0;       // no pig left, no block falling, or out of time
    int missedTaps = 0;  // taps whose ray met something in front of the pig aimed at
    double seconds = 0;  // game seconds summed over the plays
};

std::uint32_t SeedFor(std::uint32_t base, int level, int play) {
    // A fixed mix of the three numbers (splitmix-like), so neighbouring plays get unrelated seeds.
    std::uint64_t x = (static_cast<std::uint64_t>(base) << 40) ^ (static_cast<std::uint64_t>(level) << 20) ^
                      static_cast<std::uint64_t>(play);
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(x ^ (x >> 31));
}

/// Presses and releases the pointer over the pig's collider middle; false when it is off screen.
bool TapPig(Engine::World& world, const PigController& pig) {
    const Engine::Camera* camera = Engine::Camera::Main();
    const auto* collider = pig.GetNode()->GetComponentInChildren<Engine::Collider>();
    if (!camera || !collider) return false;
    const Engine::Vector3 p = camera->WorldToScreenPoint(collider->GetWorldVolume().center);
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > world.ScreenWidth() || p.y > world.ScreenHeight())
        return false;
    world.QueuePointerDown({p.x, p.y});
    world.QueuePointerUp({p.x, p.y});
    return true;
}

/// The taps the player may make now.
std::vector<PigController*> PossibleTaps(const GameManager& gm) {
    std::vector<PigController*> taps;
    if (gm.availableTraces > 0)
        for (const auto& column : gm.deckColumns)
            if (!column.empty() && column.front() && column.front()->state == PigState::Deck)
                taps.push_back(column.front().Get());
    for (const auto& pig : gm.holdingPigs)
        if (pig && pig->state == PigState::Holding &&
            std::find(taps.begin(), taps.end(), pig.Get()) == taps.end())
            taps.push_back(pig.Get());
    return taps;
}

enum class Outcome { Won, NoFreeSlot, Collision, Stuck };

Outcome PlayOnce(const Options& options, const std::string& levelName, std::uint32_t seed,
                 LevelResult& result) {
    Engine::Prefs::Install(Engine::PrefsStore());
    Engine::Prefs::SetString("CurrentLevelName", levelName);
    Engine::Random::InitState(seed);
    std::mt19937 player(seed);

    Engine::World world;
    world.SetScreenSize(540, 960);
    GameManager* gm = Quorvel::BuildGameScene(world);
    world.Step(DT);  // start-up: the catalogue and the stored level

    double clock = 0.0;
    double nextDecision = options.decision;
    double lastFall = 0.0;
    std::size_t blocksLeft = gm->activeBlocks.size();
    Engine::Handle<PigController> aimed;
    Outcome outcome = Outcome::Stuck;
    for (;;) {
        if (gm->isGameOver) {
            outcome = gm->activeBlocks.empty()                               ? Outcome::Won
                      : gm->lossReason == Quorvel::LossReason::SlotCollision ? Outcome::Collision
                                                                             : Outcome::NoFreeSlot;
            break;
        }
        if (clock >= nextDecision) {
            nextDecision = clock + options.decision;
            const std::vector<PigController*> taps = PossibleTaps(*gm);
            if (!taps.empty()) {
                PigController* pig =
                    taps[std::uniform_int_distribution<std::size_t>(0, taps.size() - 1)(player)];
                if (TapPig(world, *pig)) aimed = pig;
            }
        }
        const PigState before = aimed ? aimed->state : PigState::Deck;
        world.Step(DT);
        clock += DT;
        if (aimed) {
            // The tap acts in the frame it lands: the pig aimed at must be the one that left.
            if (aimed->state == before && (before == PigState::Deck || before == PigState::Holding)) {
                ++result.missedTaps;
            }
            aimed = nullptr;
        }
        std::erase_if(gm->activeBlocks, [](const auto& block) { return !block; });
        if (gm->activeBlocks.size() != blocksLeft) {
            blocksLeft = gm->activeBlocks.size();
            lastFall = clock;
        }
        if (gm->isGameOver) continue;
        // Nothing left to shoot with, and no bullet on its way to a block.
        if (world.FindObjectsOfType<PigController>().empty() &&
            world.FindObjectsOfType<Quorvel::BulletController>().empty())
            break;
        if (clock - lastFall > options.stall || clock > options.limit) break;
    }
    result.seconds += clock;
    return outcome;
}

LevelResult PlayLevel(const Options& options, int number, const std::string& name) {
    LevelResult result;
    for (int play = 0; play < options.plays; ++play) {
        const Outcome outcome = PlayOnce(options, name, SeedFor(options.seed, number, play), result);
        ++result.plays;
        result.won += outcome == Outcome::Won;
        result.noFreeSlot += outcome == Outcome::NoFreeSlot;
        result.collision += outcome == Outcome::Collision;
        result.stuck += outcome == Outcome::Stuck;
    }
    return result;
}

bool ParseNumber(std::string_view text, float& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out > 0.0f;
}

bool ParseInt(std::string_view text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

int Usage(const char* why) {
    std::fprintf(
        stderr,
        "quorvel_difficulty: %s\nusage: quorvel_difficulty [--plays N] [--seed S] [--jobs J] "
        "[--decision SECONDS] [--stall SECONDS] [--limit SECONDS] [--solve-budget SECONDS] [--data-dir DIR] "
        "[LEVEL_NUMBER ...]\n",
        why);
    return 2;
}

/// The catalogue's level names in order, as the game sorts them.
std::vector<std::string> CatalogueNames() {
    Engine::Prefs::Install(Engine::PrefsStore());
    Engine::World world;
    GameManager* gm = Quorvel::BuildGameScene(world);
    world.Step(DT);
    std::vector<std::string> names;
    for (const auto& level : gm->levels) names.push_back(level.levelName);
    return names;
}

/// Each level file's own title (its text's "levelName"), by the catalogue name (its file name).
std::map<std::string, std::string> LevelTitles() {
    std::map<std::string, std::string> titles;
    std::vector<Engine::UnreadableFile> unreadable;
    for (const Engine::TextAsset& asset : Engine::Resources::LoadAllText("Levels", ".json", unreadable))
        if (const std::unique_ptr<Quorvel::LevelData> level = Quorvel::LevelData::CreateFromJson(asset.text))
            titles.emplace(asset.name, level->levelName);
    return titles;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--plays" && hasValue) {
            if (!ParseInt(argv[++i], number) || number < 1 || number > 100000)
                return Usage("--plays needs 1 to 100000");
            options.plays = static_cast<int>(number);
        } else if (arg == "--seed" && hasValue) {
            if (!ParseInt(argv[++i], number) || number < 0 || number > 0xFFFFFFFFl)
                return Usage("--seed needs a number");
            options.seed = static_cast<std::uint32_t>(number);
        } else if (arg == "--jobs" && hasValue) {
            if (!ParseInt(argv[++i], number) || number < 1 || number > 256)
                return Usage("--jobs needs 1 to 256");
            options.jobs = static_cast<int>(number);
        } else if ((arg == "--decision" || arg == "--stall" || arg == "--limit" || arg == "--solve-budget") &&
                   hasValue) {
            float value = 0.0f;
            if (!ParseNumber(argv[++i], value)) return Usage("a time needs a positive number of seconds");
            (arg == "--decision" ? options.decision
             : arg == "--stall"  ? options.stall
             : arg == "--limit"  ? options.limit
                                 : options.solveBudget) = value;
        } else if (arg == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (ParseInt(arg, number) && number >= 1 && number <= 100000) {
            options.levels.push_back(static_cast<int>(number));
        } else {
            return Usage(("unknown argument " + std::string(arg)).c_str());
        }
    }
    if (options.jobs <= 0) options.jobs = std::max(1u, std::thread::hardware_concurrency());

    Engine::Log::SetConsoleEnabled(false);
    Engine::Resources::SetDataFolder(options.dataDir);
    Engine::AudioBackend::Install(std::make_unique<Engine::SilentAudioBackend>());
    const std::vector<std::string> names = CatalogueNames();
    if (names.empty()) {
        std::fprintf(stderr, "quorvel_difficulty: no levels in %s\n", options.dataDir.c_str());
        return 1;
    }
    if (options.levels.empty())
        for (int n = 1; n <= static_cast<int>(names.size()); ++n) options.levels.push_back(n);
    for (int n : options.levels)
        if (n > static_cast<int>(names.size()))
            return Usage(("there is no level " + std::to_string(n)).c_str());

    // One worker process per level (the game's single instances are per process), at most
    // --jobs at a time; each sends its result back through a pipe.
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::size_t slot = 0;
    };
    std::vector<LevelResult> results(options.levels.size());
    std::vector<bool> done(options.levels.size(), false);
    std::vector<Worker> running;
    std::size_t next = 0;
    bool failed = false;
    while (next < options.levels.size() || !running.empty()) {
        while (next < options.levels.size() && static_cast<int>(running.size()) < options.jobs) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("pipe");
                return 1;
            }
            const std::size_t slot = next++;
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("fork");
                return 1;
            }
            if (pid == 0) {
                ::close(fds[0]);
                const int number = options.levels[slot];
                const LevelResult result =
                    PlayLevel(options, number, names[static_cast<std::size_t>(number - 1)]);
                _exit(WriteAll(fds[1], &result, sizeof result) ? 0 : 1);
            }
            ::close(fds[1]);
            running.push_back({pid, fds[0], slot});
        }
        // Collect the oldest worker first; the others keep running meanwhile.
        Worker worker = running.front();
        running.erase(running.begin());
        LevelResult result;
        const bool read = ReadAll(worker.fd, &result, sizeof result);
        ::close(worker.fd);
        int status = 0;
        ::waitpid(worker.pid, &status, 0);
        if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "quorvel_difficulty: the worker for level %d failed\n",
                         options.levels[worker.slot]);
            failed = true;
            continue;
        }
        results[worker.slot] = result;
        done[worker.slot] = true;
    }

    // The solver's columns, level by level (each search runs its own processes).
    struct SolverResult {
        int shortest = 0;     // taps of the shortest win found; 0 none
        int firstWins = 0;    // first decisions from which a win was found
        int firstMoves = 0;   // first decisions open
    };
    std::vector<SolverResult> solved(options.levels.size());
    for (std::size_t i = 0; i < options.levels.size(); ++i) {
        if (!done[i]) continue;
        Quorvel::SolveOptions solve;
        solve.level = names[static_cast<std::size_t>(options.levels[i] - 1)];
        solve.budget = options.solveBudget;
        solve.jobs = options.jobs;
        solve.seed = options.seed;
        solve.shortest = true;
        const Quorvel::SolveReport best = Quorvel::Solve(solve);
        solved[i].shortest = best.verdict == Quorvel::Verdict::Win ? best.taps : 0;
        solved[i].firstMoves = best.firstMoves;
        solve.shortest = false;
        for (int k = 0; k < best.firstMoves; ++k) {
            solve.firstMove = k;
            solved[i].firstWins += Quorvel::Solve(solve).verdict == Quorvel::Verdict::Win ? 1 : 0;
        }
    }

    std::printf("Random player: %d plays per level, a random possible tap every %g s of play, seed %u\n",
                options.plays, static_cast<double>(options.decision), options.seed);
    std::printf("Solver: the shortest win found in %g s, and the first decisions from which a win is found "
                "in %g s each\n\n",
                static_cast<double>(options.solveBudget), static_cast<double>(options.solveBudget));
    const std::map<std::string, std::string> titles = LevelTitles();
    std::printf("| level | picture | not won | no free slot | two pigs on a slot | stuck | mean play | shortest win "
                "| first decisions winnable |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
    int missed = 0;
    for (std::size_t i = 0; i < options.levels.size(); ++i) {
        if (!done[i]) continue;
        const LevelResult& r = results[i];
        const int n = options.levels[i];
        const std::string& name = names[static_cast<std::size_t>(n - 1)];
        const auto title = titles.find(name);
        const std::string shown =
            title == titles.end() || title->second.empty() ? name : name + " " + title->second;
        const SolverResult& v = solved[i];
        const std::string shortest = v.shortest > 0 ? std::to_string(v.shortest) + " taps" : "none found";
        char share[32] = "-";
        if (v.firstMoves > 0)
            std::snprintf(share, sizeof share, "%d of %d", v.firstWins, v.firstMoves);
        std::printf("| %d | %s | %.1f %% | %d | %d | %d | %.0f s | %s | %s |\n", n, shown.c_str(),
                    100.0 * (r.plays - r.won) / r.plays, r.noFreeSlot, r.collision, r.stuck,
                    r.seconds / r.plays, shortest.c_str(), share);
        missed += r.missedTaps;
    }
    // The shape of the curve over the levels that ran, in catalogue order.
    std::vector<double> shares;
    for (std::size_t i = 0; i < options.levels.size(); ++i)
        if (done[i]) shares.push_back(100.0 * (results[i].plays - results[i].won) / results[i].plays);
    if (shares.size() >= 2) {
        double largestDrop = 0.0;
        for (std::size_t i = 1; i < shares.size(); ++i)
            largestDrop = std::max(largestDrop, shares[i - 1] - shares[i]);
        const std::size_t head = std::min<std::size_t>(3, shares.size());
        const std::size_t tail = std::min<std::size_t>(5, shares.size());
        std::printf(
            "\nFirst %zu levels at most %.1f %% not won; last %zu at least %.1f %%; largest drop from one "
            "level "
            "to the next %.1f points\n",
            head, *std::max_element(shares.begin(), shares.begin() + static_cast<long>(head)), tail,
            *std::min_element(shares.end() - static_cast<long>(tail), shares.end()), largestDrop);
    }
    if (missed > 0)
        std::printf("\n%d taps met something in front of the pig aimed at (a pig flying past)\n", missed);
    return failed ? 1 : 0;
}
