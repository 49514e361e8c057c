#pragma once

namespace Quorvel {

/// One deck pig as a level stores it: its color code and its ammo.
struct PigInfo {
    int c = 0;  ///< color code (0 none, k >= 1 palette entry k - 1, else built-in colors)
    int a = 0;  ///< ammo: shots the pig carries

    PigInfo() = default;
    /// Stores color in c and ammo in a.
    PigInfo(int color, int ammo) : c(color), a(ammo) {}

    bool operator==(const PigInfo&) const = default;
};

}  // namespace Quorvel
