/*
 * Reads the same texts with LevelData's fast reader and with its tree reader and demands the same
 * outcome from both. ExpectSameResults sends each text through Create and Import, once per reader,
 * and compares the level written back and the log lines. Then it compares the raw record filled by
 * LevelJsonSaxReader with the one TreeRecord builds from a parsed tree. Its return value tells
 * whether the fast reader took the text itself, which the tests check against what they expect for
 * that text.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Data/JsonFields.h"
#include "Data/LevelData.h"
#include "Data/LevelJsonSaxReader.h"
#include "Data/LevelJsonWrapper.h"
#include "engine/Log.h"

using Engine::LogCapture;
using Quorvel::LevelData;
using Quorvel::LevelJsonLvl;
using Quorvel::LevelJsonSaxReader;
using Reader = Quorvel::LevelData::JsonReader;

namespace {

// What a caller can see of one read: the level written back, and every log line.
struct Outcome {
    // Tells whether CreateFromJson returned a level. Import always sets it to true, so a refusal
    // there shows only in the written level and the log.
    bool loaded = false;
    // Stays empty when no level was created.
    std::string written;
    std::vector<std::string> log;
};

// The capture is set up before the read so that it receives every line the read logs.
Outcome Create(const std::string& text, Reader reader) {
    LogCapture log;
    const std::unique_ptr<LevelData> level = LevelData::CreateFromJson(text, reader);
    // Braced values are evaluated from left to right, so the log is collected last and also holds
    // anything logged by the export.
    return {level != nullptr, level ? level->ExportToJson() : std::string(), log.AllTexts()};
}

// Into a record that already holds a level, so that a refused text shows it unchanged.
Outcome Import(const std::string& text, Reader reader) {
    // The record starts as a small valid level: one row with a block and one column with a pig. If
    // the import refuses the text, the export has to show exactly this level for both readers.
    LevelData level;
    level.levelName = "Mine";
    level.layoutRows = {{{1, 0}}};
    level.deck = {{{{1, 4}}}};
    // ImportFromJson takes no text as an argument; it reads the one stored in jsonInput.
    level.jsonInput = text;
    LogCapture log;
    level.ImportFromJson(reader);
    return {true, level.ExportToJson(), log.AllTexts()};
}

// Builds the record by the tree route alone: parse, convert through LevelJsonWrapper, write the
// record out again. The text must already be free of comments, since nlohmann::json::parse rejects
// them by default. Gives nullopt when the text does not parse, does not convert or holds no level.
std::optional<std::string> TreeRecord(const std::string& cleaned) {
    try {
        Quorvel::LevelJsonWrapper wrapper;
        std::string error;
        // The message in error is dropped, because the log lines are already compared through
        // Create and Import.
        if (!Quorvel::LevelJsonWrapper::FromJson(nlohmann::json::parse(cleaned), wrapper, error) ||
            !wrapper.level) {
            return std::nullopt;
        }
        return Quorvel::JsonFields::Dump(wrapper.level->ToJson());
    } catch (const nlohmann::json::exception&) {
        // Catches the library's whole exception family, so a number out of range such as 1e400
        // ends here just as a syntax error does.
        return std::nullopt;
    }
}

// Checks that both readers give the same results for text; returns whether the fast one took it.
bool ExpectSameResults(const std::string& text, const std::string& label) {
    // Create shows what a new level becomes, Import what happens to a level that is already there.
    // Both have the same signature, so one loop serves them.
    for (const auto& read : {&Create, &Import}) {
        const Outcome fast = read(text, Reader::Fast);
        const Outcome tree = read(text, Reader::Tree);
        // These have to be EXPECT checks: the ASSERT forms return without a value and do not
        // compile in a function that returns bool.
        EXPECT_EQ(fast.loaded, tree.loaded) << label;
        EXPECT_EQ(fast.written, tree.written) << label;
        EXPECT_EQ(fast.log, tree.log) << label;
    }
    // The records themselves too, before the grid and the palette parsing can hide a difference.
    const std::string cleaned = LevelData::RemoveComments(text);
    LevelJsonLvl record;
    // A refusal is no failure at this point. The comparisons above already hold for such a text,
    // and the caller decides whether the refusal was expected.
    if (!LevelJsonSaxReader::Read(cleaned, record)) {
        return false;
    }
    // If the tree route gives nullopt for a text the fast reader took, the two sides differ and
    // the check fails. The fast reader may therefore never accept more than the tree does.
    EXPECT_EQ(std::optional<std::string>(Quorvel::JsonFields::Dump(record.ToJson())), TreeRecord(cleaned))
        << label;
    return true;
}

// Takes every entry of the folder, without going into subfolders or looking at extensions. The
// iterator's order is unspecified, so the paths are sorted to run the files in the same order
// everywhere.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends and a leading byte order mark exactly as stored, so the readers
    // see the real bytes.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(LevelJsonSaxReader, ShippedLevelsAndFuzzSeedsReadAsWithTheTree) {
    const std::vector<std::filesystem::path> shipped =
        FilesIn(std::filesystem::path(QUORVEL_ASSETS_DIR) / "Quorvel/Resources/Levels");
    // An empty folder would let the loop pass without checking anything. The seeds below are
    // guarded in the same way.
    ASSERT_FALSE(shipped.empty());
    for (const auto& path : shipped) {
        // Every shipped level is of the usual shape, so the fast reader must take each one.
        EXPECT_TRUE(ExpectSameResults(ReadFile(path), path.string())) << path;
    }
    const std::vector<std::filesystem::path> seeds =
        FilesIn(std::filesystem::path(QUORVEL_SOURCE_DIR) / "fuzz/corpus/level_json");
    ASSERT_FALSE(seeds.empty());
    // The result is ignored on purpose: a seed may have any shape, and only the agreement of the
    // two readers counts.
    for (const auto& path : seeds) ExpectSameResults(ReadFile(path), path.string());
}

TEST(LevelJsonSaxReader, EdgeCasesReadAsWithTheTree) {
    struct Case {
        std::string text;
        // True means only that the fast reader filled a record. The level can still be refused
        // afterwards, as with the block at x -1, which both readers must then report with the same
        // message.
        bool fastTakesIt;
    };
    // Puts 1100 arrays inside each other under a key the record does not know. The fast reader
    // refuses the text, and both ways of reading must still end alike.
    const std::string deep = "{\"level\": {\"x\": " + std::string(1100, '[') + std::string(1100, ']') + "}}";
    // The number cases sit on both sides of each limit. 2147483647 is the largest 32-bit integer
    // and is taken, 2147483648 is refused. 3.4028234663852886e38 is the largest float and is
    // taken; 3.4028235e38, read as a double, lies just above it and is refused, although it would
    // round to that same float. Lost precision is no reason to refuse: 16777217 has no exact
    // float, and 5e-324 is far below the smallest one, yet both are taken.
    const Case cases[] = {
        // The usual shape, in its variations.
        {R"({"level": {}})", true},
        {R"({"level": {"levelName": "All", "gridWidth": 3, "gridHeight": 2, "palette": ["#FF0000FF", "oops", "",
          "#0F0", "#00FF00"], "blocks": [{"x": 0, "y": 0, "color": "1"}, {"x": 2, "y": 1, "color": "Blue"},
          {"x": 1, "y": 1, "color": "+7"}, {"x": 1, "y": 1, "color": "red"}, {"x": 3, "y": 0, "color": "2"}],
          "pigs": [{"slot": 2, "color": "3", "ammo": -4}, {"slot": 0, "color": "pink", "ammo": 9}],
          "maxTraces": 4, "gridSize": 0.6, "blockScale": 0.9, "slotSpacing": 1.4, "beltCornerRadius": 1.5,
          "trayStackSpacing": 0.15, "deckColSpacing": 1.4, "deckRowSpacing": 1.1, "holdingCount": 0,
          "holdingSpacing": 1.4, "canColorize": true, "maxColors": 7, "overlayOffset": {"x": 0.25, "y": -1},
          "overlayScale": {"x": 2, "y": 3}}})",
         true},
        {"// a comment\n{\"level\": /* inline */ {\"gridWidth\": 3, \"gridHeight\": 1} // end\n}", true},
        {"\xEF\xBB\xBF{\"level\": {\"gridWidth\": 1, \"gridHeight\": 1}}", true},
        {R"({"level": {"pigs": [{"ammo": 3, "color": "2", "slot": 1}], "blocks": [{"color": "blue", "y": 0,
          "x": 1}], "gridHeight": 1, "gridWidth": 2, "overlayScale": {"y": 1, "x": 2}, "levelName": "Back"}})",
         true},
        {R"({"level": {"gridWidth": 2, "gridHeight": 2, "blocks": [{"x": 1}, {"y": 1, "color": "3"}, {}],
          "pigs": [{"color": "1"}, {}], "overlayOffset": {"y": 2}, "overlayScale": {}}})",
         true},
        {R"({"level": {"palette": [], "blocks": [], "pigs": []}})", true},
        {R"({"level": {"levelName": "Ünïcødé \u00e9\ud83d\ude00 \"q\" \\ \n \u0000 end"}})", true},
        {R"({"\u006cevel": {"levelN\u0061me": "escaped keys", "gridWidth": 1}})", true},
        // Integers where numbers go, and numbers on the edges of the float range.
        {R"({"level": {"gridSize": 1, "blockScale": -0, "slotSpacing": 9223372036854775807,
          "beltCornerRadius": -9223372036854775808, "trayStackSpacing": 3.4028234663852886e38,
          "deckColSpacing": -1e-50, "deckRowSpacing": 5e-324, "holdingSpacing": 16777217}})",
         true},
        {R"({"level": {"gridSize": -0.0, "blockScale": -3.4028234663852886e38}})", true},
        // Read, then refused by the import with the same message.
        {R"({"level": {"gridWidth": 2, "gridHeight": 1, "blocks": [{"x": -1, "y": 0, "color": "1"}]}})",
         true},
        {R"({"level": {"pigs": [{"slot": 1, "color": "1", "ammo": 3}, {"slot": -2, "color": "1"}]}})", true},
        {R"({"level": {"gridWidth": 2147483647, "gridHeight": -2147483648, "maxTraces": -2147483648}})",
         true},
        {R"({"level": {"pigs": [{"slot": 10000, "color": "1", "ammo": 1}]}})", true},

        // No level, or not an object at the root.
        {"", false},
        {" \n ", false},
        {"{}", false},
        {"null", false},
        {R"({"level": null})", false},
        {R"([{"level": {}}])", false},
        {R"({"level": 5})", false},
        {R"({"level": {"level": {}}})", false},
        // Repeated keys: the tree keeps the last.
        {R"({"level": {}, "level": {"gridWidth": 2, "gridHeight": 1}})", false},
        {R"({"level": {"gridWidth": 2, "gridWidth": 3, "gridHeight": 1}})", false},
        {R"({"level": {"palette": ["#FF0000FF"], "palette": []}})", false},
        {R"({"level": {"gridWidth": 2, "gridHeight": 1, "blocks": [{"x": 0, "x": 1, "color": "1"}]}})",
         false},
        {R"({"level": {"pigs": [{"slot": 0, "slot": 1, "ammo": 1}]}})", false},
        {R"({"level": {"overlayScale": {"x": 1, "x": 2}}})", false},
        // Nulls keep the default, but an empty string in a palette.
        {R"({"level": {"levelName": null, "gridWidth": null, "gridHeight": 1}})", false},
        {R"({"level": {"palette": ["#FF0000FF", null, "#00FF00FF"]}})", false},
        {R"({"level": {"blocks": null, "pigs": null, "palette": null, "overlayOffset": null}})", false},
        {R"({"level": {"overlayOffset": {"x": null, "y": 2}}})", false},
        {R"({"level": {"gridWidth": 1, "gridHeight": 1, "blocks": [{"x": 0, "y": 0, "color": null}]}})",
         false},
        {R"({"level": {"blocks": [null]}})", false},
        // Floats where integers go.
        {R"({"level": {"gridWidth": 5.0, "gridHeight": 1e0}})", false},
        {R"({"level": {"pigs": [{"slot": 0, "ammo": -0.0}]}})", false},
        {R"({"level": {"gridWidth": 2.5}})", false},
        // Numbers beyond the 32-bit integer or float range.
        {R"({"level": {"gridWidth": 2147483648}})", false},
        {R"({"level": {"maxTraces": -2147483649}})", false},
        {R"({"level": {"pigs": [{"slot": 0, "ammo": 18446744073709551615}]}})", false},
        {R"({"level": {"gridWidth": 99999999999999999999}})", false},
        {R"({"level": {"gridSize": 18446744073709551615}})", false},
        {R"({"level": {"gridSize": 3.4028235e38, "blockScale": -3.40282356e38}})", false},
        {R"({"level": {"gridSize": 1e39}})", false},
        {R"({"level": {"gridSize": 1e400}})", false},
        // Unknown keys, whatever their values.
        {R"({"level": {"gridWidth": 2, "extra": {"a": [1, {"b": null}], "c": "d"}}})", false},
        {R"({"level": {"gridWidth": 1}, "version": 2})", false},
        {R"({"level": {"blocks": [{"x": 0, "y": 0, "color": "1", "z": 4}]}})", false},
        {R"({"level": {"overlayOffset": {"x": 1, "y": 2, "z": 3}}})", false},
        {R"({"level": {"gridwidth": 3}})", false},
        {deep, false},
        // Wrong types and nesting.
        {R"({"level": {"blocks": [[0, 0, "1"]]}})", false},
        {R"({"level": {"blocks": {}}})", false},
        {R"({"level": {"palette": [255]}})", false},
        {R"({"level": {"palette": [["#FF0000FF"]]}})", false},
        {R"({"level": {"overlayScale": [1, 1]}})", false},
        {R"({"level": {"canColorize": 1}})", false},
        {R"({"level": {"gridWidth": true}})", false},
        {R"({"level": {"levelName": 5}})", false},
        {R"({"level": {"levelName": {"text": "x"}}})", false},
        {R"({"level": {"gridSize": "0.6"}})", false},
        {R"({"level": {"blocks": [{"x": 0, "y": 0, "color": 3}]}})", false},
        // Texts that do not parse.
        {R"({"level": {"gridWidth": 3,}})", false},
        {R"({"level": {}} {})", false},
        {R"({"level": )", false},
        {"{\"level\": {\"levelName\": \"\xff\"}}", false},
        {"{\"level\": {\"levelName\": \"a//b\",\n\"gridWidth\": 2}}", false},
    };
    for (const Case& test : cases) {
        // The comparison runs in both directions: a text that the fast reader newly accepts fails
        // here just as one it newly refuses. The text serves as its own label, so a failure prints
        // the input.
        EXPECT_EQ(ExpectSameResults(test.text, test.text), test.fastTakesIt) << test.text;
    }
}
