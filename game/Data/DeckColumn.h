#pragma once

#include <vector>

#include "Data/PigInfo.h"

namespace Quorvel {

/// One column of the deck; pigs[0] is the front of the line.
struct DeckColumn {
    std::vector<PigInfo> pigs;  ///< front first

    bool operator==(const DeckColumn&) const = default;
};

}  // namespace Quorvel
