/*
 * Checks how level JSON turns into a LevelData record, from the removal of comments through
 * parsing to the finished grid, palette and deck. Most tests go through Read, which yields a new
 * record or null, while the import tests fill an existing record from its own input text. A
 * captured log separates the outcomes: success and a text without a level are silent in Read, and
 * bad input writes one error line. The limits on grid size, deck size and nesting are tried from
 * both sides, so changing one means changing its numbers here too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/LevelData.h"
#include "engine/Log.h"

using Engine::LogCapture;
using Engine::LogLevel;
using Quorvel::LevelData;
using Quorvel::PigInfo;

namespace {

// Wraps the fields in the outer "level" object that the reader requires, so a test can spell out
// only the fields it is about.
std::string Level(const std::string& body) { return "{\"level\":{" + body + "}}"; }

std::unique_ptr<LevelData> Read(const std::string& text) { return LevelData::CreateFromJson(text); }

}  // namespace

// The two corrections are the holding count, where 0 becomes 5, and the block scale, where 0
// becomes 1. Both happen without a log line.
TEST(LevelDataRead, EmptyLevelObjectGivesZeroesAndTheTwoCorrections) {
    LogCapture log;
    const auto level = Read(R"({"level": {}})");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "");
    EXPECT_EQ(level->Rows(), 0);
    EXPECT_EQ(level->Cols(), 0);
    EXPECT_TRUE(level->palette.empty());
    EXPECT_TRUE(level->deck.empty());
    EXPECT_EQ(level->maxTraces, 0);
    EXPECT_EQ(level->gridSize, 0.0f);
    EXPECT_EQ(level->blockScale, 1.0f);
    EXPECT_EQ(level->holdingCount, 5);
    for (float spacing : {level->slotSpacing, level->beltCornerRadius, level->trayStackSpacing,
                          level->deckColSpacing, level->deckRowSpacing, level->holdingSpacing}) {
        EXPECT_EQ(spacing, 0.0f);
    }
    EXPECT_EQ(level->maxColors, 0);
    EXPECT_EQ(level->overlayScale, Engine::Vector2(0, 0));  // a missing key reads as zero, not (1, 1)
    EXPECT_TRUE(log.Entries().empty());
}

// Covers empty text, a null or absent level, and texts that hold nothing once comments are
// removed. Null alone therefore does not mean an error; a caller has to look at the log to tell
// the cases apart.
TEST(LevelDataRead, TextsWithoutALevelGiveNoneSilently) {
    for (const char* text : {"", "{}", R"({"level": null})", R"({"other": {"gridWidth": 3}})", "null", "  \n",
                             "// only a comment", "/* block */"}) {
        LogCapture log;
        EXPECT_EQ(Read(text), nullptr) << text;
        EXPECT_TRUE(log.Entries().empty()) << text;
    }
}

// Each setting differs from what a missing key would give, so a field that is not copied shows up.
// The holding count of 4 and scale of 0.9 are positive and stay uncorrected, and the unknown key
// is ignored without failing the read.
TEST(LevelDataRead, AllFieldsAreCopied) {
    const auto level = Read(Level(R"(
        "levelName": "Heart", "gridWidth": 2, "gridHeight": 1, "maxTraces": 3, "gridSize": 0.5,
        "blockScale": 0.9, "slotSpacing": 1.25, "beltCornerRadius": 2, "trayStackSpacing": 0.2,
        "deckColSpacing": 1.6, "deckRowSpacing": 1.2, "holdingCount": 4, "holdingSpacing": 1.5,
        "canColorize": true, "maxColors": 7, "overlayOffset": {"x": 0.25, "y": -1},
        "overlayScale": {"x": 2, "y": 3}, "unknownKey": [1, 2])"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Heart");
    EXPECT_EQ(level->Cols(), 2);
    EXPECT_EQ(level->Rows(), 1);
    EXPECT_EQ(level->maxTraces, 3);
    EXPECT_EQ(level->gridSize, 0.5f);
    EXPECT_EQ(level->blockScale, 0.9f);
    EXPECT_EQ(level->slotSpacing, 1.25f);
    EXPECT_EQ(level->beltCornerRadius, 2.0f);
    EXPECT_EQ(level->trayStackSpacing, 0.2f);
    EXPECT_EQ(level->deckColSpacing, 1.6f);
    EXPECT_EQ(level->deckRowSpacing, 1.2f);
    EXPECT_EQ(level->holdingCount, 4);
    EXPECT_EQ(level->holdingSpacing, 1.5f);
    EXPECT_TRUE(level->canColorize);
    EXPECT_EQ(level->maxColors, 7);
    EXPECT_EQ(level->overlayOffset, Engine::Vector2(0.25f, -1.0f));
    EXPECT_EQ(level->overlayScale, Engine::Vector2(2.0f, 3.0f));
}

// Only values of zero or below are replaced: -3 becomes 5 and -2.5 becomes 1, while 1 and 0.01 are
// kept however small. The trace limit has no such correction, so -2 comes through as it is.
TEST(LevelDataRead, HoldingCountAndBlockScaleCorrections) {
    struct Case {
        const char* body;
        int holdingCount;
        float blockScale;
        int maxTraces;
    };
    const Case cases[] = {
        {R"("holdingCount": 0, "blockScale": 0, "maxTraces": 0)", 5, 1.0f, 0},
        {R"("holdingCount": -3, "blockScale": -2.5)", 5, 1.0f, 0},
        {R"("holdingCount": 1, "blockScale": 0.01, "maxTraces": -2)", 1, 0.01f, -2},
        {R"("holdingCount": 9, "blockScale": 3)", 9, 3.0f, 0},
    };
    for (const Case& test : cases) {
        const auto level = Read(Level(test.body));
        ASSERT_NE(level, nullptr) << test.body;
        EXPECT_EQ(level->holdingCount, test.holdingCount) << test.body;
        EXPECT_EQ(level->blockScale, test.blockScale) << test.body;
        EXPECT_EQ(level->maxTraces, test.maxTraces) << test.body;
    }
}

// Skipped entries leave no gap, so later colours move down: with "oops" dropped, green lands at
// index 1. Six digits give full alpha, five digits do not parse, and the alpha pair 80 is
// hexadecimal for 128 of 255. A null entry is skipped too, whereas a number in the palette fails
// the whole read, as the bad input test shows.
TEST(LevelDataRead, PaletteEntriesThatDoNotParseAreSkipped) {
    struct Case {
        const char* palette;
        std::vector<Engine::Color> expected;
    };
    const Case cases[] = {
        {R"(["#FF0000FF", "oops", "#00FF00FF"])", {{1, 0, 0, 1}, {0, 1, 0, 1}}},
        {R"(["#0000FF", "", null, "#12345", "#00000080"])", {{0, 0, 1, 1}, {0, 0, 0, 128 / 255.0f}}},
        {R"([])", {}},
    };
    for (const Case& test : cases) {
        const auto level = Read(Level(std::string("\"palette\": ") + test.palette));
        ASSERT_NE(level, nullptr) << test.palette;
        EXPECT_EQ(level->palette, test.expected) << test.palette;
    }
}

// Whole numbers, with or without a sign, are taken as codes unchanged, and other texts are looked
// up as names with letter case ignored in "Blue" and "YELLOW". A name that is not known gives 0,
// the same code as "red".
TEST(LevelDataRead, BlocksFillTheGridAndColorTextsReadAsCodesOrNames) {
    const auto level = Read(Level(R"(
        "gridWidth": 4, "gridHeight": 2,
        "blocks": [
            {"x": 0, "y": 0, "color": "pink"}, {"x": 1, "y": 0, "color": "1"}, {"x": 2, "y": 0, "color": "Blue"},
            {"x": 3, "y": 0, "color": "red"}, {"x": 0, "y": 1, "color": "-2"}, {"x": 1, "y": 1, "color": "+7"},
            {"x": 2, "y": 1, "color": "99999999999"}, {"x": 3, "y": 1, "color": "3"},
            {"x": 3, "y": 1, "color": "YELLOW"},
            {"x": 4, "y": 0, "color": "2"}, {"x": 0, "y": 2, "color": "2"}, {"x": -1, "y": 5, "color": "2"}
        ])"));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->Rows(), 2);
    ASSERT_EQ(level->Cols(), 4);
    // A later block overwrites, out-of-range ones vanish, a number too large for 32 bits is a name.
    EXPECT_EQ(level->layoutRows[0].cells, (std::vector<int>{1, 1, 2, 0}));
    // Cell 2 held 99999999999, which ends as an unknown name and so 0. Cell 3 was first 3 and then
    // overwritten by YELLOW, which is 4.
    EXPECT_EQ(level->layoutRows[1].cells, (std::vector<int>{-2, 7, 0, 4}));
}

// Height decides whether rows exist at all. A width of 0 or -4 with height 2 still makes two rows,
// each empty, while a height of 0 leaves no row to measure, so the column count is 0 even for
// width 3.
TEST(LevelDataRead, NonPositiveGridSizesMakeNoRowsOrNoCells) {
    struct Case {
        int width, height, rows, cols;
    };
    const Case cases[] = {{3, 2, 2, 3}, {0, 2, 2, 0}, {-4, 2, 2, 0}, {3, 0, 0, 0}, {3, -1, 0, 0}};
    for (const Case& test : cases) {
        const auto level = Read(Level("\"gridWidth\": " + std::to_string(test.width) +
                                      ", \"gridHeight\": " + std::to_string(test.height)));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->Rows(), test.rows) << test.width << "x" << test.height;
        EXPECT_EQ(level->Cols(), test.cols) << test.width << "x" << test.height;
    }
}

// The highest slot sets the number of columns, so slots 2 and 0 make three columns with an empty
// one between them. Inside a column the pigs keep their order in the array, even when other slots
// come in between. Ammo is not corrected, so -3 stays, and the unknown colour becomes 0.
TEST(LevelDataRead, PigSlotsMakeColumnsInArrayOrder) {
    const auto level = Read(Level(R"("pigs": [
        {"slot": 2, "color": "green", "ammo": 5}, {"slot": 0, "color": "1", "ammo": 7},
        {"slot": 2, "color": "4", "ammo": -3}, {"slot": 0, "color": "nope", "ammo": 0}])"));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->deck.size(), 3u);
    EXPECT_EQ(level->deck[0].pigs, (std::vector<PigInfo>{{1, 7}, {0, 0}}));
    EXPECT_TRUE(level->deck[1].pigs.empty());
    EXPECT_EQ(level->deck[2].pigs, (std::vector<PigInfo>{{3, 5}, {4, -3}}));
}

TEST(LevelDataRead, CommentsAreRemovedBeforeParsing) {
    const auto level = Read(R"({
        /* a block comment
           over several lines */
        "level": {
            "levelName": "Fish", // the name
            "gridWidth": 2, /* inline */ "gridHeight": 1
        }
    })");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->levelName, "Fish");
    EXPECT_EQ(level->Cols(), 2);
    EXPECT_EQ(level->Rows(), 1);

    // The passes do not know about strings: two slashes in a value cut the rest of its line.
    LogCapture log;
    // Cutting from the slashes leaves the name without its closing quote, so the text no longer
    // parses.
    EXPECT_EQ(Read("{\"level\": {\"levelName\": \"a//b\",\n\"gridWidth\": 2}}"), nullptr);
    EXPECT_TRUE(log.Contains("Error parsing JSON: "));
    // Block comments go first, so a line comment inside one does not hide its end.
    const auto second = Read("{\"level\": {/* // */ \"gridWidth\": 3, \"gridHeight\": 1}}");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Cols(), 3);
}

TEST(LevelDataRead, RemoveCommentsRunsBlockThenLinePass) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/* x\n y */b", "ab"},
        {"a /* one */ b /* two */ c", "a  b  c"},
        {"x // rest\ny", "x \ny"},
        {"x // rest\r\ny", "x \ny"},
        {"/* never closed\n// line\nz", "/* never closed\n\nz"},
        {"\"http://host\"", "\"http:"},
        {"/*/ still open */ done", " done"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(LevelData::RemoveComments(text), expected) << text;
    }
}

namespace {
// A level whose deck holds `count` pigs in one column.
std::string DeckOf(int count) {
    // Entries are joined with a comma before each one but the first, since a trailing comma would
    // itself be a parse error and hide what the deck size does.
    std::string pigs;
    for (int i = 0; i < count; ++i)
        pigs += std::string(i ? "," : "") + R"({"slot": 0, "color": "1", "ammo": 1})";
    return R"({"level": {"pigs": [)" + pigs + "]}}";
}
}  // namespace

// Every text here must give null and exactly one log entry, an error with the common prefix and
// some detail after it. The rows cover negative indices, wrong value types, numbers out of range,
// broken syntax, invalid UTF-8 and sizes beyond the limits.
TEST(LevelDataRead, BadInputFailsWithAnErrorLine) {
    // These strings are named locals because the array below keeps only their character pointers,
    // so they have to live as long as the loop.
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    const std::string crowdedDeck = DeckOf(LevelData::MAX_DECK_PIGS + 1);
    // The size rows break different limits: 10001 x 1 is too long on one side, while 151 x 200
    // makes 30200 cells and 10000 x 4 makes 40000, both over 30000. Width 0 with a height of
    // 2000000000 has no cells, yet fails on its side length. Slot 10000 is one past the last
    // allowed slot, 9999.
    const char* cases[] = {
        R"({"level": {"gridWidth": 2, "gridHeight": 1, "blocks": [{"x": -1, "y": 0, "color": "1"}]}})",
        R"({"level": {"gridWidth": 2, "gridHeight": 1, "blocks": [{"x": 0, "y": -1, "color": "1"}]}})",
        R"({"level": {"blocks": [{"x": 0, "y": -1, "color": "1"}]}})",  // no rows at all: still an error
        R"({"level": {"pigs": [{"slot": -1, "color": "1", "ammo": 3}]}})",
        R"({"level": {"pigs": [{"slot": 1, "color": "1", "ammo": 3}, {"slot": -2, "color": "1"}]}})",
        R"({"level": {"gridWidth": "3"}})",
        R"({"level": {"gridWidth": 2.5}})",
        R"({"level": {"gridWidth": 2147483648}})",
        R"({"level": {"maxTraces": -2147483649}})",
        R"({"level": {"gridSize": 1e39}})",
        R"({"level": {"gridSize": "0.6"}})",
        R"({"level": {"canColorize": 1}})",
        R"({"level": {"levelName": 5}})",
        R"({"level": {"palette": "#FF0000FF"}})",
        R"({"level": {"palette": [255]}})",
        R"({"level": {"blocks": [[0, 0, "1"]]}})",
        R"({"level": {"blocks": [{"x": 0, "y": 0, "color": 3}]}})",
        R"({"level": {"pigs": [{"slot": 0, "color": "1", "ammo": "5"}]}})",
        R"({"level": {"overlayScale": [1, 1]}})",
        R"({"level": {"overlayScale": {"x": true}}})",
        R"({"level": 5})",
        R"([{"level": {}}])",
        R"({"level": {"gridWidth": 3,}})",
        R"({"level": {"gridWidth": 10001, "gridHeight": 1}})",
        R"({"level": {"gridWidth": 1, "gridHeight": 10001}})",
        R"({"level": {"gridWidth": 0, "gridHeight": 2000000000}})",
        R"({"level": {"gridWidth": 1001, "gridHeight": 1000}})",
        R"({"level": {"gridWidth": 151, "gridHeight": 200}})",
        R"({"level": {"gridWidth": 10000, "gridHeight": 4}})",
        R"({"level": {"pigs": [{"slot": 10000, "color": "1", "ammo": 1}]}})",
        R"({"level": {"pigs": [{"slot": 2147483647, "color": "1", "ammo": 1}]}})",
        "{\"level\": {\"levelName\": \"\xff\"}}",
        deep.c_str(),
        crowdedDeck.c_str(),
    };
    for (const char* text : cases) {
        LogCapture log;
        // The failure text is cut to 200 characters because the nested and crowded inputs run to
        // thousands.
        EXPECT_EQ(Read(text), nullptr) << std::string(text).substr(0, 200);
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0].rfind("Error parsing JSON: ", 0), 0u) << errors[0];
        EXPECT_GT(errors[0].size(), std::string("Error parsing JSON: ").size()) << text;
        EXPECT_EQ(log.Entries().size(), 1u) << text;
    }
}

// The accepted side of the same limits: 150 x 200 and 10000 x 3 both make exactly 30000 cells, and
// the deck holds exactly the maximum. A negative width counts as no cells, so -5 x 10000 passes.
// Numbers written as 5.0 or 1e0 are accepted as integers because their value is whole.
TEST(LevelDataRead, LimitsAndNegativeIndicesOnTheEdgeOfAllowed) {
    const std::string fullDeck = DeckOf(LevelData::MAX_DECK_PIGS);
    const char* cases[] = {
        R"({"level": {"gridWidth": 150, "gridHeight": 200}})",
        R"({"level": {"gridWidth": 10000, "gridHeight": 3}})",
        fullDeck.c_str(),
        R"({"level": {"gridWidth": -5, "gridHeight": 10000}})",
        R"({"level": {"pigs": [{"slot": 9999, "color": "1", "ammo": 1}]}})",
        // Skipped before the negative index is looked at: the row or the slot does not exist.
        R"({"level": {"gridWidth": 2, "gridHeight": 1, "blocks": [{"x": -1, "y": 1, "color": "1"}]}})",
        R"({"level": {"gridWidth": 2, "gridHeight": 1, "blocks": [{"x": -1, "y": 3, "color": "1"}]}})",
        R"({"level": {"gridWidth": 5.0, "gridHeight": 1e0}})",
    };
    for (const char* text : cases) {
        LogCapture log;
        EXPECT_NE(Read(text), nullptr) << std::string(text).substr(0, 200);
        EXPECT_TRUE(log.Entries().empty()) << std::string(text).substr(0, 200);
    }
    // The root object and the level object add the two remaining levels to these 1022 arrays.
    const std::string nested =
        "{\"level\": {\"x\": " + std::string(1022, '[') + std::string(1022, ']') + "}}";
    EXPECT_NE(Read(nested), nullptr);  // 1024 levels deep in all
}

TEST(LevelDataRead, LevelsBeyondTheLimitsNameTheirSizeAndTheLimit) {
    // The text is an owned string because DeckOf returns a temporary, which a plain pointer would
    // outlive.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {R"({"level": {"gridWidth": 151, "gridHeight": 200}})",
         "Error parsing JSON: a grid of 151 x 200 is larger than 10000 per side or 30000 cells"},
        {DeckOf(4001), "Error parsing JSON: a deck of 4001 pigs is larger than the limit of 4000 pigs"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Read(c.text), nullptr) << c.error;
        // Comparing the whole list checks the exact wording and also that no second error was
        // written. The limits are spelled out in these messages, so raising MAX_DECK_PIGS breaks
        // this test until its numbers follow.
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.error});
    }
}

// An absent colour is not an error, unlike one of the wrong type, and gives the same code 0 as an
// unknown name.
TEST(LevelDataRead, MissingColorKeyReadsAsCodeZero) {
    const auto level = Read(Level(R"("gridWidth": 1, "gridHeight": 1, "blocks": [{"x": 0, "y": 0}],
                                     "pigs": [{"slot": 0, "ammo": 2}])"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetCell(0, 0), 0);
    EXPECT_EQ(level->deck[0].pigs, (std::vector<PigInfo>{{0, 2}}));
}

// Importing applies the same rules as reading: the holding count of 0 becomes 5, slot 1 leaves an
// empty column 0 before it, and "blue" becomes code 2. The logged size is columns by rows, so
// width 3 and height 2 read as 3x2.
TEST(LevelDataImport, ImportsTheInputTextAndLogsItsSize) {
    LevelData level;
    level.jsonInput = Level(R"("levelName": "Star", "gridWidth": 3, "gridHeight": 2, "holdingCount": 0,
                               "pigs": [{"slot": 1, "color": "blue", "ammo": 4}])");
    LogCapture log;
    level.ImportFromJson();
    EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Level Imported Successfully! Size: 3x2"});
    EXPECT_EQ(level.levelName, "Star");
    EXPECT_EQ(level.Rows(), 2);
    EXPECT_EQ(level.Cols(), 3);
    EXPECT_EQ(level.holdingCount, 5);
    ASSERT_EQ(level.deck.size(), 2u);
    EXPECT_EQ(level.deck[1].pigs, (std::vector<PigInfo>{{2, 4}}));
    EXPECT_FALSE(level.jsonInput.empty());  // the input text stays for the next import
}

// An import must take effect completely or not at all. The late failures matter most, since by
// then much of the new level has been read and writing it straight into the record would leave a
// mixture of both levels. Empty input and a missing level, which Read passes over silently, are
// logged as errors here.
TEST(LevelDataImport, FailuresLeaveTheRecordUnchanged) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"", "JSON Input is empty!"},
        {"{}", "Failed to parse JSON. Ensure it starts with { \"level\": ... }"},
        {R"({"level": null})", "Failed to parse JSON. Ensure it starts with { \"level\": ... }"},
        {"{\"level\": ", "Error parsing JSON: "},
        // Fails at the pigs, after the name, the settings, the palette and the grid were read.
        {R"({"level": {"levelName": "Other", "gridWidth": 9, "gridHeight": 9, "palette": ["#00FF00FF"],
                       "maxTraces": 1, "pigs": [{"slot": -1, "color": "1", "ammo": 3}]}})",
         "Error parsing JSON: "},
        {R"({"level": {"levelName": "Other", "gridWidth": 9, "gridHeight": 1,
                       "blocks": [{"x": -1, "y": 0, "color": "2"}]}})",
         "Error parsing JSON: "},
    };
    for (const Case& test : cases) {
        LevelData level;
        // Starting values differ from those in the inputs, so a field that leaks through from a
        // failed import is noticed.
        level.levelName = "Mine";
        level.palette = {{1, 0, 0, 1}};
        level.layoutRows = {{{1, 0}}};
        level.deck = {{{{1, 4}}}};
        level.maxTraces = 8;
        level.jsonInput = test.input;
        LogCapture log;
        level.ImportFromJson();
        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << test.input;
        // Matches only the start of the line, because a parse error goes on with details that vary
        // by input.
        EXPECT_EQ(errors[0].rfind(test.message, 0), 0u) << errors[0];
        EXPECT_TRUE(log.Texts(LogLevel::Info).empty());
        EXPECT_EQ(level.levelName, "Mine");
        EXPECT_EQ(level.palette, (std::vector<Engine::Color>{{1, 0, 0, 1}}));
        EXPECT_EQ(level.Rows(), 1);
        EXPECT_EQ(level.Cols(), 2);
        EXPECT_EQ(level.GetCell(0, 0), 1);
        ASSERT_EQ(level.deck.size(), 1u);
        EXPECT_EQ(level.deck[0].pigs, (std::vector<PigInfo>{{1, 4}}));
        EXPECT_EQ(level.maxTraces, 8);
        // The rejected text is kept as well, so it can be corrected and imported again.
        EXPECT_EQ(level.jsonInput, test.input);
    }
}
