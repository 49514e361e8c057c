/*
 * Checks LevelData in memory, without any JSON: the values of a new record, cell lookup on grids
 * with uneven rows, and the mapping between color codes and names. The lookups answer bad input
 * with a neutral value, 0 or "empty", instead of failing, and the case tables fix where that
 * begins.
 */
#include "Data/LevelData.h"

#include <gtest/gtest.h>

using Quorvel::LevelData;
using Quorvel::LevelRow;

TEST(LevelData, NewRecordHasTheConstructionDefaults) {
    const LevelData level;
    EXPECT_EQ(level.levelName, "New Level");
    EXPECT_TRUE(level.palette.empty());
    EXPECT_TRUE(level.layoutRows.empty());
    EXPECT_TRUE(level.deck.empty());
    EXPECT_EQ(level.Rows(), 0);
    EXPECT_EQ(level.Cols(), 0);
    // With no rows at all even cell (0, 0) is outside the grid, and the lookup must answer without
    // touching a row.
    EXPECT_EQ(level.GetCell(0, 0), 0);
    EXPECT_EQ(level.maxTraces, 5);
    EXPECT_EQ(level.gridSize, 0.6f);
    EXPECT_EQ(level.blockScale, 1.0f);
    EXPECT_EQ(level.slotSpacing, 1.4f);
    EXPECT_EQ(level.beltCornerRadius, 1.5f);
    EXPECT_EQ(level.trayStackSpacing, 0.15f);
    EXPECT_EQ(level.deckColSpacing, 1.4f);
    EXPECT_EQ(level.deckRowSpacing, 1.1f);
    EXPECT_EQ(level.holdingCount, 5);
    EXPECT_EQ(level.holdingSpacing, 1.4f);
    EXPECT_FALSE(level.canColorize);
    EXPECT_EQ(level.maxColors, 5);
    EXPECT_EQ(level.overlayOffset, Engine::Vector2(0, 0));
    EXPECT_EQ(level.overlayScale, Engine::Vector2(1, 1));
    EXPECT_TRUE(level.jsonInput.empty());
}

// The result 0 stands both for an empty cell and for a place outside the grid, so a caller that
// needs to tell them apart must compare with Rows and Cols. Negative indices count as outside.
TEST(LevelData, GetCellIsZeroOutsideTheGridAndPastShortRows) {
    LevelData level;
    level.layoutRows = {LevelRow{{1, 2, 3}}, LevelRow{{4}}};
    EXPECT_EQ(level.Rows(), 2);
    EXPECT_EQ(level.Cols(), 3);  // row 0 decides, even though row 1 is shorter

    struct Case {
        int r, c, expected;
    };
    const Case cases[] = {
        {0, 0, 1},  {0, 2, 3}, {1, 0, 4}, {-1, 0, 0},
        {0, -1, 0}, {2, 0, 0}, {0, 3, 0}, {1, 1, 0},  // inside Cols but past the end of the short row
        {1, 2, 0},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(level.GetCell(test.r, test.c), test.expected) << "cell " << test.r << "," << test.c;
    }
}

// The two directions are not full inverses: every code outside 1 to 4 tried here becomes "empty",
// and "empty" becomes 0. Names match in any letter case, but not with extra characters, so "pink "
// with its space gives 0.
TEST(LevelData, ColorNamesAndCodes) {
    const std::pair<int, const char*> names[] = {{1, "pink"},  {2, "blue"},  {3, "green"}, {4, "yellow"},
                                                 {0, "empty"}, {5, "empty"}, {-1, "empty"}};
    for (const auto& [code, name] : names) {
        EXPECT_EQ(LevelData::GetColorName(code), name) << code;
    }
    const std::pair<const char*, int> codes[] = {{"pink", 1}, {"Blue", 2},  {"GREEN", 3}, {"Yellow", 4},
                                                 {"red", 0},  {"empty", 0}, {"", 0},      {"pink ", 0}};
    for (const auto& [name, code] : codes) {
        EXPECT_EQ(LevelData::GetColorCode(name), code) << '"' << name << '"';
    }
}
