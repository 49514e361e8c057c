// The largest level the level reader accepts, played headless in the real game scene: a full grid of
// blocks and a deep deck, either spread as usual ("gridSize" 0.6, "deckRowSpacing" 1.1) or, as a
// level without those keys reads, coincident (both 0: every block on one point, every pig of a
// column on one point). Measures GameManager::LoadLevel, the frame of the first tap on a front deck
// pig after it (the frame that tears the old level down and brings every new collider into the
// physics world), and frames of play with a player tapping front pigs whenever the belt has room.
//
// Arguments of each case: grid side (blocks per row and per column), coincident (0 or 1), deck
// columns, pigs per column.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Core/GameManager.h"
#include "Data/LevelData.h"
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

namespace {

using Clock = std::chrono::steady_clock;
using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;

constexpr float DT = 1.0f / 60.0f;

struct Shape {
    int side = 0;
    bool coincident = false;
    int columns = 0;
    int pigsPerColumn = 0;
};

Shape ShapeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), state.range(1) != 0, static_cast<int>(state.range(2)),
            static_cast<int>(state.range(3))};
}

// Four color quadrants; pigs cycle through the colors with enough ammo to matter.
std::string LevelJson(const Shape& shape) {
    std::string text =
        "{\"level\": {\"levelName\": \"Large\", \"gridWidth\": " + std::to_string(shape.side) +
        ", \"gridHeight\": " + std::to_string(shape.side) +
        ", \"palette\": [\"#FF66B3FF\", \"#3399FFFF\", \"#00FF00FF\", \"#FFEB04FF\"], \"blocks\": [";
    text.reserve(static_cast<std::size_t>(shape.side) * shape.side * 32 +
                 static_cast<std::size_t>(shape.columns) * shape.pigsPerColumn * 40 + 1024);
    bool first = true;
    for (int y = 0; y < shape.side; ++y)
        for (int x = 0; x < shape.side; ++x) {
            const int color = 1 + (x >= shape.side / 2 ? 1 : 0) + (y >= shape.side / 2 ? 2 : 0);
            if (!first) text += ',';
            first = false;
            text += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"color\":\"" +
                    std::to_string(color) + "\"}";
        }
    text += "], \"pigs\": [";
    first = true;
    for (int c = 0; c < shape.columns; ++c)
        for (int r = 0; r < shape.pigsPerColumn; ++r) {
            if (!first) text += ',';
            first = false;
            text += "{\"slot\":" + std::to_string(c) + ",\"color\":\"" + std::to_string(1 + (c + r) % 4) +
                    "\",\"ammo\":20}";
        }
    text += "], \"maxTraces\": 5, \"holdingCount\": 5";
    // Leaving the spacing keys out is what makes a level coincident.
    if (!shape.coincident)
        text +=
            ", \"gridSize\": 0.6, \"blockScale\": 1.0, \"slotSpacing\": 1.4, \"beltCornerRadius\": 1.5, "
            "\"trayStackSpacing\": 0.15, \"deckColSpacing\": 1.4, \"deckRowSpacing\": 1.1, "
            "\"holdingSpacing\": 1.4";
    return text + "}}\n";
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The game scene on one large level, loaded once by its start-up frame.
class LargeLevel {
public:
    explicit LargeLevel(const Shape& shape)
        : data(std::filesystem::temp_directory_path() /
               ("quorvel_bench_large_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(data / "Quorvel/Resources/Levels");
        std::ofstream(data / "Quorvel/Resources/Levels/Large.json") << LevelJson(shape);
        Engine::Log::SetConsoleEnabled(false);
        Engine::Resources::SetDataFolder(data.string());
        Engine::Prefs::Install(Engine::PrefsStore());
        Engine::AudioBackend::Install(std::make_unique<Engine::SilentAudioBackend>());
        Engine::Random::InitState(7);
        world = std::make_unique<Engine::World>();
        world->SetScreenSize(540, 960);
        gm = Quorvel::BuildGameScene(*world);
        world->Step(DT);
    }
    ~LargeLevel() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    std::size_t BlockCount() const { return gm->activeBlocks.size(); }

    // Press and release over the front pig of the next column that has one, as a finger would.
    bool TapFrontPig() {
        const auto columns = static_cast<int>(gm->deckColumns.size());
        for (int tries = 0; tries < columns; ++tries) {
            const auto& pigs = gm->deckColumns[static_cast<std::size_t>(nextColumn)];
            nextColumn = (nextColumn + 1) % columns;
            if (!pigs.empty() && pigs.front() && Tap(*pigs.front())) return true;
        }
        return false;
    }

    // The player of a match: a front pig whenever a trace is free and the last tap is 0.55 s old.
    void PlayerMove() {
        if (gm->isGameOver || gm->availableTraces <= 0 || world->Time().unscaledTime < nextTapTime) return;
        if (TapFrontPig()) nextTapTime = world->Time().unscaledTime + 0.55;
    }

    std::unique_ptr<Engine::World> world;
    GameManager* gm = nullptr;
    Engine::LogCapture log;

private:
    bool Tap(const PigController& pig) {
        const Engine::Camera* camera = Engine::Camera::Main();
        const auto* collider = pig.GetNode()->GetComponentInChildren<Engine::Collider>();
        if (!camera || !collider) return false;
        const Engine::Vector3 p = camera->WorldToScreenPoint(collider->GetWorldVolume().center);
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > world->ScreenWidth() || p.y > world->ScreenHeight())
            return false;
        world->QueuePointerDown({p.x, p.y});
        world->QueuePointerUp({p.x, p.y});
        return true;
    }

    std::filesystem::path data;
    int nextColumn = 0;
    double nextTapTime = 0.0;
};

void BM_LoadLevelAndFirstTap(benchmark::State& state) {
    LargeLevel level(ShapeOf(state));
    double load = 0.0, tap = 0.0, worst = 0.0;
    bool tapped = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        level.gm->LoadLevel(0);
        const auto loaded = Clock::now();
        tapped = level.TapFrontPig() && tapped;
        level.world->Step(DT);
        const auto end = Clock::now();
        load += Ms(loaded - start);
        tap += Ms(end - loaded);
        worst = std::max(worst, Ms(end - start));
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["LoadLevel_ms"] = load / n;
    state.counters["first_tap_ms"] = tap / n;
    state.counters["worst_ms"] = worst;
    state.counters["blocks"] = static_cast<double>(level.BlockCount());
    if (!tapped) state.SkipWithError("a front pig was off screen: no tap");
}

void BM_PlayFrame(benchmark::State& state) {
    LargeLevel level(ShapeOf(state));
    level.gm->LoadLevel(0);
    level.TapFrontPig();
    level.world->Step(DT);
    double worst = 0.0;
    for (auto _ : state) {
        level.PlayerMove();
        level.log.Clear();  // the game logs every tap; keep the capture small
        const auto start = Clock::now();
        level.world->Step(DT);
        const double ms = Ms(Clock::now() - start);
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["blocks_left"] = static_cast<double>(level.BlockCount());
}

// The largest square grid the reader takes with the most pigs it takes, spread and coincident:
// the pigs in 10 columns, then all in one column.
void LargeLevelCases(benchmark::internal::Benchmark* b) {
    int side = 1;
    while (static_cast<long long>(side + 1) * (side + 1) <= Quorvel::LevelData::MAX_GRID_CELLS &&
           side + 1 <= Quorvel::LevelData::MAX_GRID_SIDE)
        ++side;
    const int pigs = Quorvel::LevelData::MAX_DECK_PIGS;
    b->ArgNames({"side", "coincident", "columns", "pigs"})
        ->Args({side, 0, 10, pigs / 10})
        ->Args({side, 1, 10, pigs / 10})
        ->Args({side, 0, 1, pigs})
        ->Args({side, 1, 1, pigs})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadLevelAndFirstTap)->Apply(LargeLevelCases)->Iterations(3);
BENCHMARK(BM_PlayFrame)->Apply(LargeLevelCases)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
