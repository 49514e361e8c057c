// The screens' pictures painted from their shapes: every icon and full-color picture at once, each
// pixel from its own distance against a block of pixels at a time (the way the screens paint them).

#include <benchmark/benchmark.h>

#include "Scenes/UiIcons.h"

namespace {

using Quorvel::UiIcons;

void PaintAll(benchmark::State& state, UiIcons::Fill fill) {
    for (auto _ : state) {
        auto all = UiIcons::PaintAll(fill);
        benchmark::DoNotOptimize(all);
    }
}

void BM_PaintIconsEveryPixel(benchmark::State& state) { PaintAll(state, UiIcons::Fill::EveryPixel); }
void BM_PaintIconsBlocks(benchmark::State& state) { PaintAll(state, UiIcons::Fill::Blocks); }

}  // namespace

BENCHMARK(BM_PaintIconsEveryPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintIconsBlocks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
