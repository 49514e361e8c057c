/*
 * Reads and writes the root object around the level, leaving the contents to LevelJsonLvl and
 * using the optional to tell an absent level from one with default values.
 */
#include "Data/LevelJsonWrapper.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Data/JsonFields.h"

namespace Quorvel {

bool LevelJsonWrapper::FromJson(const nlohmann::json& value, LevelJsonWrapper& out, std::string& error) {
    if (!value.is_object()) {
        error = JsonFields::TypeError("root", "an object", value);
        return false;
    }
    LevelJsonWrapper wrapper;
    auto it = value.find("level");
    if (it != value.end() && !it->is_null()) {
        LevelJsonLvl level;
        if (!LevelJsonLvl::FromJson(*it, "level", level, error)) {
            return false;
        }
        wrapper.level = std::move(level);
    }
    out = std::move(wrapper);
    return true;
}

nlohmann::ordered_json LevelJsonWrapper::ToJson() const {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    // A default-constructed ordered_json is null, so the "level" key is written even without a
    // level.
    root["level"] = level ? level->ToJson() : nlohmann::ordered_json();
    return root;
}

}  // namespace Quorvel
