#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Data/DeckColumn.h"
#include "Data/LevelJsonLvl.h"
#include "Data/LevelJsonWrapper.h"
#include "Data/LevelRow.h"
#include "Data/PigInfo.h"
#include "engine/Color.h"
#include "engine/Vector.h"

namespace Quorvel {

/// One level in memory: the block grid, its palette, the pig deck and the per-level settings.
/// A plain record that owns all its lists; read from and written to level JSON text.
class LevelData {
public:
    /// Widest and tallest grid a level text may ask for; larger ones would only exhaust memory.
    static constexpr int MAX_GRID_SIDE = 10000;
    /// Most grid cells a level text may ask for: the most that still load and answer the first tap
    /// within a second and play at 60 frames a second, spread or all on one point (bench_large_level).
    static constexpr long long MAX_GRID_CELLS = 30000;
    /// Highest deck column count a level text may ask for (its largest pig slot plus one).
    static constexpr int MAX_DECK_COLUMNS = 10000;
    /// Most pigs a level text may hold in its deck, by the same measure as MAX_GRID_CELLS.
    static constexpr int MAX_DECK_PIGS = 4000;
    /// Deepest bracket nesting a level text may have.
    static constexpr int MAX_JSON_DEPTH = 1024;

    std::string levelName = "New Level";        ///< replaced by the file name in the catalogue
    std::vector<Engine::Color> palette;         ///< entry i is the color of code i + 1
    std::vector<LevelRow> layoutRows;           ///< the grid, row 0 first
    std::vector<DeckColumn> deck;               ///< pig columns, left to right
    int maxTraces = 5;                          ///< traces (trays) at level start
    float gridSize = 0.6f;                      ///< distance between neighbouring block centres
    float blockScale = 1.0f;                    ///< uniform block scale
    float slotSpacing = 1.4f;                   ///< carried into the match settings
    float beltCornerRadius = 1.5f;              ///< radius of the belt's rounded corners
    float trayStackSpacing = 0.15f;             ///< vertical step between stacked trays
    float deckColSpacing = 1.4f;                ///< distance between deck columns
    float deckRowSpacing = 1.1f;                ///< distance between pigs of one column
    int holdingCount = 5;                       ///< number of holding slots
    float holdingSpacing = 1.4f;                ///< distance between holding slots
    bool canColorize = false;                   ///< editor colorizer setting
    int maxColors = 5;                          ///< editor colorizer setting
    Engine::Vector2 overlayOffset{0.0f, 0.0f};  ///< editor colorizer image offset
    Engine::Vector2 overlayScale{1.0f, 1.0f};   ///< editor colorizer image scale
    std::string jsonInput;                      ///< level text for ImportFromJson; never written to a file

    /// Number of grid rows.
    int Rows() const;
    /// Number of cells of row 0, or 0 without rows.
    int Cols() const;
    /// The code at row r, column c; 0 outside the grid or beyond the end of a short row.
    int GetCell(int r, int c) const;

    /// "pink", "blue", "green", "yellow" for codes 1 to 4, else "empty".
    static std::string GetColorName(int code);
    /// The code of a color name in any letter case: pink 1, blue 2, green 3, yellow 4, anything else 0.
    static int GetColorCode(std::string_view colorName);

    /// How a level text is read. Fast reads texts of the usual shape from the parser's events and
    /// leaves every other text to Tree, which builds the whole JSON tree; both give the same results,
    /// and Tree alone is there to check that.
    enum class JsonReader { Fast, Tree };

    /// Reads a level text into a new record; nullptr for an empty text, a text without a level, or
    /// (logged as "Error parsing JSON: ...") a text that cannot be read.
    static std::unique_ptr<LevelData> CreateFromJson(std::string_view json,
                                                     JsonReader reader = JsonReader::Fast);
    /// The same without the log line: nullptr with the reason in `error` (empty for an empty text
    /// or one without a level).
    static std::unique_ptr<LevelData> ReadFromJson(std::string_view json, std::string& error);
    /// "Import Level From JSON": replaces this record's content with the level in jsonInput, and
    /// only if the whole text reads; logs the outcome.
    void ImportFromJson(JsonReader reader = JsonReader::Fast);
    /// The record as indented level JSON text.
    std::string ExportToJson() const;

    /// Drops block comments, then line comments; neither pass knows about quoted text.
    static std::string RemoveComments(std::string_view text);

private:
    /// The code of a block's or pig's color text: a signed decimal 32-bit integer, else a color name.
    static int ParseColorText(std::string_view text);

    enum class ReadOutcome { Level, NoLevel, Failed };

    /// Strips comments and parses the root; the level object lands in out.
    static ReadOutcome ReadLevelText(std::string_view text, JsonReader reader, LevelJsonLvl& out,
                                     std::string& error);
    /// Replaces the record's content (all but jsonInput) with the level object; false with error
    /// on an index below zero or a grid or deck too large, leaving the record partly replaced.
    bool ImportData(const LevelJsonLvl& data, std::string& error);
};

}  // namespace Quorvel
