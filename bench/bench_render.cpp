// The windowed renderer on stress scenes at 540 x 960, every iteration one whole frame (the world
// steps, the scene and the UI draw, the window swaps); reports frames per second and draw calls
// per frame. Needs an X display (Xvfb works: mesa's software renderer is what the figures are
// meant for); without one it says so and does nothing.
//   BM_RenderStressScene: engine content only: a 40 x 40 picture of rounded blocks, 160 pigs
//     (body, snout, ears, eyes and an ammo label each) riding a belt with rollers around it, a
//     ground, a directional light with shadows, a HUD card.
//   BM_RenderGameStress: the real game scene and its HUD on a generated 40 x 40 level with 10
//     columns of 16 pigs, a pig launched every half second while the belt has room.
//   BM_RenderGameStressWithSymbols: the same with the color symbols on every block and pig.
//
// `bench_render --screenshot PREFIX` also writes PREFIX-stress.png and PREFIX-game.png; `--samples N`
// sets the multisampling (4 by default, as the game draws).
//
// Then the app itself (the quorvel beside this program, with a temporary preferences file and user
// folder): the CPU seconds per second its main menu uses over 10 s of idling in a 540 x 960 window,
// and the median time from starting it to its first drawn frame and exit, windowed, headless and
// in the editor's window (`--frames 1`, five runs each) with the peak memory of those runs, and
// where one run's start went (QUORVEL_START_TRACE). `--no-app` leaves these out; `--app PATH` measures another build.

#include <benchmark/benchmark.h>

#ifndef QUORVEL_HAS_BACKEND
#include <cstdio>
int main() {
    std::printf("bench_render: this build has no window backend\n");
    return 0;
}
#else

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "GameWindow.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "Utils/ColorSymbols.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using Engine::Color;
using Engine::Vector3;

// 40 blocks of 0.5 units make a picture 20 units wide, reaching from -10 to 10 on both ground
// axes.
constexpr int GRID_SIDE = 40;
constexpr int PIGS = 160;
constexpr float CELL = 0.5f;
constexpr int ROLLERS = 96;

// Both users take an index modulo a literal 6, so adding or removing a colour means changing those
// two expressions as well.
const Color PASTELS[] = {
    {1.00f, 0.60f, 0.72f, 1}, {0.52f, 0.74f, 1.00f, 1}, {0.55f, 0.88f, 0.58f, 1},
    {1.00f, 0.88f, 0.40f, 1}, {0.78f, 0.62f, 0.96f, 1}, {1.00f, 0.70f, 0.45f, 1},
};

// Position and scale are relative to the parent; a null parent is how the ground and the blocks
// are added. The mesh is shared by pointer, so a caller in a loop makes it once and passes the
// same one each time.
Engine::MeshRenderer* AddPart(Engine::World& world, Engine::Node* parent, const char* name,
                              std::shared_ptr<const Engine::Mesh> mesh, Vector3 position, Vector3 scale,
                              Color color, float smoothness = 0.4f) {
    Engine::Node* node = world.CreateNode(name, parent);
    node->SetLocalPosition(position);
    node->SetLocalScale(scale);
    Engine::Material material;
    material.color = color;
    material.smoothness = smoothness;
    return node->AddComponent<Engine::MeshRenderer>(std::move(mesh), material);
}

/// The point at fraction t (0..1) of a rounded loop around the picture.
Vector3 BeltPoint(float t, float halfSize) {
    // Cosine and sine repeat after a full turn, so a t slightly above 1 lands just past the start
    // of the loop. Callers rely on this when they ask for the next point.
    const float angle = t * 6.2831853f;
    const float x = std::cos(angle), z = std::sin(angle);
    // A squircle hugs the square picture better than a circle.
    const float sx = std::copysign(std::pow(std::fabs(x), 0.35f), x);
    // pow gives NaN for a negative base with a fractional exponent, so the sign is taken off first
    // and put back by copysign. At 45 degrees 0.707 becomes about 0.886, which pushes the corner
    // outwards.
    const float sz = std::copysign(std::pow(std::fabs(z), 0.35f), z);
    return {sx * halfSize, 0.35f, sz * halfSize};
}

// The constructor builds everything once; after that only PlacePigs changes the scene, as a
// function of time alone, so a given time gives the same picture in every run. The pointers in
// pigs refer to nodes created in this world and are of no use after it.
struct StressScene {
    Engine::World world;
    std::vector<Engine::Node*> pigs;
    // 40 * 0.5 * 0.5 + 1.6 = 11.6: half the picture plus a margin for the belt. As a member
    // initialiser it is set before the constructor body, which needs it for the belt and the pigs.
    float halfBelt = GRID_SIDE * CELL * 0.5f + 1.6f;

    StressScene() {
        const float half = GRID_SIDE * CELL * 0.5f;
        Engine::Node* cameraNode = world.CreateNode("Main Camera");
        // Looking down at 52 degrees from height 24, the view meets the plane y = 0 about 24 / tan
        // 52 = 18.8 units ahead, which from z = -19 is nearly the centre of the picture.
        cameraNode->SetPosition({0.0f, 24.0f, -19.0f});
        cameraNode->SetRotation(Engine::Quaternion::Euler(52.0f, 0.0f, 0.0f));
        Engine::Camera* camera = cameraNode->AddComponent<Engine::Camera>();
        camera->isMain = true;
        camera->fieldOfView = 50.0f;

        Engine::Node* sun = world.CreateNode("Sun");
        sun->SetRotation(Engine::Quaternion::Euler(55.0f, -30.0f, 0.0f));
        sun->AddComponent<Engine::DirectionalLight>();

        AddPart(world, nullptr, "Ground", Engine::Mesh::Plane(), {0, -0.3f, 0}, {5, 1, 5},
                {0.93f, 0.90f, 0.84f, 1}, 0.1f);

        // One mesh serves all 1600 blocks; making it inside the loop would give every block a mesh
        // of its own.
        auto block = Engine::Mesh::RoundedCube(0.12f);
        for (int z = 0; z < GRID_SIDE; ++z)
            for (int x = 0; x < GRID_SIDE; ++x) {
                // Colours come in patches of 5 x 5 blocks. Block x = 12, z = 7 gives 2 + 1 * 3 =
                // 5, the last pastel. The factor 3 shifts each patch row by half the palette, so
                // the pattern repeats every second row.
                const Color c = PASTELS[((x / 5) + (z / 5) * 3) % 6];
                // The half cell centres the grid on the origin: x = 0 sits at 0.25 - 10 = -9.75
                // and x = 39 at 9.75. Scaling to 0.94 of a cell leaves a thin gap between
                // neighbours.
                AddPart(world, nullptr, "Block", block,
                        {(x + 0.5f) * CELL - half, 0.0f, (z + 0.5f) * CELL - half},
                        {CELL * 0.94f, CELL * 0.94f, CELL * 0.94f}, c, 0.35f);
            }

        // The belt: a dark band of segments with pale rollers.
        auto cube = Engine::Mesh::Cube();
        auto cylinder = Engine::Mesh::Cylinder();
        for (int i = 0; i < ROLLERS; ++i) {
            const float t = static_cast<float>(i) / ROLLERS;
            // Segment i spans fractions i / 96 to (i + 1) / 96, so the last one ends at t = 1,
            // back at the start, and closes the loop.
            const Vector3 a = BeltPoint(t, halfBelt), b = BeltPoint(t + 1.0f / ROLLERS, halfBelt);
            // Equal steps of t are not equal distances on this curve: the first segment is about
            // 4.5 units long, those at the corners about 0.33. The band therefore takes its length
            // from the distance between its own two points.
            const Vector3 d = b - a;
            Engine::Node* segment = world.CreateNode("Belt");
            segment->SetPosition((a + b) * 0.5f + Vector3{0, -0.25f, 0});
            segment->SetRotation(Engine::Quaternion::LookRotation(d, Vector3::Up()));
            Engine::Material dark;
            dark.color = {0.22f, 0.23f, 0.28f, 1};
            dark.smoothness = 0.2f;
            Engine::Node* band = world.CreateNode("Band", segment);
            // The extra 5 percent of length makes neighbouring bands overlap, which covers the
            // joints where the direction changes.
            band->SetLocalScale({1.1f, 0.12f, d.Magnitude() * 1.05f});
            band->AddComponent<Engine::MeshRenderer>(cube, dark);
            Engine::Node* roller = world.CreateNode("Roller", segment);
            roller->SetLocalPosition({0, -0.02f, 0});
            // The quarter turn lays the cylinder's own y axis across the belt, so the y scale of
            // 0.6 sets how far the roller reaches sideways.
            roller->SetLocalRotation(Engine::Quaternion::Euler(0, 0, 90));
            roller->SetLocalScale({0.16f, 0.6f, 0.16f});
            Engine::Material pale;
            pale.color = {0.70f, 0.72f, 0.78f, 1};
            pale.smoothness = 0.7f;
            roller->AddComponent<Engine::MeshRenderer>(cylinder, pale);
        }

        auto sphere = Engine::Mesh::Sphere();
        // Each pig is six mesh parts and a label, so the herd adds 960 renderers and 160 labels to
        // the frame.
        for (int i = 0; i < PIGS; ++i) {
            Engine::Node* pig = world.CreateNode("Pig");
            const Color c = PASTELS[i % 6];
            AddPart(world, pig, "Body", sphere, {0, 0.3f, 0}, {0.62f, 0.56f, 0.62f}, c, 0.5f);
            AddPart(world, pig, "Snout", sphere, {0, 0.3f, -0.3f}, {0.26f, 0.2f, 0.14f},
                    Color::Lerp(c, Color::White(), 0.3f), 0.5f);
            AddPart(world, pig, "EarL", sphere, {-0.18f, 0.6f, -0.05f}, {0.14f, 0.16f, 0.08f}, c);
            AddPart(world, pig, "EarR", sphere, {0.18f, 0.6f, -0.05f}, {0.14f, 0.16f, 0.08f}, c);
            AddPart(world, pig, "EyeL", sphere, {-0.11f, 0.42f, -0.26f}, {0.07f, 0.07f, 0.05f},
                    {0.1f, 0.1f, 0.12f, 1}, 0.9f);
            AddPart(world, pig, "EyeR", sphere, {0.11f, 0.42f, -0.26f}, {0.07f, 0.07f, 0.05f},
                    {0.1f, 0.1f, 0.12f, 1}, 0.9f);
            Engine::Node* labelNode = world.CreateNode("Ammo", pig);
            labelNode->SetLocalPosition({0, 0.95f, 0});
            // The numbers run from 5 to 24 and then repeat, so the labels mix one and two digits.
            auto* label = labelNode->AddComponent<Engine::TextLabel>(std::to_string(5 + i % 20));
            label->fontSize = 0.38f;
            label->faceCamera = true;
            pigs.push_back(pig);
        }
        // The benchmark draws a first frame, and may save it, before its loop moves anything;
        // without this call all pigs would stand at the origin there. It has to follow the loop
        // that fills the list.
        PlacePigs(0.0f);

        // A HUD bar with a counter, as the game shows over the scene.
        Engine::Node* canvasNode = world.CreateNode("Canvas");
        canvasNode->AddComponent<Engine::Canvas>();
        Engine::Node* bar = world.CreateNode("Bar", canvasNode);
        auto* rect = bar->AddComponent<Engine::RectTransform>();
        // Anchors and pivot both sit at the top centre, so the bar hangs 40 units below the canvas
        // top whatever the canvas size.
        rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetAnchoredPosition({0, -40});
        rect->SetSizeDelta({520, 130});
        bar->AddComponent<Engine::Image>()->color = {1, 1, 1, 0.92f};
        Engine::Node* count = world.CreateNode("Count", bar);
        count->AddComponent<Engine::RectTransform>()->StretchToParent();
        auto* text = count->AddComponent<Engine::Text>();
        text->text = "5 / 5";
        text->fontSize = 72;
        text->bold = true;
        text->alignment = Engine::TextAnchor::MiddleCenter;
    }

    void PlacePigs(float time) {
        for (std::size_t i = 0; i < pigs.size(); ++i) {
            // Pigs are spread evenly in t and advance 0.02 of a loop per second, a lap in 50
            // seconds. Pig 80 at 30 seconds: 0.5 + 0.6 = 1.1, which wraps to 0.1.
            const float t = std::fmod(static_cast<float>(i) / pigs.size() + time * 0.02f, 1.0f);
            const Vector3 p = BeltPoint(t, halfBelt);
            // A point slightly further along the loop gives the heading. It may lie past t = 1,
            // which BeltPoint accepts, so there is no jump at the seam.
            const Vector3 next = BeltPoint(t + 0.002f, halfBelt);
            pigs[i]->SetPosition(p + Vector3{0, 0.05f, 0});
            pigs[i]->SetRotation(Engine::Quaternion::LookRotation(next - p, Vector3::Up()));
        }
    }
};

// Borrowed from main, which owns the window for the whole run. Null means that no window could be
// opened, and both benchmarks then skip themselves.
Engine::GameWindow* window = nullptr;
std::string screenshotPrefix;  // --screenshot PREFIX: PREFIX-stress.png and PREFIX-game.png

/// CPU seconds of every thread of this process so far: the rasteriser's threads as well as the
/// main one, the whole work of a frame whatever else the machine runs.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Report(benchmark::State& state, double processCpuSeconds) {
    if (state.iterations() > 0)
        state.counters["all_threads_cpu_ms"] = processCpuSeconds * 1000.0 / static_cast<double>(state.iterations());
    const auto& stats = window->LastFrameStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["scene_calls"] = stats.sceneDrawCalls;
    state.counters["ui_calls"] = stats.uiDrawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["labels"] = stats.labels;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
}

// ---- the game scene on a stress level ------------------------------------------------------------

constexpr int LEVEL_SIDE = 40;
// 10 columns of 16 pigs with 10 shots each make 1600 shots for the 40 x 40 = 1600 blocks. Changing
// one of these figures breaks that balance unless the others follow.
constexpr int LEVEL_COLUMNS = 10;
constexpr int LEVEL_PIGS_PER_COLUMN = 16;

// Quadrant colors; 10 shots a pig, so every color's pigs carry exactly its 400 blocks.
std::string StressLevelJson() {
    std::string blocks, deck;
    for (int y = 0; y < LEVEL_SIDE; ++y)
        for (int x = 0; x < LEVEL_SIDE; ++x) {
            // Each half of an axis adds its own bit, giving colours 1 to 4: x = 25, y = 5 is 1 + 1
            // + 0 = 2, and the quadrant with both halves set is 4.
            const int color = 1 + (x >= LEVEL_SIDE / 2 ? 1 : 0) + (y >= LEVEL_SIDE / 2 ? 2 : 0);
            blocks += std::string(blocks.empty() ? "" : ",") + "{\"x\": " + std::to_string(x) +
                      ", \"y\": " + std::to_string(y) + ", \"color\": \"" + std::to_string(color) + "\"}";
        }
    // Going down a column the colour advances by one, so 16 pigs hold every colour four times, and
    // starting each column one further varies the front row. Ten columns give 40 pigs per colour.
    for (int c = 0; c < LEVEL_COLUMNS; ++c)
        for (int r = 0; r < LEVEL_PIGS_PER_COLUMN; ++r)
            deck += std::string(deck.empty() ? "" : ",") + "{\"slot\": " + std::to_string(c) +
                    ", \"color\": \"" + std::to_string(1 + (c + r) % 4) + "\", \"ammo\": 10}";
    // The grid size is written out here as 40 and has to be kept equal to LEVEL_SIDE by hand.
    return "{\"level\": {\"levelName\": \"Stress\", \"gridWidth\": 40, \"gridHeight\": 40, "
           "\"palette\": [\"#FF66B3FF\", \"#3399FFFF\", \"#66DD66FF\", \"#FFEB04FF\"], \"blocks\": [" +
           blocks + "], \"pigs\": [" + deck +
           "], \"maxTraces\": 6, \"gridSize\": 0.6, \"blockScale\": 1.0, \"slotSpacing\": 1.4, "
           "\"beltCornerRadius\": 1.5, \"trayStackSpacing\": 0.15, \"deckColSpacing\": 1.4, "
           "\"deckRowSpacing\": 1.1, \"holdingCount\": 7, \"holdingSpacing\": 1.4}}\n";
}

// Plays the real game without a person: the constructor builds the scene and queues a click on the
// play button, then the caller alternates Play, which queues taps, with a world step, which
// handles them.
struct GameStress {
    Engine::World world;
    Quorvel::GameManager* manager = nullptr;
    int nextColumn = 0;
    double nextLaunch = 0.0;

    GameStress() {
        world.SetScreenSize(540, 960);
        manager = Quorvel::BuildGameScene(world);
        Quorvel::BuildGameUi(world, manager);
        world.Step(1.0f / 60.0f);
        if (Engine::Node* play = world.FindNode("PlayButton"))
            if (auto* button = play->GetComponent<Engine::Button>())
                world.GetModule<Engine::UiModule>().QueueClick(button);
    }

    /// A front deck pig is tapped through the pointer, as a finger would, while trays are left.
    void Play() {
        // The pause between launches is measured on the world's clock and not in real time, so a
        // slow renderer does not get more launches per frame than a fast one.
        if (!manager || manager->isGameOver || world.Time().gameClock < nextLaunch ||
            manager->availableTraces <= 0)
            return;
        const Engine::Camera* camera = Engine::Camera::Main();
        // Each column is looked at no more than once per call, going round from where the last
        // call stopped. With no columns the body does not run, so the remainder below is not taken
        // by zero.
        for (std::size_t tries = 0; camera && tries < manager->deckColumns.size(); ++tries) {
            const auto& column = manager->deckColumns[static_cast<std::size_t>(nextColumn)];
            nextColumn = (nextColumn + 1) % static_cast<int>(manager->deckColumns.size());
            if (column.empty() || !column.front()) continue;
            const auto* collider = column.front()->GetNode()->GetComponentInChildren<Engine::Collider>();
            if (!collider) continue;
            const Engine::Vector3 p = camera->WorldToScreenPoint(collider->GetWorldVolume().center);
            // Press and release at the same point make a tap. Both are only queued, so Play has to
            // come before the step of the same frame.
            world.QueuePointerDown({p.x, p.y});
            world.QueuePointerUp({p.x, p.y});
            // Set only after a tap; when no column offers a pig, the search runs again on the next
            // frame.
            nextLaunch = world.Time().gameClock + 0.5;
            return;
        }
    }
};

// Each benchmark builds its own world (the engine runs one at a time) and warms it up untimed.
void BM_RenderStressScene(benchmark::State& state) {
    if (!window) {
        state.SkipWithError("no display: run under Xvfb (xvfb-run -a bench_render)");
        return;
    }
    StressScene scene;
    window->Attach(scene.world);
    scene.world.Step(1.0f / 60.0f);
    if (!screenshotPrefix.empty()) window->SaveScreenshot(screenshotPrefix + "-stress.png");
    window->Present();
    float time = 0.0f;
    int shadowRedraws = 0, shadowPatches = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        window->PumpEvents();
        time += 1.0f / 60.0f;
        scene.PlacePigs(time);
        scene.world.Step(1.0f / 60.0f);
        window->Present();
        shadowRedraws += window->LastFrameStats().shadowRedraws;
        shadowPatches += window->LastFrameStats().shadowPatches;
    }
    Report(state, ProcessCpuSeconds() - cpuBefore);
    state.counters["shadow_redraws"] = shadowRedraws;
    state.counters["shadow_patches"] = shadowPatches;
    window->Detach();
}
BENCHMARK(BM_RenderStressScene)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void RunGameStress(benchmark::State& state, bool symbols) {
    if (!window) {
        state.SkipWithError("no display: run under Xvfb (xvfb-run -a bench_render)");
        return;
    }
    Engine::Prefs::SetInt(Quorvel::ColorSymbols::PREFS_KEY, symbols ? 1 : 0);
    GameStress game;
    window->Attach(game.world);
    // Two seconds of play before the timing: pigs on the belt, the first blocks gone.
    for (int i = 0; i < 120; ++i) {
        window->PumpEvents();
        game.Play();
        game.world.Step(1.0f / 60.0f);
        window->Present();
    }
    if (!game.manager || game.manager->activeBlocks.empty()) {
        window->Detach();
        state.SkipWithError("the stress level did not load: the figures would be the menu's");
        return;
    }
    if (!screenshotPrefix.empty()) {
        window->Redraw(game.world);
        window->SaveScreenshot(screenshotPrefix + "-game.png");
    }
    int shadowRedraws = 0, shadowPatches = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        window->PumpEvents();
        game.Play();
        game.world.Step(1.0f / 60.0f);
        window->Present();
        shadowRedraws += window->LastFrameStats().shadowRedraws;
        shadowPatches += window->LastFrameStats().shadowPatches;
    }
    Report(state, ProcessCpuSeconds() - cpuBefore);
    state.counters["shadow_redraws"] = shadowRedraws;
    state.counters["shadow_patches"] = shadowPatches;
    state.counters["blocks"] = static_cast<double>(game.manager ? game.manager->activeBlocks.size() : 0);
    window->Detach();
    Engine::Prefs::SetInt(Quorvel::ColorSymbols::PREFS_KEY, 0);
}

void BM_RenderGameStress(benchmark::State& state) { RunGameStress(state, false); }
BENCHMARK(BM_RenderGameStress)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();
// The same with the color symbols on: a mark on every block and pig.
void BM_RenderGameStressWithSymbols(benchmark::State& state) { RunGameStress(state, true); }
BENCHMARK(BM_RenderGameStressWithSymbols)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// ---- the app: idle CPU and start time ------------------------------------------------------------

extern "C" char** environ;

std::string appOverride;  // --app PATH: measure another build of the app

std::filesystem::path AppPath() {
    if (!appOverride.empty()) return appOverride;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path() / "quorvel";
}

/// Starts the app with its output thrown away (its standard error into `errorFile` when one is
/// named) and `extraEnvironment` ("NAME=value") added to this program's environment.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errorFile = {},
            const std::string& extraEnvironment = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    std::string extra = extraEnvironment;
    if (!extra.empty()) env.push_back(extra.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

/// User and system CPU seconds a running process has used so far (from /proc).
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::atof(field.c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> AppArgs(const std::filesystem::path& app, const std::filesystem::path& home) {
    return {app.string(), "--prefs", (home / "prefs.json").string(), "--user-dir", (home / "user").string(),
            "--size", "540x960"};
}

void MeasureApp() {
    const std::filesystem::path app = AppPath();
    if (app.empty() || !std::filesystem::exists(app)) {
        std::printf("app figures: no quorvel beside this program\n");
        return;
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("quorvel_bench_app_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "user");
    const bool windowed = window != nullptr;

    if (windowed) {
        // The main menu, left alone: five seconds to start and settle (the deck behind it fades in),
        // then ten seconds measured.
        const pid_t pid = Spawn(AppArgs(app, home));
        if (pid > 0) {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            const double before = CpuSeconds(pid);
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const double used = CpuSeconds(pid) - before;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            std::printf("idle main menu (540 x 960 window): %.3f CPU seconds per second over %.1f s\n",
                        used / seconds, seconds);
        }
    }

    // Five timed runs after one that warms the file and driver caches, each traced: its own peak
    // memory (VmHWM; a child's ru_maxrss would count this large process too) and, of the last
    // run, where the time went.
    std::vector<std::string> lastTrace;
    auto startTime = [&](bool headless, double& peakMB, bool editor = false) {
        std::vector<double> runs;
        std::vector<double> peaks;
        const std::string traceFile = (home / "trace.txt").string();
        for (int i = 0; i < 6; ++i) {
            std::vector<std::string> args = AppArgs(app, home);
            if (headless) args.push_back("--headless");
            if (editor) args.push_back("--editor");
            args.insert(args.end(), {"--frames", "1"});
            const auto start = std::chrono::steady_clock::now();
            const pid_t pid = Spawn(args, traceFile, "QUORVEL_START_TRACE=1");
            if (pid <= 0) return -1.0;
            int status = 0;
            waitpid(pid, &status, 0);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (i == 0) continue;
            runs.push_back(ms);
            lastTrace.clear();
            std::ifstream trace(traceFile);
            for (std::string line; std::getline(trace, line);) {
                if (line.rfind("start: ", 0) != 0) continue;
                if (line.rfind("start: peak memory ", 0) == 0)
                    peaks.push_back(std::atof(line.c_str() + 19));
                else
                    lastTrace.push_back(line.substr(7));
            }
        }
        std::sort(runs.begin(), runs.end());
        std::sort(peaks.begin(), peaks.end());
        peakMB = peaks.empty() ? 0.0 : peaks[peaks.size() / 2];
        return runs[runs.size() / 2];
    };
    auto phases = [&](bool) {
        for (const std::string& line : lastTrace) std::printf("  %s\n", line.c_str());
    };
    double peak = 0.0;
    if (windowed) {
        const double ms = startTime(false, peak);
        std::printf("start to first drawn frame and exit, windowed: median %.1f ms of 5 runs, peak memory %.1f MB\n",
                    ms, peak);
        std::printf("start phases, windowed (ms since the program was loaded; +ms of the phase):\n");
        phases(false);
        const double editorMs = startTime(false, peak, true);
        std::printf("start to first drawn frame and exit, editor windowed: median %.1f ms of 5 runs, peak memory %.1f MB\n",
                    editorMs, peak);
        std::printf("start phases, editor windowed:\n");
        phases(false);
    }
    const double ms = startTime(true, peak);
    std::printf("start to first frame and exit, headless: median %.1f ms of 5 runs, peak memory %.1f MB\n", ms, peak);
    std::printf("start phases, headless:\n");
    phases(true);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

}  // namespace

int main(int argc, char** argv) {
    int samples = 4;
    bool measureApp = true;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-app") == 0) {
            measureApp = false;
            continue;
        }
        if (std::strcmp(argv[i], "--app") == 0 && i + 1 < argc) {
            appOverride = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshotPrefix = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
            samples = std::atoi(argv[++i]);
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    // The game's stress level lives in a data folder of its own, one per run: runs side by side
    // (a before and an after) must not remove each other's level.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel_bench_render.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::printf("bench_render: no temporary folder for the stress level\n");
        return 1;
    }
    const std::filesystem::path data = pattern;
    std::filesystem::create_directories(data / "Quorvel/Resources/Levels");
    std::ofstream(data / "Quorvel/Resources/Levels/Stress.json") << StressLevelJson();
    Engine::Log::SetConsoleEnabled(false);
    Engine::Resources::SetDataFolder(data.string());
    Engine::Prefs::Install(Engine::PrefsStore());
    Engine::Random::InitState(7);

    Engine::GameWindow gameWindow;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        Engine::GameWindow::Settings settings;
        settings.title = "Quorvel render benchmark";
        settings.vsync = false;  // measure the renderer, not the display
        settings.sound = false;
        settings.samples = samples;
        if (gameWindow.Open(settings)) window = &gameWindow;
    } else {
        std::printf("bench_render: no DISPLAY; run under Xvfb (xvfb-run -a bench_render)\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (measureApp) MeasureApp();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}

#endif  // QUORVEL_HAS_BACKEND
