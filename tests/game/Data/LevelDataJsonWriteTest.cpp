/*
 * Pins down the JSON text that LevelData::ExportToJson writes and checks that
 * LevelData::CreateFromJson turns it back into the same level. Some tests compare the text itself,
 * some parse it with nlohmann::ordered_json to look at keys, palette, blocks and pigs, and the
 * rest send a level through write and read and compare the fields. The tests share no state: each
 * builds its own LevelData, and where floats must survive exactly they are compared by bit pattern
 * through Bits.
 */
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Data/LevelData.h"
#include "engine/Log.h"

using Quorvel::DeckColumn;
using Quorvel::LevelData;
using Quorvel::LevelRow;
using Quorvel::PigInfo;

namespace {

// Gives the raw bit pattern, so that a comparison tells -0.0 from 0.0, which == treats as equal.
// The copy goes through memcpy because reading a float through an integer pointer is undefined
// behaviour.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

// The row {0, 1} makes the grid 2 wide and 1 high, and its zero cell yields no block, so the one
// block has x 1. In the palette 0.5 * 255 = 127.5 is written as 80 (128). The fields the test
// leaves alone appear with the values of a new record, so changing a default changes this text
// too.
TEST(LevelDataWrite, SmallLevelWritesThisText) {
    LevelData level;
    level.levelName = "Tiny";
    level.palette = {{1.0f, 0.5f, 0.0f, 1.0f}};
    level.layoutRows = {LevelRow{{0, 1}}};
    level.deck = {DeckColumn{{{1, 1}}}};
    level.jsonInput = "{\"level\": {}}";
    EXPECT_EQ(level.ExportToJson(), R"({
    "level": {
        "levelName": "Tiny",
        "gridWidth": 2,
        "gridHeight": 1,
        "palette": [
            "#FF8000FF"
        ],
        "blocks": [
            {
                "x": 1,
                "y": 0,
                "color": "1"
            }
        ],
        "pigs": [
            {
                "slot": 0,
                "color": "1",
                "ammo": 1
            }
        ],
        "maxTraces": 5,
        "gridSize": 0.6,
        "blockScale": 1,
        "slotSpacing": 1.4,
        "beltCornerRadius": 1.5,
        "trayStackSpacing": 0.15,
        "deckColSpacing": 1.4,
        "deckRowSpacing": 1.1,
        "holdingCount": 5,
        "holdingSpacing": 1.4,
        "canColorize": false,
        "maxColors": 5,
        "overlayOffset": {
            "x": 0,
            "y": 0
        },
        "overlayScale": {
            "x": 1,
            "y": 1
        }
    }
})");
}

TEST(LevelDataWrite, KeysComeInFileOrderAndJsonInputIsNotWritten) {
    LevelData level;
    level.jsonInput = "secret";
    // An ordered_json keeps keys as they stand in the text; plain nlohmann::json would sort them
    // by name and the order could not be checked.
    const auto root = nlohmann::ordered_json::parse(level.ExportToJson());
    ASSERT_EQ(root.size(), 1u);
    std::vector<std::string> keys;
    for (auto it = root.at("level").begin(); it != root.at("level").end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected = {
        "levelName",      "gridWidth",      "gridHeight",       "palette",
        "blocks",         "pigs",           "maxTraces",        "gridSize",
        "blockScale",     "slotSpacing",    "beltCornerRadius", "trayStackSpacing",
        "deckColSpacing", "deckRowSpacing", "holdingCount",     "holdingSpacing",
        "canColorize",    "maxColors",      "overlayOffset",    "overlayScale"};
    // Comparing the whole list also proves that no further key, such as one for jsonInput, is
    // written.
    EXPECT_EQ(keys, expected);
}

TEST(LevelDataWrite, FloatsPrintInTheirShortestForm) {
    // The sum 0.1f + 0.2f is the float nearest to 0.3, so "0.3" is enough to identify it; printed
    // as a double it would need many more digits. Whole numbers drop their fraction, but negative
    // zero keeps ".0": a bare -0 is read as an integer, which has no negative zero, and the sign
    // would be lost.
    const std::pair<float, const char*> cases[] = {
        {0.6f, "0.6"},
        {0.15f, "0.15"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {1e-05f, "1e-05"},
        {0.1f + 0.2f, "0.3"},
        {3.4028235e38f, "3.4028235e+38"},
        {-0.0f, "-0.0"},
        {16777216.0f, "16777216"},
        // Its shortest text 7.038531e-26 rounds to a neighbour when read through a double.
        {7.038531e-26f, "7.0385307e-26"},
    };
    for (const auto& [value, text] : cases) {
        LevelData level;
        level.gridSize = value;
        const std::string json = level.ExportToJson();
        // The closing comma and line break make the match cover the whole number. Without them
        // "0.3" would also be found at the start of "0.30000001".
        EXPECT_NE(json.find(std::string("\"gridSize\": ") + text + ",\n"), std::string::npos) << text;
        const auto back = LevelData::CreateFromJson(json);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Bits(back->gridSize), Bits(value)) << text;
    }
}

TEST(LevelDataWrite, EveryFloatReadsBackBitForBit) {
    // A fixed seed repeats the same patterns on every run with the same standard library. Drawing
    // bits instead of values reaches all exponents, including very small subnormal numbers.
    std::mt19937 random(1234);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        uint32_t pattern = bits(random);
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        // About one pattern in 256 is an infinity or a NaN. Those are written as null and cannot
        // come back bit for bit.
        if (!std::isfinite(value)) continue;
        LevelData level;
        level.deckRowSpacing = value;
        level.overlayOffset = {value, -value};
        const auto back = LevelData::CreateFromJson(level.ExportToJson());
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(Bits(back->deckRowSpacing), pattern) << value;
        ASSERT_EQ(Bits(back->overlayOffset.y), Bits(-value)) << value;
    }
}

// JSON has no notation for infinity or NaN. The null that stands in for them reads back as 0, not
// as the 1.5 and 0.6 that a new record has in these two fields.
TEST(LevelDataWrite, NonFiniteFloatsWriteAsNullAndReadAsZero) {
    LevelData level;
    level.beltCornerRadius = std::numeric_limits<float>::infinity();
    level.gridSize = std::numeric_limits<float>::quiet_NaN();
    const std::string json = level.ExportToJson();
    EXPECT_NE(json.find("\"beltCornerRadius\": null"), std::string::npos);
    const auto back = LevelData::CreateFromJson(json);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->beltCornerRadius, 0.0f);
    EXPECT_EQ(back->gridSize, 0.0f);
}

TEST(LevelDataWrite, PaletteBlocksAndPigsAsWritten) {
    LevelData level;
    // Channels are limited to 0..1, then scaled to 255 and rounded: 0.25 gives 63.75 and so 40
    // (64), 1.5 gives FF, -1 gives 00, and 0.1 gives 25.5 and so 1A (26).
    level.palette = {{1, 0, 0, 1}, {0.5f, 0.25f, 1.5f, -1.0f}, {0.1f, 0.2f, 0.6f, 0.4f}};
    level.layoutRows = {LevelRow{{0, 3, 0}}, LevelRow{{-2, 0, 7}}};
    // A pig's slot is the index of its column. The empty column 1 writes nothing, yet the pig
    // after it still gets slot 2. Negative colors and amounts of ammo are written as they are.
    level.deck = {DeckColumn{{{2, 6}, {1, -1}}}, DeckColumn{}, DeckColumn{{{-5, 0}}}};
    const auto root = nlohmann::ordered_json::parse(level.ExportToJson()).at("level");
    EXPECT_EQ(root.at("palette"), nlohmann::ordered_json({"#FF0000FF", "#8040FF00", "#1A339966"}));
    EXPECT_EQ(root.at("blocks"), nlohmann::ordered_json::parse(R"([
        {"x": 1, "y": 0, "color": "3"}, {"x": 0, "y": 1, "color": "-2"}, {"x": 2, "y": 1, "color": "7"}])"));
    EXPECT_EQ(root.at("pigs"), nlohmann::ordered_json::parse(R"([
        {"slot": 0, "color": "2", "ammo": 6}, {"slot": 0, "color": "1", "ammo": -1},
        {"slot": 2, "color": "-5", "ammo": 0}])"));
}

TEST(LevelDataWrite, PigSlotsZeroAndTwoSurviveTheRoundTrip) {
    const auto read = LevelData::CreateFromJson(
        R"({"level": {"pigs": [{"slot": 0, "color": "1", "ammo": 3}, {"slot": 2, "color": "2", "ammo": 4}]}})");
    ASSERT_NE(read, nullptr);
    // The highest slot decides the deck size: slot 2 gives three columns, with an empty one at
    // index 1.
    ASSERT_EQ(read->deck.size(), 3u);
    const auto pigs = nlohmann::ordered_json::parse(read->ExportToJson()).at("level").at("pigs");
    ASSERT_EQ(pigs.size(), 2u);
    EXPECT_EQ(pigs[0].at("slot"), 0);
    EXPECT_EQ(pigs[1].at("slot"), 2);
    const auto again = LevelData::CreateFromJson(read->ExportToJson());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->deck.size(), 3u);
    EXPECT_EQ(again->deck, read->deck);
}

TEST(LevelDataWrite, RoundTripKeepsTheLevelExceptTrailingEmptyColumnsAndRaggedRows) {
    LevelData level;
    level.levelName = "Round \"trip\" \xC3\xA9";
    level.palette = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    // The first row sets the width to 3. On reading, {2, 2} comes back padded to {2, 2, 0}, and
    // {0, 1, 1, 9} comes back without its 9.
    level.layoutRows = {LevelRow{{1, 0, 2}}, LevelRow{{2, 2}}, LevelRow{{0, 1, 1, 9}}};
    // The empty column at index 1 is restored because a pig names slot 2 after it. Nothing names
    // slot 3, so the last column is not restored.
    level.deck = {DeckColumn{{{1, 3}}}, DeckColumn{}, DeckColumn{{{2, 4}, {1, 5}}}, DeckColumn{}};
    // From here on each value differs from that of a new record, so a field lost in writing or
    // reading cannot pass by falling back to its default.
    level.maxTraces = 2;
    level.gridSize = 0.45f;
    level.blockScale = 0.8f;
    level.slotSpacing = 1.7f;
    level.beltCornerRadius = 1.1f;
    level.trayStackSpacing = 0.3f;
    level.deckColSpacing = 2.2f;
    level.deckRowSpacing = 1.3f;
    level.holdingCount = 3;
    level.holdingSpacing = 1.9f;
    level.canColorize = true;
    level.maxColors = 3;
    level.overlayOffset = {0.1f, -0.2f};
    level.overlayScale = {1.5f, 0.75f};

    const auto back = LevelData::CreateFromJson(level.ExportToJson());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->levelName, level.levelName);
    EXPECT_EQ(back->palette, level.palette);
    EXPECT_EQ(back->layoutRows,
              (std::vector<LevelRow>{LevelRow{{1, 0, 2}}, LevelRow{{2, 2, 0}}, LevelRow{{0, 1, 1}}}));
    EXPECT_EQ(back->deck, (std::vector<DeckColumn>{level.deck[0], level.deck[1], level.deck[2]}));
    EXPECT_EQ(back->maxTraces, 2);
    EXPECT_EQ(back->gridSize, 0.45f);
    EXPECT_EQ(back->blockScale, 0.8f);
    EXPECT_EQ(back->slotSpacing, 1.7f);
    EXPECT_EQ(back->beltCornerRadius, 1.1f);
    EXPECT_EQ(back->trayStackSpacing, 0.3f);
    EXPECT_EQ(back->deckColSpacing, 2.2f);
    EXPECT_EQ(back->deckRowSpacing, 1.3f);
    EXPECT_EQ(back->holdingCount, 3);
    EXPECT_EQ(back->holdingSpacing, 1.9f);
    EXPECT_TRUE(back->canColorize);
    EXPECT_EQ(back->maxColors, 3);
    EXPECT_EQ(back->overlayOffset, level.overlayOffset);
    EXPECT_EQ(back->overlayScale, level.overlayScale);
}

// The byte FF never occurs in UTF-8, and the JSON library's default dump throws on it. The writer
// puts the replacement character U+FFFD there instead, which is the bytes EF BF BD, and keeps the
// rest of the name.
TEST(LevelDataWrite, InvalidUtf8InTheNameIsReplacedNotFatal) {
    LevelData level;
    level.levelName = "bad\xFFname";
    const auto back = LevelData::CreateFromJson(level.ExportToJson());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->levelName, "bad\xEF\xBF\xBDname");
}
