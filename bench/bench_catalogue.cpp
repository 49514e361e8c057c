// Start-up cost of the level catalogue: 200 level files of 16 x 16 cells in a temporary data folder,
// read with the level JSON reader, named after their files and sorted in natural order
// (GameManager::LoadLevelsFromResources + SortAndLogLevels). Prints the median and worst of
// several runs.
//
// usage: bench_catalogue [--runs N]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace {

constexpr int FILES = 200;
constexpr int SIDE = 16;

// A 16 x 16 picture in four colors with a deck that matches it, different for every file.
std::string LevelJson(int index) {
    std::string blocks;
    int counts[5] = {};
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const int color = 1 + (x * 7 + y * 3 + index) % 4;
            ++counts[color];
            if (!blocks.empty()) blocks += ",\n";
            blocks += "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"color\": \"" +
                      std::to_string(color) + "\"}";
        }
    std::string deck;
    for (int color = 1; color <= 4; ++color)
        for (int part = 0; part < 4; ++part) {
            const int ammo = counts[color] / 4 + (part < counts[color] % 4 ? 1 : 0);
            if (!deck.empty()) deck += ",\n";
            deck += "{\"slot\": " + std::to_string(part) + ", \"color\": \"" + std::to_string(color) +
                    "\", \"ammo\": " + std::to_string(ammo) + "}";
        }
    return "// generated for the catalogue benchmark\n{\"level\": {\"levelName\": \"x\", \"gridWidth\": 16, "
           "\"gridHeight\": 16, \"palette\": [\"#FF66B3FF\", \"#3399FFFF\", \"#00FF00FF\", \"#FFEB04FF\"], "
           "\"blocks\": [" +
           blocks + "], \"pigs\": [" + deck +
           "], \"maxTraces\": 5, \"gridSize\": 0.6, \"blockScale\": 1.0, \"slotSpacing\": 1.4, "
           "\"beltCornerRadius\": 1.5, \"trayStackSpacing\": 0.15, \"deckColSpacing\": 1.4, "
           "\"deckRowSpacing\": 1.1, \"holdingCount\": 5, \"holdingSpacing\": 1.4}}\n";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));

    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("quorvel_bench_catalogue_" + std::to_string(getpid()));
    const fs::path levels = data / "Quorvel" / "Resources" / "Levels";
    fs::create_directories(levels);
    for (int i = 0; i < FILES; ++i) std::ofstream(levels / ("Level" + std::to_string(i + 1) + ".json")) << LevelJson(i);

    Engine::Log::SetConsoleEnabled(false);
    Engine::Resources::SetDataFolder(data.string());
    Engine::Prefs::Install(Engine::PrefsStore());

    std::vector<double> ms;
    std::size_t loaded = 0;
    for (int run = 0; run < runs; ++run) {
        Engine::World world;
        auto* gm = world.CreateNode("GameManager")->AddComponent<Quorvel::GameManager>();
        gm->SetEnabled(false);  // no scene start: only the catalogue is timed
        const auto start = std::chrono::steady_clock::now();
        gm->LoadLevelsFromResources();
        gm->SortAndLogLevels();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        loaded = gm->levels.size();
    }
    fs::remove_all(data);
    std::sort(ms.begin(), ms.end());
    std::printf("catalogue: %zu of %d level files (16 x 16) read and sorted\n", loaded, FILES);
    std::printf("  median %.2f ms, worst %.2f ms over %d runs (aim: under 50 ms)\n", ms[ms.size() / 2], ms.back(),
                runs);
    return loaded == static_cast<std::size_t>(FILES) ? 0 : 1;
}
