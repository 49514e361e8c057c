/*
 * Builds a LevelData with its default values, turns it into a single line of JSON and sends that
 * to the log. RecordJson assembles the object, with Shortest and Vector converting the
 * floating-point fields, and ExportToJSON prints the result. Neither the scene nor the component's
 * state is read, so the output depends on the record's defaults alone.
 */
#include "Game/LevelEditor.h"

#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "Data/JsonFields.h"
#include "Data/LevelData.h"
#include "engine/Compat.h"
#include "engine/Log.h"

namespace Quorvel {

namespace {

using Json = nlohmann::ordered_json;

// The float as the double its shortest text reads as, so that 0.6f prints "0.6", not
// "0.6000000238418579".
double Shortest(float value) {
    const std::string text = JsonFields::FormatFloat(value);
    // Starting from the plain widening keeps out initialised even if the parse stores nothing.
    double out = value;
    Engine::FromChars(text.data(), text.data() + text.size(), out);
    return out;
}

Json Vector(Engine::Vector2 v) { return Json{{"x", Shortest(v.x)}, {"y", Shortest(v.y)}}; }

// Every field of the record, in declared order, as the record serializer writes plain records.
Json RecordJson(const LevelData& level) {
    // An explicit array, because a default Json is null: an empty palette must print as [] and not
    // as null. The same holds for the rows, the deck and the pigs.
    Json palette = Json::array();
    for (const Engine::Color& c : level.palette)
        palette.push_back(
            Json{{"r", Shortest(c.r)}, {"g", Shortest(c.g)}, {"b", Shortest(c.b)}, {"a", Shortest(c.a)}});
    Json rows = Json::array();
    for (const LevelRow& row : level.layoutRows) rows.push_back(Json{{"cells", row.cells}});
    Json deck = Json::array();
    for (const DeckColumn& column : level.deck) {
        Json pigs = Json::array();
        for (const PigInfo& pig : column.pigs) pigs.push_back(Json{{"c", pig.c}, {"a", pig.a}});
        deck.push_back(Json{{"pigs", std::move(pigs)}});
    }
    // An ordered_json object keeps its keys in insertion order, so the order of these assignments
    // is the order in the output.
    Json out;
    out["levelName"] = level.levelName;
    out["palette"] = std::move(palette);
    out["layoutRows"] = std::move(rows);
    out["deck"] = std::move(deck);
    out["maxTraces"] = level.maxTraces;
    out["gridSize"] = Shortest(level.gridSize);
    out["blockScale"] = Shortest(level.blockScale);
    out["slotSpacing"] = Shortest(level.slotSpacing);
    out["beltCornerRadius"] = Shortest(level.beltCornerRadius);
    out["trayStackSpacing"] = Shortest(level.trayStackSpacing);
    out["deckColSpacing"] = Shortest(level.deckColSpacing);
    out["deckRowSpacing"] = Shortest(level.deckRowSpacing);
    out["holdingCount"] = level.holdingCount;
    out["holdingSpacing"] = Shortest(level.holdingSpacing);
    out["canColorize"] = level.canColorize;
    out["maxColors"] = level.maxColors;
    out["overlayOffset"] = Vector(level.overlayOffset);
    out["overlayScale"] = Vector(level.overlayScale);
    out["jsonInput"] = level.jsonInput;
    return out;
}

}  // namespace

void LevelEditor::AddPigToDeck(int /*colIndex*/, int /*colorCode*/) {}

void LevelEditor::ExportToJSON() {
    const LevelData level;
    // An indent of -1 puts everything on one line, and false leaves non-ASCII text unescaped. With
    // the replace handler, bytes that are not valid UTF-8 become the replacement character, where
    // the default handler would throw.
    Engine::Log::Info(RecordJson(level).dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace Quorvel
