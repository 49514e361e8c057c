/*
 * Converts the level object between a parsed JSON tree and LevelJsonLvl, in both directions.
 * Reading checks the scalars first and then the three arrays, handing each block and pig object to
 * its own type together with a path text that locates it in error messages. The result is gathered
 * in a local struct and reaches the caller only when everything was accepted. Writing builds an
 * ordered tree, so the order of the assignments is the order of the keys.
 */
#include "Data/LevelJsonLvl.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Data/JsonFields.h"

namespace Quorvel {

namespace {

nlohmann::ordered_json VectorJson(Engine::Vector2 vector) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["x"] = vector.x;
    object["y"] = vector.y;
    return object;
}

// Extends the parent's path to one array element, for use in error texts: path "level", key
// "blocks" and index 3 give "level.blocks[3]".
std::string ElementPath(std::string_view path, const char* key, size_t index) {
    std::string text(path);
    text += '.';
    text += key;
    text += '[';
    text += std::to_string(index);
    text += ']';
    return text;
}

}  // namespace

bool LevelJsonLvl::FromJson(const nlohmann::json& value, std::string_view path, LevelJsonLvl& out,
                            std::string& error) {
    if (!value.is_object()) {
        error = JsonFields::TypeError(path, "an object", value);
        return false;
    }
    // All reads go into this local, so a failure at any later field leaves out as the caller
    // passed it, with only error changed.
    LevelJsonLvl level;
    // The && chain stops at the first read that fails, so with several bad fields the order of the
    // calls decides which one error describes.
    const bool scalarsRead =
        JsonFields::ReadString(value, "levelName", path, level.levelName, error) &&
        JsonFields::ReadInt(value, "gridWidth", path, level.gridWidth, error) &&
        JsonFields::ReadInt(value, "gridHeight", path, level.gridHeight, error) &&
        JsonFields::ReadInt(value, "maxTraces", path, level.maxTraces, error) &&
        JsonFields::ReadFloat(value, "gridSize", path, level.gridSize, error) &&
        JsonFields::ReadFloat(value, "blockScale", path, level.blockScale, error) &&
        JsonFields::ReadFloat(value, "slotSpacing", path, level.slotSpacing, error) &&
        JsonFields::ReadFloat(value, "beltCornerRadius", path, level.beltCornerRadius, error) &&
        JsonFields::ReadFloat(value, "trayStackSpacing", path, level.trayStackSpacing, error) &&
        JsonFields::ReadFloat(value, "deckColSpacing", path, level.deckColSpacing, error) &&
        JsonFields::ReadFloat(value, "deckRowSpacing", path, level.deckRowSpacing, error) &&
        JsonFields::ReadInt(value, "holdingCount", path, level.holdingCount, error) &&
        JsonFields::ReadFloat(value, "holdingSpacing", path, level.holdingSpacing, error) &&
        JsonFields::ReadBool(value, "canColorize", path, level.canColorize, error) &&
        JsonFields::ReadInt(value, "maxColors", path, level.maxColors, error) &&
        JsonFields::ReadVector2(value, "overlayOffset", path, level.overlayOffset, error) &&
        JsonFields::ReadVector2(value, "overlayScale", path, level.overlayScale, error);
    if (!scalarsRead) {
        return false;
    }

    // A successful FindArray may leave the pointer null; the palette then simply stays empty.
    const nlohmann::json* palette = nullptr;
    if (!JsonFields::FindArray(value, "palette", path, palette, error)) {
        return false;
    }
    if (palette != nullptr) {
        level.palette.reserve(palette->size());
        for (size_t i = 0; i < palette->size(); ++i) {
            const nlohmann::json& entry = (*palette)[i];
            // The entry keeps its place as an empty string because the position carries the color
            // code: in a palette of three with a null in the middle, the last entry must remain
            // code 3.
            if (entry.is_null()) {
                // A null string never parses as a color; it is skipped like any other bad entry.
                level.palette.emplace_back();
            } else if (entry.is_string()) {
                level.palette.push_back(entry.get<std::string>());
            } else {
                error = JsonFields::TypeError(ElementPath(path, "palette", i), "a string", entry);
                return false;
            }
        }
    }

    const nlohmann::json* blocks = nullptr;
    if (!JsonFields::FindArray(value, "blocks", path, blocks, error)) {
        return false;
    }
    if (blocks != nullptr) {
        // Sized up front so that each element is read in place and index i matches the index named
        // in the error path.
        level.blocks.resize(blocks->size());
        for (size_t i = 0; i < blocks->size(); ++i) {
            if (!BlockJson::FromJson((*blocks)[i], ElementPath(path, "blocks", i), level.blocks[i], error)) {
                return false;
            }
        }
    }

    const nlohmann::json* pigs = nullptr;
    if (!JsonFields::FindArray(value, "pigs", path, pigs, error)) {
        return false;
    }
    if (pigs != nullptr) {
        level.pigs.resize(pigs->size());
        for (size_t i = 0; i < pigs->size(); ++i) {
            // PigJson::FromJson insists on an object, so a null element here fails the whole
            // level, unlike a null palette entry.
            if (!PigJson::FromJson((*pigs)[i], ElementPath(path, "pigs", i), level.pigs[i], error)) {
                return false;
            }
        }
    }

    out = std::move(level);
    return true;
}

// Writes every key, also those still at their defaults, so the output does not depend on which
// keys were present when the level was read.
nlohmann::ordered_json LevelJsonLvl::ToJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["levelName"] = levelName;
    object["gridWidth"] = gridWidth;
    object["gridHeight"] = gridHeight;
    // Assigned before the loop so that an empty palette is written as []. With push_back alone the
    // key would not appear at all; blocks and pigs follow the same pattern.
    object["palette"] = nlohmann::ordered_json::array();
    for (const std::string& color : palette) {
        object["palette"].push_back(color);
    }
    object["blocks"] = nlohmann::ordered_json::array();
    for (const BlockJson& block : blocks) {
        object["blocks"].push_back(block.ToJson());
    }
    object["pigs"] = nlohmann::ordered_json::array();
    for (const PigJson& pig : pigs) {
        object["pigs"].push_back(pig.ToJson());
    }
    object["maxTraces"] = maxTraces;
    object["gridSize"] = gridSize;
    object["blockScale"] = blockScale;
    object["slotSpacing"] = slotSpacing;
    object["beltCornerRadius"] = beltCornerRadius;
    object["trayStackSpacing"] = trayStackSpacing;
    object["deckColSpacing"] = deckColSpacing;
    object["deckRowSpacing"] = deckRowSpacing;
    object["holdingCount"] = holdingCount;
    object["holdingSpacing"] = holdingSpacing;
    object["canColorize"] = canColorize;
    object["maxColors"] = maxColors;
    // The vectors become nested objects with "x" and "y", the form LevelJsonSaxReader accepts for
    // these keys.
    object["overlayOffset"] = VectorJson(overlayOffset);
    object["overlayScale"] = VectorJson(overlayScale);
    return object;
}

}  // namespace Quorvel
