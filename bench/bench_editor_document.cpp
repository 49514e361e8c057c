// Reading an editor document (a draft, an undo step) onto the editor scene's stage:
// EditorSession::ApplyDocument on a 2 x 2 stage whose document carries one more object of N keys.
// The read must grow in proportion to the text, not to its square: an object of 100,000 keys once
// delayed the editor's start by seconds. The time per key should stay flat from 1,000 to 100,000.
// The user folder and the preferences are temporary.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "Game/EditorSession.h"
#include "Scenes/EditorScene.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

std::string Document(int keys) {
    std::string text =
        R"({"level":{"gridWidth":2,"gridHeight":2,"blocks":[{"x":0,"y":0,"color":"1"}],)"
        R"("pigs":[{"slot":0,"color":"1","ammo":1}]},"editor":{"levelName":"Wide","extra":{)";
    for (int k = 0; k < keys; ++k) text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + std::to_string(k);
    return text + "}}}";
}

void BM_ApplyDocumentWithAnObjectOfNKeys(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("quorvel_bench_document_" + std::to_string(::getpid()));
    std::filesystem::create_directories(user);
    Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
    Engine::Resources::SetUserFolder(user.string());
    Engine::Prefs::Install(Engine::PrefsStore((user / "prefs.json").string()));
    {
        Engine::World world;
        world.SetScreenSize(540, 960);
        world.RegisterScene("Editor", [](Engine::World& w) {
            Quorvel::BuildEditorScene(w);
            if (auto* session = w.FindObjectOfType<Quorvel::EditorSession>()) session->restoreDraft = false;
        });
        world.LoadScene("Editor");
        for (int i = 0; i < 3; ++i) world.Step(DT);
        auto* session = world.FindObjectOfType<Quorvel::EditorSession>();
        const std::string text = Document(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            std::string error;
            benchmark::DoNotOptimize(session->ApplyDocument(text, error));
        }
        state.counters["bytes"] = static_cast<double>(text.size());
        state.counters["ns per key"] = benchmark::Counter(
            static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    Engine::Resources::SetUserFolder("");
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
}
BENCHMARK(BM_ApplyDocumentWithAnObjectOfNKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
