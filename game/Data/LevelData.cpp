/*
 * Turns level JSON text into a level record and back. On the way in, comments are stripped and
 * nesting is measured, then the event reader or the tree reader fills a LevelJsonLvl, which
 * ImportData checks and spreads into a dense grid and deck columns. The import entry points share
 * that path and differ in how they report a failure and where the result goes. On the way out,
 * ExportToJson rebuilds the sparse block and pig lists from the record. ImportData can stop
 * half-way, so its callers run it on a fresh record and drop that record on failure.
 */
#include "Data/LevelData.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include <re2/re2.h>
#include <nlohmann/json.hpp>

#include "Data/JsonFields.h"
#include "Data/LevelJsonSaxReader.h"
#include "engine/Log.h"

namespace Quorvel {

namespace {

const RE2& BlockCommentPattern() {
    // Latin-1 so that the patterns work byte by byte: a stray non-UTF-8 byte inside a comment
    // must not stop "[\s\S]" from spanning it.
    static const RE2 pattern(R"(/\*[\s\S]*?\*/)", RE2::Latin1);
    return pattern;
}

// The dot does not match a newline, so a match ends with its line and the line break stays in the
// text.
const RE2& LineCommentPattern() {
    static const RE2 pattern("//.*", RE2::Latin1);
    return pattern;
}

// True for an empty text as well, so a text made up of comments alone counts as having no level
// rather than as a parse error.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

int LevelData::Rows() const { return static_cast<int>(layoutRows.size()); }

// Row 0 alone decides the width; rows of another length are possible in a hand-built record, which
// is why GetCell checks the column against the row it reads.
int LevelData::Cols() const { return layoutRows.empty() ? 0 : static_cast<int>(layoutRows[0].cells.size()); }

int LevelData::GetCell(int r, int c) const {
    if (r < 0 || c < 0 || r >= Rows()) {
        return 0;
    }
    const std::vector<int>& cells = layoutRows[static_cast<size_t>(r)].cells;
    // The cast cannot wrap because negative columns were turned away above.
    if (static_cast<size_t>(c) >= cells.size()) {
        return 0;
    }
    return cells[static_cast<size_t>(c)];
}

std::string LevelData::GetColorName(int code) {
    switch (code) {
        case 1:
            return "pink";
        case 2:
            return "blue";
        case 3:
            return "green";
        case 4:
            return "yellow";
        default:
            return "empty";
    }
}

// Folds only ASCII letters, without the locale, so "PINK" and "Pink" both give 1 on every system.
// "empty" has no case of its own and falls through to 0, the code it stands for.
int LevelData::GetColorCode(std::string_view colorName) {
    std::string lower(colorName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    if (lower == "pink") return 1;
    if (lower == "blue") return 2;
    if (lower == "green") return 3;
    if (lower == "yellow") return 4;
    return 0;
}

// Tries a number first and a color name second: "3" and "+3" give 3, "-2" gives -2, "Pink" gives
// 1. The number is not checked against the palette or the four named colors, so "7" stays 7.
int LevelData::ParseColorText(std::string_view text) {
    std::string_view digits = text;
    // from_chars takes a minus sign but not a plus sign.
    if (!digits.empty() && digits.front() == '+') {
        // Once the plus is gone, "+-3" would read as -3, so a minus in second place sends the
        // whole text to the name lookup, which gives 0.
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return GetColorCode(text);
        }
    }
    int code = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // Only a number that uses up the whole text counts. "3x" stops before the end and a value
    // beyond 32 bits reports an error; both go on to the name lookup and end as 0.
    if (!digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size()) {
        return code;
    }
    return GetColorCode(text);
}

std::string LevelData::RemoveComments(std::string_view text) {
    std::string cleaned(text);
    RE2::GlobalReplace(&cleaned, BlockCommentPattern(), "");
    RE2::GlobalReplace(&cleaned, LineCommentPattern(), "");
    return cleaned;
}

// The one path from text to level object for every import. The caller gets a filled out only with
// Level; error is set with Failed and left alone with NoLevel, which covers a blank text, a root
// of null and a missing or null "level".
LevelData::ReadOutcome LevelData::ReadLevelText(std::string_view text, JsonReader reader, LevelJsonLvl& out,
                                                std::string& error) {
    const std::string cleaned = RemoveComments(text);
    if (IsBlank(cleaned)) {
        return ReadOutcome::NoLevel;
    }
    // Refused before parsing so that no later walk over the tree can recurse without bound.
    if (JsonFields::NestingDepth(cleaned) > MAX_JSON_DEPTH) {
        error = "nesting is deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return ReadOutcome::Failed;
    }
    // Building the tree costs most of the read; the event reader takes the usual texts and hands
    // back anything else, so every message and correction stays the tree reader's.
    if (reader == JsonReader::Fast && LevelJsonSaxReader::Read(cleaned, out)) {
        return ReadOutcome::Level;
    }
    nlohmann::json root;
    try {
        // Plain json, not ordered_json, for reading: ordered_json inserts keys in linear time,
        // so an object with many keys would take quadratic time to parse.
        root = nlohmann::json::parse(cleaned);
    } catch (const nlohmann::json::exception& exception) {
        error = exception.what();
        return ReadOutcome::Failed;
    }
    if (root.is_null()) {
        return ReadOutcome::NoLevel;
    }
    LevelJsonWrapper wrapper;
    if (!LevelJsonWrapper::FromJson(root, wrapper, error)) {
        return ReadOutcome::Failed;
    }
    if (!wrapper.level) {
        return ReadOutcome::NoLevel;
    }
    out = std::move(*wrapper.level);
    return ReadOutcome::Level;
}

// Copies the settings first, then builds the grid, then the deck, and returns at the first error
// with the later parts not yet replaced. Limits are tested before the matching allocation, so a
// short text with huge numbers cannot claim much memory.
bool LevelData::ImportData(const LevelJsonLvl& data, std::string& error) {
    levelName = data.levelName;
    maxTraces = data.maxTraces;
    gridSize = data.gridSize;
    // A key missing from the text arrives as 0. Here and for holdingCount, zero or less is
    // replaced by the default; the other numbers are taken as they come, so a missing gridSize
    // becomes 0 and not 0.6.
    blockScale = data.blockScale > 0.0f ? data.blockScale : 1.0f;
    slotSpacing = data.slotSpacing;
    beltCornerRadius = data.beltCornerRadius;
    trayStackSpacing = data.trayStackSpacing;
    deckColSpacing = data.deckColSpacing;
    deckRowSpacing = data.deckRowSpacing;
    holdingCount = data.holdingCount > 0 ? data.holdingCount : 5;
    holdingSpacing = data.holdingSpacing;
    canColorize = data.canColorize;
    maxColors = data.maxColors;
    overlayOffset = data.overlayOffset;
    overlayScale = data.overlayScale;

    palette.clear();
    for (const std::string& text : data.palette) {
        Engine::Color color;
        if (Engine::Color::ParseHtmlString(text, color)) {
            palette.push_back(color);
        }
    }

    layoutRows.clear();
    // Negative sizes count as 0, so a width of -3 with a height of 5 gives five rows without
    // cells.
    const int rows = std::max(data.gridHeight, 0);
    const int cols = std::max(data.gridWidth, 0);
    // Both the sides and the product must fit: 200 x 150 is exactly 30000 cells and passes, 200 x
    // 151 is refused, and so is 10001 x 1 for its side alone.
    if (rows > MAX_GRID_SIDE || cols > MAX_GRID_SIDE ||
        static_cast<long long>(rows) * static_cast<long long>(cols) > MAX_GRID_CELLS) {
        error = "a grid of " + std::to_string(data.gridWidth) + " x " + std::to_string(data.gridHeight) +
                " is larger than " + std::to_string(MAX_GRID_SIDE) + " per side or " +
                std::to_string(MAX_GRID_CELLS) + " cells";
        return false;
    }
    layoutRows.assign(static_cast<size_t>(rows), LevelRow{std::vector<int>(static_cast<size_t>(cols), 0)});

    for (size_t i = 0; i < data.blocks.size(); ++i) {
        const BlockJson& block = data.blocks[i];
        // The order of the tests matters: a block on a row past the end is skipped even when its
        // column is negative; only an index below zero on an existing row is an error.
        if (block.y >= Rows()) {
            continue;
        }
        if (block.y < 0) {
            error = "block " + std::to_string(i) + ": y " + std::to_string(block.y) + " is out of range";
            return false;
        }
        std::vector<int>& cells = layoutRows[static_cast<size_t>(block.y)].cells;
        if (block.x >= static_cast<int>(cells.size())) {
            continue;
        }
        if (block.x < 0) {
            error = "block " + std::to_string(i) + ": x " + std::to_string(block.x) + " is out of range";
            return false;
        }
        // When two blocks name the same cell, the later one in the list wins.
        cells[static_cast<size_t>(block.x)] = ParseColorText(block.color);
    }

    deck.clear();
    if (data.pigs.size() > static_cast<size_t>(MAX_DECK_PIGS)) {
        error = "a deck of " + std::to_string(data.pigs.size()) + " pigs is larger than the limit of " +
                std::to_string(MAX_DECK_PIGS) + " pigs";
        return false;
    }
    // Starting at -1 makes a level without pigs end with zero columns. Pigs in slots 0 and 2 give
    // a maximum of 2 and so three columns, the middle one empty.
    int maxSlot = -1;
    for (const PigJson& pig : data.pigs) {
        maxSlot = std::max(maxSlot, pig.slot);
    }
    // Tested before the resize below, where adding one to the largest int would overflow.
    if (maxSlot >= MAX_DECK_COLUMNS) {
        error = "pig slot " + std::to_string(maxSlot) + " is beyond the limit of " +
                std::to_string(MAX_DECK_COLUMNS) + " deck columns";
        return false;
    }
    deck.resize(static_cast<size_t>(maxSlot + 1));
    for (size_t i = 0; i < data.pigs.size(); ++i) {
        const PigJson& pig = data.pigs[i];
        if (pig.slot >= static_cast<int>(deck.size())) {
            continue;
        }
        if (pig.slot < 0) {
            error = "pig " + std::to_string(i) + ": slot " + std::to_string(pig.slot) + " is out of range";
            return false;
        }
        // Pigs join their column in list order, so the order in the text is the order within the
        // column.
        deck[static_cast<size_t>(pig.slot)].pigs.emplace_back(ParseColorText(pig.color), pig.ammo);
    }
    return true;
}

std::unique_ptr<LevelData> LevelData::CreateFromJson(std::string_view json, JsonReader reader) {
    if (json.empty()) {
        return nullptr;
    }
    LevelJsonLvl level;
    std::string error;
    switch (ReadLevelText(json, reader, level, error)) {
        case ReadOutcome::NoLevel:
            return nullptr;
        case ReadOutcome::Failed:
            Engine::Log::Error("Error parsing JSON: " + error);
            return nullptr;
        case ReadOutcome::Level:
            break;
    }
    auto data = std::make_unique<LevelData>();
    if (!data->ImportData(level, error)) {
        Engine::Log::Error("Error parsing JSON: " + error);
        return nullptr;
    }
    return data;
}

// Clearing error first lets the caller tell the two kinds of nullptr apart: an empty error means
// there was no level, a filled one says what was wrong.
std::unique_ptr<LevelData> LevelData::ReadFromJson(std::string_view json, std::string& error) {
    error.clear();
    LevelJsonLvl level;
    if (json.empty() || ReadLevelText(json, JsonReader::Fast, level, error) != ReadOutcome::Level) {
        return nullptr;
    }
    auto data = std::make_unique<LevelData>();
    if (!data->ImportData(level, error)) {
        return nullptr;
    }
    return data;
}

void LevelData::ImportFromJson(JsonReader reader) {
    if (jsonInput.empty()) {
        Engine::Log::Error("JSON Input is empty!");
        return;
    }
    LevelJsonLvl level;
    std::string error;
    switch (ReadLevelText(jsonInput, reader, level, error)) {
        case ReadOutcome::NoLevel:
            Engine::Log::Error("Failed to parse JSON. Ensure it starts with { \"level\": ... }");
            return;
        case ReadOutcome::Failed:
            Engine::Log::Error("Error parsing JSON: " + error);
            return;
        case ReadOutcome::Level:
            break;
    }
    // Imported into a fresh record and taken over whole: a failure half-way must not leave this
    // record with a new grid and the old deck.
    LevelData imported;
    if (!imported.ImportData(level, error)) {
        Engine::Log::Error("Error parsing JSON: " + error);
        return;
    }
    // ImportData never touches jsonInput, so the fresh record's copy is empty; without this move
    // the assignment below would wipe the text the user imported from.
    imported.jsonInput = std::move(jsonInput);
    *this = std::move(imported);
    // These are the sizes written in the text, before negative ones are raised to 0.
    Engine::Log::Info("Level Imported Successfully! Size: " + std::to_string(level.gridWidth) + "x" +
                      std::to_string(level.gridHeight));
}

std::string LevelData::ExportToJson() const {
    LevelJsonLvl level;
    level.levelName = levelName;
    level.gridWidth = Cols();
    level.gridHeight = Rows();
    level.maxTraces = maxTraces;
    level.gridSize = gridSize;
    level.blockScale = blockScale;
    level.slotSpacing = slotSpacing;
    level.beltCornerRadius = beltCornerRadius;
    level.trayStackSpacing = trayStackSpacing;
    level.deckColSpacing = deckColSpacing;
    level.deckRowSpacing = deckRowSpacing;
    level.holdingCount = holdingCount;
    level.holdingSpacing = holdingSpacing;
    level.canColorize = canColorize;
    level.maxColors = maxColors;
    level.overlayOffset = overlayOffset;
    level.overlayScale = overlayScale;

    level.palette.reserve(palette.size());
    for (const Engine::Color& color : palette) {
        level.palette.push_back(Engine::Color::ToHexRGBA(color));
    }
    // Only cells inside Rows x Cols are written: a short row reads as 0 past its end, and cells
    // beyond the width of row 0 are left out. Empty cells need no entry because the import starts
    // from a grid of zeros.
    const int rows = Rows();
    const int cols = Cols();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int code = GetCell(r, c);
            if (code != 0) {
                // Codes are written as decimal text, not as color names, so ParseColorText gets
                // back the exact number, even one without a name.
                level.blocks.push_back(BlockJson{c, r, std::to_string(code)});
            }
        }
    }
    for (size_t i = 0; i < deck.size(); ++i) {
        for (const PigInfo& pig : deck[i].pigs) {
            level.pigs.push_back(PigJson{static_cast<int>(i), std::to_string(pig.c), pig.a});
        }
    }

    LevelJsonWrapper wrapper;
    wrapper.level = std::move(level);
    return JsonFields::Dump(wrapper.ToJson());
}

}  // namespace Quorvel
