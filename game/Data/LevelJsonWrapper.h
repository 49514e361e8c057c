#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Data/LevelJsonLvl.h"

namespace Quorvel {

/// The root object of a level JSON text: { "level": { ... } }.
struct LevelJsonWrapper {
    std::optional<LevelJsonLvl> level;  ///< empty when the key is missing or null

    /// Reads the root; false with a description in error when it is not an object or "level" is malformed.
    static bool FromJson(const nlohmann::json& value, LevelJsonWrapper& out, std::string& error);
    /// The root object; an absent level writes as null.
    nlohmann::ordered_json ToJson() const;
};

}  // namespace Quorvel
