// Share codes: the length of every shipped level's code, of the largest level the editor makes
// (20 x 20 in 32 colors, 5 columns of 9 pigs, every cell unlike its neighbour), and the time to
// encode and decode each. Prints one table.
//
// usage: bench_share [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/NaturalCompare.h"
#include "Data/LevelData.h"
#include "Data/LevelShareCode.h"

using Quorvel::LevelData;
using Quorvel::LevelShareCode;

namespace {

// Times each call on its own and returns the upper middle of the sorted times, so a few slow
// outliers hardly move the result. With 201 runs that is index 100, the exact middle; with 4 it is
// index 2. Needs runs of at least 1, since an empty vector has no element to return; main clamps
// the option for this.
double MedianMicroseconds(int runs, const auto& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

LevelData LargestEditorLevel() {
    LevelData level;
    level.levelName = "Largest";
    // The multipliers are odd, so modulo 256 no two of the 32 values of k share a channel value,
    // and all the colors differ. For k = 7 red is 259 % 256 = 3.
    for (int k = 0; k < 32; ++k)
        level.palette.push_back(Engine::Color{(k * 37 % 256) / 255.0f, (k * 91 % 256) / 255.0f, (k * 53 % 256) / 255.0f, 1.0f});
    unsigned state = 12345;
    for (int r = 0; r < 20; ++r) {
        Quorvel::LevelRow row;
        for (int c = 0; c < 20; ++c) {
            // The fixed seed and the unsigned wraparound give the same grid on each run, so code
            // lengths can be compared between runs. The shift drops the low bits, which repeat
            // with short periods in such a generator; cells get 1 to 32.
            state = state * 1103515245u + 12345u;
            row.cells.push_back(1 + static_cast<int>((state >> 16) % 32));
        }
        level.layoutRows.push_back(row);
    }
    level.deck.resize(5);
    // The first argument runs through 1 to 32 and wraps: column 3, pig 4 gives 32, and pig 5 gives
    // 1 again.
    for (int c = 0; c < 5; ++c)
        for (int p = 0; p < 9; ++p) level.deck[c].pigs.emplace_back(1 + (c * 9 + p) % 32, 9);
    return level;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 201;
    // Stopping one short of argc keeps argv[i + 1] a real argument, so a trailing --runs is
    // ignored. Text that is not a number becomes 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));

    std::vector<std::pair<std::string, LevelData>> levels;
    const std::filesystem::path folder = std::filesystem::path(QUORVEL_ASSETS_DIR) / "Quorvel/Resources/Levels";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (auto level = LevelData::CreateFromJson(text.str())) {
            level->levelName = entry.path().stem().string();
            levels.emplace_back(level->levelName, *level);
        }
    }
    // Directory iteration has no set order, so sorting keeps the table stable. The synthetic level
    // is added afterwards to stay last.
    std::sort(levels.begin(), levels.end(),
              [](const auto& a, const auto& b) { return Quorvel::NaturalCompare(a.first, b.first) < 0; });
    levels.emplace_back("largest editor level", LargestEditorLevel());

    std::printf("%-22s %7s %6s %9s %10s %10s\n", "level", "grid", "pigs", "chars", "encode us", "decode us");
    for (const auto& [name, level] : levels) {
        const std::string code = LevelShareCode::Encode(level);
        std::size_t pigs = 0;
        for (const auto& column : level.deck) pigs += column.pigs.size();
        const double encode = MedianMicroseconds(runs, [&] { (void)LevelShareCode::Encode(level); });
        std::string error;
        const double decode = MedianMicroseconds(runs, [&] { (void)LevelShareCode::Decode(code, error); });
        const std::string grid = std::to_string(level.Cols()) + "x" + std::to_string(level.Rows());
        std::printf("%-22s %7s %6zu %9zu %10.1f %10.1f\n", name.c_str(), grid.c_str(), pigs, code.size(), encode, decode);
    }
    return 0;
}
