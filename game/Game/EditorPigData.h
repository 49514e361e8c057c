#pragma once

#include <cstdint>

namespace Quorvel {

/// One pig of the painter's deck: its color code and the shots it carries. Owned by its column.
struct EditorPigData {
    std::int32_t colorCode = 0;  ///< 1 to 4 the named colors, anything else shows empty
    std::int32_t ammo = 0;       ///< shots the pig carries

    bool operator==(const EditorPigData&) const = default;
};

}  // namespace Quorvel
