#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Quorvel {

/// A block object of the level JSON text: one non-empty cell.
struct BlockJson {
    int x = 0;          ///< grid column, 0-based
    int y = 0;          ///< grid row, 0-based
    std::string color;  ///< decimal color code ("3") or color name ("pink")

    /// Reads a block object; false with a description in error on a wrong type or range. path names it in
    /// that text.
    static bool FromJson(const nlohmann::json& value, std::string_view path, BlockJson& out,
                         std::string& error);
    /// The block object, keys x, y, color.
    nlohmann::ordered_json ToJson() const;
};

}  // namespace Quorvel
