// A whole match, headless, on a stress level: a 40 x 40 picture in four colors (one quadrant
// each) and 10 deck columns of 16 pigs whose ammo matches the blocks color by color. The level is
// written into a temporary data folder and played in the real game scene; a player loop taps
// front deck pigs (and parked pigs) through the pointer, as a finger would, whenever the belt has
// room. Prints the median, 99th percentile and worst cost of one frame (World::Step), the median
// and 99th percentile of the frames with a tap and of the others apart, the cost of
// GameManager::LoadLevel for that level, the heap allocations made inside frames (a counting
// operator new: a steady frame, one that builds, re-parents, shows, hides and destroys nothing and
// starts no routine, makes none; the others are counted apart) and the peak resident memory.
//
// usage: bench_match [--frames N] [--loads N]
//   --frames N  frames of the match (default: until it ends, at most 20000); 0 skips the match
//   --loads N   timed LoadLevel calls (default 9)

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "engine/AudioBackend.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"

// Every heap allocation of the process goes through these, counted.
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;

constexpr int SIDE = 40;
constexpr int COLORS = 4;
constexpr int COLUMNS = 10;
constexpr int PIGS_PER_COLUMN = 16;
constexpr float DT = 1.0f / 60.0f;

// Quadrant colors; pigs of each color share its 400 blocks evenly, dealt so that every column
// mixes all four colors.
std::string StressLevelJson() {
    std::string blocks;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const int color = 1 + (x >= SIDE / 2 ? 1 : 0) + (y >= SIDE / 2 ? 2 : 0);
            if (!blocks.empty()) blocks += ",\n";
            blocks += "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"color\": \"" +
                      std::to_string(color) + "\"}";
        }
    const int pigs = COLUMNS * PIGS_PER_COLUMN;
    const int ammo = SIDE * SIDE / pigs;  // 10 shots each: 40 pigs of 10 per color of 400 blocks
    std::string deck;
    for (int c = 0; c < COLUMNS; ++c)
        for (int r = 0; r < PIGS_PER_COLUMN; ++r) {
            if (!deck.empty()) deck += ",\n";
            deck += "{\"slot\": " + std::to_string(c) + ", \"color\": \"" + std::to_string(1 + (c + r) % COLORS) +
                    "\", \"ammo\": " + std::to_string(ammo) + "}";
        }
    return "{\"level\": {\"levelName\": \"Stress\", \"gridWidth\": " + std::to_string(SIDE) +
           ", \"gridHeight\": " + std::to_string(SIDE) +
           ", \"palette\": [\"#FF66B3FF\", \"#3399FFFF\", \"#00FF00FF\", \"#FFEB04FF\"], \"blocks\": [" + blocks +
           "], \"pigs\": [" + deck +
           "], \"maxTraces\": 6, \"gridSize\": 0.6, \"blockScale\": 1.0, \"slotSpacing\": 1.4, "
           "\"beltCornerRadius\": 1.5, \"trayStackSpacing\": 0.15, \"deckColSpacing\": 1.4, "
           "\"deckRowSpacing\": 1.1, \"holdingCount\": 7, \"holdingSpacing\": 1.4}}\n";
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Taps a pig through the pointer path: press and release over its collider's middle.
bool TapPig(Engine::World& world, const PigController& pig) {
    const Engine::Camera* camera = Engine::Camera::Main();
    const auto* collider = pig.GetNode()->GetComponentInChildren<Engine::Collider>();
    if (!camera || !collider) return false;
    const Engine::Vector3 p = camera->WorldToScreenPoint(collider->GetWorldVolume().center);
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > world.ScreenWidth() || p.y > world.ScreenHeight()) return false;
    world.QueuePointerDown({p.x, p.y});
    world.QueuePointerUp({p.x, p.y});
    return true;
}

struct Player {
    int nextColumn = 0;
    double nextTapTime = 0.0;
    std::vector<Engine::Handle<PigController>> launched;  // pigs tapped so far (gone ones read as none)
};

// One decision of the player loop, before a frame: launch a pig when the belt has room. Whether it
// tapped.
bool PlayerMove(Engine::World& world, GameManager& gm, Player& player) {
    int& nextColumn = player.nextColumn;
    double& nextTapTime = player.nextTapTime;
    if (gm.isGameOver || world.Time().unscaledTime < nextTapTime) return false;
    int riding = 0;
    std::erase_if(player.launched, [](const Engine::Handle<PigController>& pig) { return !pig; });
    for (const auto& pig : player.launched)
        if (pig->state == PigState::Jumping || pig->state == PigState::OnBelt) ++riding;
    if (riding >= gm.maxTraces) return false;
    // Parked pigs first (they need no trace), then the next front pig that has a trace.
    for (const auto& pig : gm.holdingPigs)
        if (pig && pig->state == PigState::Holding && TapPig(world, *pig)) {
            player.launched.push_back(pig);
            nextTapTime = world.Time().unscaledTime + 0.55;
            return true;
        }
    if (gm.availableTraces <= 0) return false;
    for (int tries = 0; tries < static_cast<int>(gm.deckColumns.size()); ++tries) {
        const int column = nextColumn;
        nextColumn = (nextColumn + 1) % static_cast<int>(gm.deckColumns.size());
        const auto& pigs = gm.deckColumns[static_cast<std::size_t>(column)];
        if (!pigs.empty() && pigs.front() && TapPig(world, *pigs.front())) {
            player.launched.push_back(pigs.front());
            nextTapTime = world.Time().unscaledTime + 0.55;  // past the tray guard
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    long frameLimit = 20000;
    int loadCount = 9;
    bool fixedFrames = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frameLimit = std::atol(argv[++i]);
            fixedFrames = true;
        } else if (std::strcmp(argv[i], "--loads") == 0 && i + 1 < argc) {
            loadCount = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_match [--frames N] [--loads N]\n");
            return 2;
        }
    }

    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("quorvel_bench_match_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data / "Quorvel/Resources/Levels");
    std::ofstream(data / "Quorvel/Resources/Levels/Stress.json") << StressLevelJson();

    Engine::Log::SetConsoleEnabled(false);
    Engine::LogCapture log;
    Engine::Resources::SetDataFolder(data.string());
    Engine::Prefs::Install(Engine::PrefsStore());
    Engine::AudioBackend::Install(std::make_unique<Engine::SilentAudioBackend>());
    Engine::Random::InitState(7);

    int code = 0;
    {
        Engine::World world;
        world.SetScreenSize(540, 960);
        GameManager* gm = Quorvel::BuildGameScene(world);
        world.Step(DT);  // start-up builds the level once

        // LoadLevel of the stress level, each time from a fully built one (its teardown included).
        std::vector<double> loads;
        for (int i = 0; i < loadCount; ++i) {
            const auto start = Clock::now();
            gm->LoadLevel(0);
            loads.push_back(Ms(Clock::now() - start));
            world.Step(DT);
        }
        const std::size_t blocksAtStart = gm->activeBlocks.size();

        std::vector<double> frames, tapFrames, otherFrames;
        frames.reserve(static_cast<std::size_t>(frameLimit));
        otherFrames.reserve(static_cast<std::size_t>(frameLimit));
        tapFrames.reserve(static_cast<std::size_t>(frameLimit));
        std::vector<double> frameAllocations;
        frameAllocations.reserve(static_cast<std::size_t>(frameLimit));
        long steadyFrames = 0, steadyAllocating = 0, steadyMost = 0;
        Player player;
        long frame = 0;
        for (; frame < frameLimit; ++frame) {
            const bool tapped = PlayerMove(world, *gm, player);
            const long allocationsBefore = allocations.load(std::memory_order_relaxed);
            const std::uint64_t structureBefore = world.GetStructureVersion();
            const std::uint64_t routinesBefore = world.GetRoutineStartCount();
            const auto start = Clock::now();
            world.Step(DT);
            frames.push_back(Ms(Clock::now() - start));
            (tapped ? tapFrames : otherFrames).push_back(frames.back());
            const long made = allocations.load(std::memory_order_relaxed) - allocationsBefore;
            frameAllocations.push_back(static_cast<double>(made));
            if (world.GetStructureVersion() == structureBefore && world.GetRoutineStartCount() == routinesBefore) {
                ++steadyFrames;
                if (made > 0) ++steadyAllocating;
                steadyMost = std::max(steadyMost, made);
            }
            if (!fixedFrames && gm->isGameOver) break;
        }

        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("match on a %d x %d picture, %d pigs in %d columns: %ld frames (%.1f s of play)\n", SIDE, SIDE,
                    COLUMNS * PIGS_PER_COLUMN, COLUMNS, frame, frame * DT);
        std::printf("  outcome: %s, %zu of %zu blocks left\n",
                    gm->isGameOver ? (gm->activeBlocks.empty() ? "won" : "lost") : "still running",
                    gm->activeBlocks.size(), blocksAtStart);
        std::printf("  frame (World::Step): median %.4f ms, p99 %.4f ms, worst %.4f ms\n", Percentile(frames, 0.5),
                    Percentile(frames, 0.99), Percentile(frames, 1.0));
        // A tap's frame casts the tap ray, finds the press rectangles and starts a launch and a
        // glide of the column behind: apart, the two kinds show where the slow frames come from.
        std::printf("  frames with a tap (%zu): median %.4f ms, p99 %.4f ms; the others: median %.4f ms, p99 %.4f ms\n",
                    tapFrames.size(), Percentile(tapFrames, 0.5), Percentile(tapFrames, 0.99),
                    Percentile(otherFrames, 0.5), Percentile(otherFrames, 0.99));
        const auto quiet = std::count(frameAllocations.begin(), frameAllocations.end(), 0.0);
        std::printf("  heap allocations in a frame: median %.0f, p99 %.0f, most %.0f; %.1f%% of frames make none\n",
                    Percentile(frameAllocations, 0.5), Percentile(frameAllocations, 0.99),
                    Percentile(frameAllocations, 1.0),
                    frameAllocations.empty() ? 0.0 : 100.0 * static_cast<double>(quiet) / frameAllocations.size());
        std::printf("  steady frames (nothing built, re-parented, shown, hidden or destroyed, no routine started): %ld, "
                    "%ld of them allocate (most %ld)\n",
                    steadyFrames, steadyAllocating, steadyMost);
        std::printf("  GameManager::LoadLevel: median %.3f ms of %zu loads\n", Percentile(loads, 0.5), loads.size());
        std::printf("  peak memory (ru_maxrss): %ld KiB\n", usage.ru_maxrss);
        if (blocksAtStart != static_cast<std::size_t>(SIDE * SIDE)) {
            std::fprintf(stderr, "the stress level did not load (%zu blocks)\n", blocksAtStart);
            code = 1;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return code;
}
