// The editor stage's two costly reactions to a slider: one painting of the block grid after a
// picture (BlockColorizer::ApplyColors on the editor's largest grid, 20 x 20, with 32 colors over a
// 64 x 64 picture of many colors), and one re-layout of the grid from 1 x 1 to 20 x 20
// (BlockContainerEdit::UpdateLayout cloning 399 blocks, with the colorizer off and on; the way back
// to 1 x 1 and the destruction of the surplus run outside the timing). Both should stay well inside
// a frame: the painting at most 1 ms, the layout at most 2 ms.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/BlockController.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/World.h"

namespace {

constexpr int GRID = 20;
constexpr int PICTURE = 64;
constexpr float DT = 1.0f / 60.0f;

// A block container as the editor scene builds it: sliders with labels, a block template with a
// BlockController, a rounded cube renderer, a collider and a color label, and the colorizer.
struct Stage {
    Engine::World world;
    std::unique_ptr<Engine::Node> blockTemplate;
    Quorvel::BlockContainerEdit* edit = nullptr;
    Quorvel::BlockColorizer* colorizer = nullptr;
    Engine::Slider* rows = nullptr;
    Engine::Slider* cols = nullptr;

    explicit Stage(int startRows, int startCols) {
        Engine::Log::SetConsoleEnabled(false);
        blockTemplate = Engine::World::CreateTemplate("Block");
        blockTemplate->AddComponent<Quorvel::BlockController>();
        blockTemplate->AddComponent<Engine::MeshRenderer>(Engine::Mesh::RoundedCube(0.1f));
        blockTemplate->AddComponent<Engine::BoxCollider>();
        Engine::World::CreateTemplateChild(*blockTemplate, "Label")->AddComponent<Engine::TextLabel>();

        Engine::Node* panel = world.CreateNode("SpawnPanel");
        auto slider = [&](const char* name, float value) {
            auto* s = world.CreateNode(name, panel)->AddComponent<Engine::Slider>();
            s->SetMaxValue(100.0f);
            s->SetValue(value);
            return s;
        };
        rows = slider("Rows", static_cast<float>(startRows));
        cols = slider("Cols", static_cast<float>(startCols));
        Engine::Slider* size = slider("Size", 1.0f);

        Engine::Node* container = world.CreateNode("BlockContainer");
        edit = container->AddComponent<Quorvel::BlockContainerEdit>();
        edit->rowsSlider = rows;
        edit->colsSlider = cols;
        edit->sizeSlider = size;
        edit->rowsText = world.CreateNode("RowsText", panel)->AddComponent<Engine::Text>();
        edit->colsText = world.CreateNode("ColsText", panel)->AddComponent<Engine::Text>();
        edit->sizeText = world.CreateNode("SizeText", panel)->AddComponent<Engine::Text>();
        edit->blockTemplate = blockTemplate.get();
        edit->rowsMax = GRID;
        edit->colsMax = GRID;
        colorizer = container->AddComponent<Quorvel::BlockColorizer>();
        world.Step(DT);
    }
};

std::shared_ptr<Engine::Texture2D> ManyColorPicture() {
    auto picture = Engine::Texture2D::Create("Many", PICTURE, PICTURE);
    for (int y = 0; y < PICTURE; ++y)
        for (int x = 0; x < PICTURE; ++x) {
            const float fx = static_cast<float>(x) / (PICTURE - 1);
            const float fy = static_cast<float>(y) / (PICTURE - 1);
            picture->SetPixel(x, y, {fx, fy, static_cast<float>((x * 7 + y * 13) % 17) / 16.0f, 1.0f});
        }
    return picture;
}

void BM_ApplyColors20x20With32Colors(benchmark::State& state) {
    Stage stage(GRID, GRID);
    stage.colorizer->sourceImage = ManyColorPicture();
    stage.colorizer->maxColors = 32;
    stage.colorizer->canColorize = true;
    stage.colorizer->colorSeed = 1234;
    for (auto _ : state) {
        stage.colorizer->ApplyColors();
        benchmark::ClobberMemory();
    }
    state.counters["blocks"] = static_cast<double>(stage.edit->spawnedBlocks.size());
}
BENCHMARK(BM_ApplyColors20x20With32Colors)->Unit(benchmark::kMicrosecond);

// Argument: 0 with the colorizer switched off (the layout alone), 1 with it on, as the author
// sees it (the layout then repaints the grid).
void BM_UpdateLayout1x1To20x20(benchmark::State& state) {
    Stage stage(1, 1);
    if (state.range(0) != 0) {
        stage.colorizer->sourceImage = ManyColorPicture();
        stage.colorizer->maxColors = 32;
        stage.colorizer->canColorize = true;
        stage.colorizer->colorSeed = 1234;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Back to one block, its 399 siblings destroyed, outside the timing.
        stage.rows->SetValueWithoutNotify(1.0f);
        stage.cols->SetValueWithoutNotify(1.0f);
        stage.edit->UpdateLayout();
        stage.world.FlushDestroyed();
        stage.rows->SetValueWithoutNotify(static_cast<float>(GRID));
        stage.cols->SetValueWithoutNotify(static_cast<float>(GRID));
        state.ResumeTiming();

        stage.edit->UpdateLayout();
        benchmark::DoNotOptimize(stage.edit->spawnedBlocks.size());
    }
    state.counters["blocks"] = static_cast<double>(stage.edit->spawnedBlocks.size());
}
BENCHMARK(BM_UpdateLayout1x1To20x20)->ArgName("colorizer")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
