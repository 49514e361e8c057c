#pragma once

#include <vector>

namespace Quorvel {

/// One grid row of a level: a color code per column, 0 for an empty cell.
struct LevelRow {
    std::vector<int> cells;  ///< column 0 first

    bool operator==(const LevelRow&) const = default;
};

}  // namespace Quorvel
