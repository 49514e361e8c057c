#pragma once
// Numbers as labels and log lines show them.

#include <string>

namespace Quorvel {

/// Two decimals ("F2"): halves away from zero, a value that rounds to zero without a sign
/// (-0.001 shows 0.00); infinities and NaN as printf writes them.
std::string FormatF2(float value);

}  // namespace Quorvel
