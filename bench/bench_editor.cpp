// The editor stage's two costly reactions to a slider: one painting of the block grid after a
// picture (BlockColorizer::ApplyColors on the editor's largest grid, 20 x 20, with 32 colors over a
// 64 x 64 picture of many colors), and one re-layout of the grid from 1 x 1 to 20 x 20
// (BlockContainerEdit::UpdateLayout cloning 399 blocks, with the colorizer off and on; the way back
// to 1 x 1 and the destruction of the surplus run outside the timing). Both should stay well inside
// a frame: the painting at most 1 ms, the layout at most 2 ms.
//
// Painting by hand in the editor scene as the app builds it, on a 20 x 20 stage: a brush stroke
// across all 400 blocks through the pointer path (aim: at most 2 ms), a fill of 400 connected
// blocks (at most 1 ms), and a whole editor frame (no drawing: bench_render measures drawing) while
// a finger drags the brush over the stage (aim: 60 frames a second and more), and one where nothing
// happens on a full deck (with the heap allocations it makes). And the memory a
// 4096 x 4096 picture costs when loaded as it is and as the editor loads it (reduced on load).
// And the flat painter on the longest deck the level format allows (10,000 columns): a frame
// headless and drawn.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#ifdef QUORVEL_HAS_BACKEND
#include "GameWindow.h"
#endif
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/BlockController.h"
#include "Game/LevelEditorManager.h"
#include "Game/StagePainter.h"
#include "Scenes/EditorScene.h"
#include "UI/ColorPaletteManager.h"
#include "UI/PictureChooser.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {
// Heap allocations so far (a counting operator new, below): the quiet stage frame reports its own.
std::atomic<long> allocations{0};
}  // namespace

// Not inlined: GCC would otherwise see malloc's pointer reach operator delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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

// ---- painting by hand ------------------------------------------------------------------------------

// The editor scene at 540 x 960 with a 20 x 20 stage, every block one color, the camera settled.
struct EditorScene {
    Engine::World world;
    Quorvel::StagePainter* painter = nullptr;
    Quorvel::ColorPaletteManager* palette = nullptr;
    Quorvel::BlockContainerEdit* grid = nullptr;

    EditorScene() {
        Engine::Log::SetConsoleEnabled(false);
        Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
        Engine::Resources::SetUserFolder("");  // no draft is read or written
        Engine::Prefs::Install(Engine::PrefsStore());
        world.SetScreenSize(540, 960);
        world.RegisterScene("Editor", [](Engine::World& w) { Quorvel::BuildEditorScene(w); });
        world.LoadScene("Editor");
        world.Step(DT);
        grid = world.FindObjectOfType<Quorvel::BlockContainerEdit>();
        painter = world.FindObjectOfType<Quorvel::StagePainter>();
        palette = world.FindObjectOfType<Quorvel::ColorPaletteManager>(true);
        auto& ui = world.GetModule<Engine::UiModule>();
        ui.QueueSliderValue(grid->rowsSlider.Get(), static_cast<float>(GRID));
        ui.QueueSliderValue(grid->colsSlider.Get(), static_cast<float>(GRID));
        for (int i = 0; i < 240; ++i) world.Step(DT);
    }
    // The window pixels of every cell, row by row back and forth: one stroke over them all.
    std::vector<Engine::Vector2> Serpentine() const {
        std::vector<Engine::Vector2> path;
        const Engine::Camera* camera = Engine::Camera::Main();
        for (int r = 0; r < GRID; ++r)
            for (int i = 0; i < GRID; ++i) {
                const int c = r % 2 == 0 ? i : GRID - 1 - i;
                const Engine::Vector3 p = camera->WorldToScreenPoint(painter->CellTop(r, c));
                path.push_back({p.x, p.y});
            }
        return path;
    }
};

constexpr Engine::Color PAINT_A{0.9f, 0.3f, 0.4f, 1.0f};
constexpr Engine::Color PAINT_B{0.2f, 0.5f, 0.9f, 1.0f};

void BM_BrushStrokeAcross400Blocks(benchmark::State& state) {
    EditorScene scene;
    const std::vector<Engine::Vector2> path = scene.Serpentine();
    scene.painter->SelectTool(Quorvel::StagePainter::Tool::Brush);
    bool flip = false;
    int painted = 0;
    for (auto _ : state) {
        // Each stroke paints every block: the colors alternate from stroke to stroke.
        scene.palette->SelectColor((flip = !flip) ? PAINT_A : PAINT_B);
        scene.painter->BeginStroke(path.front());
        for (std::size_t i = 1; i < path.size(); ++i) scene.painter->ContinueStroke(path[i]);
        scene.painter->EndStroke();
        benchmark::ClobberMemory();
    }
    for (const auto& block : scene.grid->spawnedBlocks)
        if (block->GetComponent<Engine::MeshRenderer>()->GetColor() == (flip ? PAINT_A : PAINT_B)) ++painted;
    state.counters["blocks_painted"] = painted;
}
BENCHMARK(BM_BrushStrokeAcross400Blocks)->Unit(benchmark::kMicrosecond);

void BM_Fill400Blocks(benchmark::State& state) {
    EditorScene scene;
    bool flip = false;
    int painted = 0;
    for (auto _ : state) {
        painted = scene.painter->FillFrom(0, 0, (flip = !flip) ? PAINT_A : PAINT_B);
        benchmark::DoNotOptimize(painted);
    }
    state.counters["blocks_painted"] = painted;
}
BENCHMARK(BM_Fill400Blocks)->Unit(benchmark::kMicrosecond);

// A press held on the stage while the pointer goes along the serpentine, one point a frame; at
// its end the stroke goes round again in the other color.
struct SerpentineDrag {
    explicit SerpentineDrag(EditorScene& editor) : scene(editor), path(editor.Serpentine()) {
        scene.palette->SelectColor(PAINT_A);
        scene.world.QueuePointerMove(path.front());
        scene.world.QueuePointerDown(path.front());
        scene.world.Step(DT);
    }
    void Step() {
        if (next == path.size()) {
            next = 0;
            scene.palette->SelectColor((flip = !flip) ? PAINT_B : PAINT_A);
        }
        scene.world.QueuePointerMove(path[next++]);
        scene.world.Step(DT);
    }

    EditorScene& scene;
    const std::vector<Engine::Vector2> path;
    std::size_t next = 1;
    bool flip = false;
};

// One editor frame while the finger is down and moving over the stage, painting as it goes.
void BM_EditorFrameWhileDragging20x20(benchmark::State& state) {
    EditorScene scene;
    SerpentineDrag drag(scene);
    for (auto _ : state) drag.Step();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["stroking"] = scene.painter->IsStroking() ? 1 : 0;
}
BENCHMARK(BM_EditorFrameWhileDragging20x20)->Unit(benchmark::kMicrosecond);

// An editor frame where nothing happens, on a stage with its deck full (every column at its most
// pigs): what the stage costs at rest, and the heap allocations such a frame makes.
void BM_EditorQuietFrameFullDeck(benchmark::State& state) {
    EditorScene scene;
    Engine::UiModule& ui = scene.world.GetModule<Engine::UiModule>();
    auto slider = [&](const char* name) {
        Engine::Node* node = scene.world.FindNode(name, true);
        return node ? node->GetComponent<Engine::Slider>() : nullptr;
    };
    if (Engine::Slider* columns = slider("DeckColumnsSlider")) ui.QueueSliderValue(columns, columns->GetMaxValue());
    scene.world.Step(DT);
    for (const char* name : {"PigCountSlider1", "PigCountSlider2", "PigCountSlider3", "PigCountSlider4", "PigCountSlider5"})
        if (Engine::Slider* count = slider(name)) ui.QueueSliderValue(count, count->GetMaxValue());
    for (int i = 0; i < 3; ++i) scene.world.Step(DT);
    const long before = allocations.load();
    for (auto _ : state) scene.world.Step(DT);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    Engine::Node* deck = scene.world.FindNode("DeckContainer", true);
    state.counters["stage_pigs"] = deck ? static_cast<double>(deck->GetChildCount()) : 0.0;
}
BENCHMARK(BM_EditorQuietFrameFullDeck)->Unit(benchmark::kMicrosecond);

#ifdef QUORVEL_HAS_BACKEND
// A 540 x 960 window with vsync off for a windowed figure (under Xvfb with mesa's software
// renderer, what the figures are meant for); false, with the state skipped, without a display.
bool OpenBenchWindow(benchmark::State& state, Engine::GameWindow& window) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under Xvfb (xvfb-run -a bench_editor)");
        return false;
    }
    Engine::GameWindow::Settings settings;
    settings.title = "Quorvel editor benchmark";
    settings.vsync = false;
    settings.sound = false;
    if (!window.Open(settings)) {
        state.SkipWithError("no window could be opened");
        return false;
    }
    return true;
}

// The same frame drawn in a window at 540 x 960; skipped without a display.
void BM_EditorWindowedFrameWhileDragging20x20(benchmark::State& state) {
    Engine::GameWindow window;
    if (!OpenBenchWindow(state, window)) return;
    EditorScene scene;
    window.Attach(scene.world);
    SerpentineDrag drag(scene);
    window.Present();
    for (auto _ : state) {
        drag.Step();
        window.Present();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = window.LastFrameStats().drawCalls;
    window.Detach();
}
BENCHMARK(BM_EditorWindowedFrameWhileDragging20x20)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();
#endif

// ---- the flat painter with the level format's longest deck ---------------------------------------

// The painter open on a deck of 10,000 columns (a pig in the last slot the level format allows), as
// pasted JSON text gives it: an idle frame headless (layout and input), and drawn in a window.
struct LongDeckPainter {
    EditorScene editor;
    Quorvel::LevelEditorManager* hub = nullptr;
    LongDeckPainter() {
        hub = editor.world.FindObjectOfType<Quorvel::LevelEditorManager>(true);
        Engine::UiModule& ui = editor.world.GetModule<Engine::UiModule>();
        ui.QueueClick(editor.world.FindNode("PainterTabButton", true)->GetComponent<Engine::Button>());
        editor.world.Step(DT);
        hub->ParseJSON("{ \"slot\": 9999, \"color\": \"pink\", \"ammo\": 3 }");
        editor.world.Step(DT);
    }
    std::size_t Columns() const { return hub->deckContainer.Get() ? hub->deckContainer->GetChildCount() : 0; }
};

void BM_PainterFrameWith10000Columns(benchmark::State& state) {
    LongDeckPainter painter;
    for (auto _ : state) painter.editor.world.Step(DT);
    state.counters["columns"] = static_cast<double>(painter.Columns());
}
BENCHMARK(BM_PainterFrameWith10000Columns)->Unit(benchmark::kMillisecond);

#ifdef QUORVEL_HAS_BACKEND
void BM_PainterWindowedFrameWith10000Columns(benchmark::State& state) {
    Engine::GameWindow window;
    if (!OpenBenchWindow(state, window)) return;
    LongDeckPainter painter;
    window.Attach(painter.editor.world);
    window.Present();
    for (auto _ : state) {
        painter.editor.world.Step(DT);
        window.Present();
    }
    state.counters["columns"] = static_cast<double>(painter.Columns());
    state.counters["draw_calls"] = window.LastFrameStats().drawCalls;
    window.Detach();
}
BENCHMARK(BM_PainterWindowedFrameWith10000Columns)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
#endif

// ---- a large picture ---------------------------------------------------------------------------

long ProcKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// A 4096 x 4096 photo-like PNG (a smooth gradient with a pattern), written once into a temporary folder.
const std::string& LargePicturePath() {
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("quorvel-bench-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "large.png").string();
        constexpr int SIDE = 4096;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(SIDE) * SIDE * 4);
        for (int y = 0; y < SIDE; ++y)
            for (int x = 0; x < SIDE; ++x) {
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * SIDE + x) * 4];
                p[0] = static_cast<std::uint8_t>(x / 16);
                p[1] = static_cast<std::uint8_t>(y / 16);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
                p[3] = 255;
            }
        Engine::Texture2D::SavePng(file, SIDE, SIDE, rgba);
        std::atexit(
            [] { std::filesystem::remove_all(std::filesystem::path(LargePicturePath()).parent_path()); });
        return file;
    }();
    return path;
}

// Argument: the longest side kept (0: the picture as it is; the editor's chooser keeps
// PictureChooser::MAX_PICTURE_SIDE). Counters: the megabytes the loaded picture keeps, and how far
// the resident set rose during the load at its peak.
void BM_Load4096x4096Picture(benchmark::State& state) {
    const std::string& path = LargePicturePath();
    const int maxSide = static_cast<int>(state.range(0));
    double keptMb = 0, peakRiseMb = 0;
    for (auto _ : state) {
        {
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";  // the peak resident set starts again from the current one
        }
        const long before = ProcKilobytes("VmRSS:");
        auto picture = Engine::Texture2D::LoadFromFile(path, maxSide);
        const long peak = ProcKilobytes("VmHWM:");
        if (!picture) {
            state.SkipWithError("the picture did not load");
            break;
        }
        keptMb = static_cast<double>(picture->GetPixelData().size() * sizeof(Engine::Color)) / 1e6;
        peakRiseMb = static_cast<double>(peak - before) / 1e3;
        benchmark::DoNotOptimize(picture.get());
    }
    state.counters["kept_MB"] = keptMb;
    state.counters["peak_rise_MB"] = peakRiseMb;
}
BENCHMARK(BM_Load4096x4096Picture)
    ->ArgName("maxSide")
    ->Arg(0)
    ->Arg(Quorvel::PictureChooser::MAX_PICTURE_SIDE)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
