#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Quorvel {

/// A pig object of the level JSON text: one deck pig.
struct PigJson {
    int slot = 0;       ///< deck column, 0-based from the left
    std::string color;  ///< decimal color code or color name
    int ammo = 0;       ///< shots, copied unchanged

    /// Reads a pig object; false with a description in error on a wrong type or range. path names it in that
    /// text.
    static bool FromJson(const nlohmann::json& value, std::string_view path, PigJson& out,
                         std::string& error);
    /// The pig object, keys slot, color, ammo.
    nlohmann::ordered_json ToJson() const;
};

}  // namespace Quorvel
