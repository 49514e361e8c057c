#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Data/BlockJson.h"
#include "Data/PigJson.h"
#include "engine/Vector.h"

namespace Quorvel {

/// The level object of the level JSON text. A key that is missing reads as 0, false or empty.
struct LevelJsonLvl {
    std::string levelName;
    int gridWidth = 0;
    int gridHeight = 0;
    std::vector<std::string> palette;  ///< "#RRGGBBAA" texts, entry i for color code i + 1
    std::vector<BlockJson> blocks;
    std::vector<PigJson> pigs;
    int maxTraces = 0;
    float gridSize = 0.0f;
    float blockScale = 0.0f;
    float slotSpacing = 0.0f;
    float beltCornerRadius = 0.0f;
    float trayStackSpacing = 0.0f;
    float deckColSpacing = 0.0f;
    float deckRowSpacing = 0.0f;
    int holdingCount = 0;
    float holdingSpacing = 0.0f;
    bool canColorize = false;
    int maxColors = 0;
    Engine::Vector2 overlayOffset;
    Engine::Vector2 overlayScale;

    /// Reads a level object; false with a description in error on a wrong type or range. Unknown keys are
    /// ignored.
    static bool FromJson(const nlohmann::json& value, std::string_view path, LevelJsonLvl& out,
                         std::string& error);
    /// The level object with its keys in the file order.
    nlohmann::ordered_json ToJson() const;
};

}  // namespace Quorvel
