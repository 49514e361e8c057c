/*
 * Converts one deck pig between its JSON object and PigJson, handing the result over only after
 * all three fields were read.
 */
#include "Data/PigJson.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Data/JsonFields.h"

namespace Quorvel {

bool PigJson::FromJson(const nlohmann::json& value, std::string_view path, PigJson& out, std::string& error) {
    if (!value.is_object()) {
        error = JsonFields::TypeError(path, "an object", value);
        return false;
    }
    PigJson pig;
    // The || chain ends at the first failing field, so error describes that one and out keeps its
    // old content.
    if (!JsonFields::ReadInt(value, "slot", path, pig.slot, error) ||
        !JsonFields::ReadString(value, "color", path, pig.color, error) ||
        !JsonFields::ReadInt(value, "ammo", path, pig.ammo, error)) {
        return false;
    }
    out = std::move(pig);
    return true;
}

nlohmann::ordered_json PigJson::ToJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["slot"] = slot;
    object["color"] = color;
    object["ammo"] = ammo;
    return object;
}

}  // namespace Quorvel
