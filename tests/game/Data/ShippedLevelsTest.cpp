/*
 * Loads the level files of the assets folder and checks them as game content. One test checks that
 * the levels are numbered without gaps; the other reads each level and compares the blocks in the
 * grid with the ammo in the deck, color by color. Both get their levels from LoadShippedLevels,
 * which reads the folder anew on each call.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/LevelData.h"
#include "engine/Log.h"

using Quorvel::LevelData;

namespace {

// Holds the file name without its extension and the unparsed text, so the numbering can be checked
// without reading a level.
struct ShippedLevel {
    std::string name;
    std::string text;
};

std::vector<ShippedLevel> LoadShippedLevels() {
    const std::filesystem::path folder =
        std::filesystem::path(QUORVEL_ASSETS_DIR) / "Quorvel/Resources/Levels";
    std::vector<ShippedLevel> levels;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        levels.push_back({entry.path().stem().string(), text.str()});
    }
    // Sorts by text, so Level10 comes before Level2; what counts is only that the order is the
    // same on each run.
    std::sort(levels.begin(), levels.end(),
              [](const ShippedLevel& a, const ShippedLevel& b) { return a.name < b.name; });
    return levels;
}

}  // namespace

TEST(ShippedLevels, TwentyOrMoreNumberedLevels) {
    const std::vector<ShippedLevel> levels = LoadShippedLevels();
    ASSERT_GE(levels.size(), 20u);
    // File names in one folder are unique. With N files, finding each of Level1 to LevelN
    // therefore also proves that there is no other name among them.
    for (size_t n = 1; n <= levels.size(); ++n) {
        const std::string name = "Level" + std::to_string(n);
        EXPECT_TRUE(std::any_of(levels.begin(), levels.end(),
                                [&](const ShippedLevel& level) { return level.name == name; }))
            << name << " is missing";
    }
}

TEST(ShippedLevels, EveryLevelReadsAndItsAmmoMatchesItsBlocksColorByColor) {
    for (const ShippedLevel& shipped : LoadShippedLevels()) {
        SCOPED_TRACE(shipped.name);
        Engine::LogCapture log;
        const std::unique_ptr<LevelData> level = LevelData::CreateFromJson(shipped.text);
        ASSERT_NE(level, nullptr);
        // A level must read without a single log line, so even a warning counts as a failure.
        EXPECT_TRUE(log.Entries().empty());

        std::map<int, int> blocks;
        for (int r = 0; r < level->Rows(); ++r) {
            // Every row must be as long as the first. GetCell would return 0 for a cell past the
            // end of a short row and so hide the gap from the count.
            ASSERT_EQ(static_cast<int>(level->layoutRows[r].cells.size()), level->Cols());
            for (int c = 0; c < level->Cols(); ++c) {
                if (level->GetCell(r, c) != 0) ++blocks[level->GetCell(r, c)];
            }
        }
        std::map<int, int> ammo;
        for (const Quorvel::DeckColumn& column : level->deck) {
            // An empty column would mean that the file skips a slot number.
            EXPECT_FALSE(column.pigs.empty());
            for (const Quorvel::PigInfo& pig : column.pigs) {
                EXPECT_GT(pig.a, 0);
                ammo[pig.c] += pig.a;
            }
        }
        EXPECT_FALSE(blocks.empty());
        // The maps must agree in their keys and totals. With blocks {1: 12, 2: 8} the ammo must be
        // exactly 12 and 8, and ammo for a color without blocks fails too.
        EXPECT_EQ(ammo, blocks);

        // Without a palette entry a pig shows its built-in color, and only codes 1 and 2 have
        // one that matches the block of the same code.
        for (const auto& [code, count] : blocks) {
            // With an empty palette codes 1 and 2 pass and 3 fails; with three palette entries 3
            // passes as well.
            EXPECT_TRUE(code >= 1 && (code <= static_cast<int>(level->palette.size()) || code <= 2))
                << "code " << code;
        }
    }
}
