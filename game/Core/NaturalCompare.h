#pragma once

#include <string_view>

namespace Quorvel {

/// Orders two UTF-8 texts so that digit runs compare by value (Level2 before Level10); negative, zero or
/// positive.
int NaturalCompare(std::string_view a, std::string_view b);

}  // namespace Quorvel
