/*
 * Converts one block between its JSON object and a plain record, reading through the JsonFields
 * readers and writing its keys in a fixed order.
 */
#include "Data/BlockJson.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Data/JsonFields.h"

namespace Quorvel {

bool BlockJson::FromJson(const nlohmann::json& value, std::string_view path, BlockJson& out,
                         std::string& error) {
    if (!value.is_object()) {
        error = JsonFields::TypeError(path, "an object", value);
        return false;
    }
    // Fields land in a fresh record, so missing keys give 0 or an empty color, and out stays
    // untouched on failure.
    BlockJson block;
    if (!JsonFields::ReadInt(value, "x", path, block.x, error) ||
        !JsonFields::ReadInt(value, "y", path, block.y, error) ||
        !JsonFields::ReadString(value, "color", path, block.color, error)) {
        return false;
    }
    out = std::move(block);
    return true;
}

nlohmann::ordered_json BlockJson::ToJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["x"] = x;
    object["y"] = y;
    object["color"] = color;
    return object;
}

}  // namespace Quorvel
