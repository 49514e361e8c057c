// Physics queries against a 40 x 40 grid of box colliders while a few of them move every
// iteration, as blocks do while they pop: the cost of a query includes bringing the moved
// colliders up to date.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace {

constexpr int GRID_SIDE = 40;
constexpr float SPACING = 1.2f;

struct Grid {
    Engine::World world;
    std::vector<Engine::Node*> boxes;
    std::vector<Engine::Vector3> homes;

    Grid() {
        for (int z = 0; z < GRID_SIDE; ++z)
            for (int x = 0; x < GRID_SIDE; ++x) {
                Engine::Node* node = world.CreateNode("block" + std::to_string(boxes.size()));
                Engine::Vector3 home{x * SPACING, 0.0f, z * SPACING};
                node->SetPosition(home);
                node->AddComponent<Engine::BoxCollider>();
                boxes.push_back(node);
                homes.push_back(home);
            }
        Engine::RaycastHit hit;
        Engine::Physics::Raycast(Engine::Ray{{0, 10, 0}, {0, -1, 0}}, hit);  // first sync outside the timing
    }

    // Bobs `count` boxes up or down, a different few each call, as popping blocks do.
    void MoveSome(int count, std::uint64_t iteration) {
        for (int i = 0; i < count; ++i) {
            const std::size_t index = (iteration * 97 + static_cast<std::uint64_t>(i) * 131) % boxes.size();
            const float lift = 0.3f * std::sin(static_cast<float>(iteration) * 0.1f + static_cast<float>(i));
            boxes[index]->SetPosition(homes[index] + Engine::Vector3{0, lift, 0});
        }
    }

    Engine::Vector3 CellCentre(std::mt19937& rng) const {
        std::uniform_int_distribution<std::size_t> pick(0, homes.size() - 1);
        return homes[pick(rng)];
    }
};

// Arguments: moving boxes per iteration, and 0 for a ray straight down onto a random cell or 1 for a
// long slanted ray from a camera-like point beyond the grid's corner.
void BM_RaycastGrid(benchmark::State& state) {
    Grid grid;
    const int moving = static_cast<int>(state.range(0));
    const bool slanted = state.range(1) != 0;
    std::mt19937 rng(1234);
    std::uint64_t iteration = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        grid.MoveSome(moving, ++iteration);
        const Engine::Vector3 target = grid.CellCentre(rng);
        const Engine::Vector3 origin =
            slanted ? Engine::Vector3{-10, 25, -10} : target + Engine::Vector3{0, 20, 0};
        Engine::RaycastHit hit;
        hits += Engine::Physics::Raycast(Engine::Ray{origin, target - origin}, hit, 1000.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastGrid)
    ->ArgNames({"moving", "slanted"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({0, 0})
    ->Args({0, 1});

// A pig's line of fire: a 0.4 sphere swept 20 units along a row of the grid from beside it, from
// either end and up to half a cell off the row's middle, so that it also brushes the rows beside.
// Arguments: moving boxes per iteration, and 1 to clear the ends of the rows as a match does: on
// one row in three the first 8 boxes from each end are gone (the cast travels ~10 units to its
// hit), on another the first 16 (within reach are only the boxes it brushes on the rows beside),
// the third is whole.
void BM_SphereCastGrid(benchmark::State& state) {
    Grid grid;
    const int moving = static_cast<int>(state.range(0));
    if (state.range(1) != 0)
        for (int z = 0; z < GRID_SIDE; ++z) {
            const int cleared = (z % 3) * 8;
            for (int x = 0; x < GRID_SIDE; ++x)
                if (x < cleared || x >= GRID_SIDE - cleared)
                    grid.boxes[static_cast<std::size_t>(z * GRID_SIDE + x)]
                        ->GetComponent<Engine::BoxCollider>()
                        ->SetEnabled(false);
        }
    Engine::RaycastHit hit;
    Engine::Physics::SphereCast({0, 10, 0}, 0.4f, Engine::Vector3::Down(), hit, 20.0f);  // sync untimed
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> row(0, GRID_SIDE - 1);
    std::uniform_real_distribution<float> offRow(-0.5f * SPACING, 0.5f * SPACING);
    std::uint64_t iteration = 0;
    std::int64_t hits = 0;
    const float farSide = (GRID_SIDE - 1) * SPACING + 2.0f;
    for (auto _ : state) {
        grid.MoveSome(moving, ++iteration);
        const bool fromLeft = (iteration & 1) != 0;
        const Engine::Vector3 origin{fromLeft ? -2.0f : farSide, 0.0f,
                                     static_cast<float>(row(rng)) * SPACING + offRow(rng)};
        hits += Engine::Physics::SphereCast(
                    origin, 0.4f, fromLeft ? Engine::Vector3::Right() : Engine::Vector3::Left(), hit, 20.0f)
                    ? 1
                    : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SphereCastGrid)
    ->ArgNames({"moving", "cleared"})
    ->Args({10, 0})
    ->Args({0, 0})
    ->Args({10, 1})
    ->Args({0, 1});

}  // namespace

BENCHMARK_MAIN();
