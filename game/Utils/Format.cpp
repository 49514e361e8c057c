#include "Utils/Format.h"

#include <cmath>
#include <cstdio>

namespace Quorvel {

std::string FormatF2(float value) {
    char buffer[48];
    if (!std::isfinite(value)) {
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
        return buffer;
    }
    // A float times 100 is exact in a double, so ties are real ties and not rounding noise.
    const double scaled = std::round(static_cast<double>(value) * 100.0);
    const bool negative = scaled < 0.0;
    const long long hundredths = static_cast<long long>(std::fabs(scaled));
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", negative ? "-" : "", hundredths / 100,
                  hundredths % 100);
    return buffer;
}

}  // namespace Quorvel
