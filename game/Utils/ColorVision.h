#pragma once
// How colors look to players with a color-vision deficiency, and which colors of a level they
// could not tell apart. The simulation is the full-severity one of Machado, Oliveira and
// Fernandes (2009): a 3 x 3 matrix on linear RGB for each of protanopia, deuteranopia and
// tritanopia. Two colors count as confusable when their CIEDE2000 difference (CIE Lab, D65) falls
// under CONFUSABLE_DELTA_E as any of the three would see them.

#include <string>
#include <vector>

#include "engine/Color.h"

namespace Quorvel {

/// Color-vision deficiencies the editor checks and shows.
enum class Deficiency { Protanopia, Deuteranopia, Tritanopia };

/// Simulation of deficient color vision and the confusable pairs of a palette.
class ColorVision {
public:
    static constexpr float CONFUSABLE_DELTA_E = 10.0f;
    static constexpr Deficiency ALL[3] = {Deficiency::Protanopia, Deficiency::Deuteranopia,
                                          Deficiency::Tritanopia};

    /// Two colors of a list (indices a < b) and the deficiency that brings them closest.
    struct Pair {
        int a = 0, b = 0;
        Deficiency deficiency = Deficiency::Deuteranopia;
        float deltaE = 0.0f;  ///< their CIEDE2000 difference as that deficiency sees them
    };

    /// "protanopia", "deuteranopia" or "tritanopia".
    static const char* Name(Deficiency deficiency);
    /// The sRGB color as the deficiency sees it (alpha kept).
    static Engine::Color Simulate(Engine::Color color, Deficiency deficiency);
    /// The 3 x 3 matrix on linear RGB, row by row.
    static const float* Matrix(Deficiency deficiency);
    /// CIEDE2000 difference of two sRGB colors.
    static float DeltaE2000(Engine::Color a, Engine::Color b);
    /// CIEDE2000 difference of two CIE Lab colors.
    static float DeltaE2000Lab(float l1, float a1, float b1, float l2, float a2, float b2);
    /// The smallest difference of two colors as the deficiency sees them.
    static float DeltaESeenBy(Engine::Color a, Engine::Color b, Deficiency deficiency);
    /// Every pair of `colors` that some deficiency sees under CONFUSABLE_DELTA_E apart, with the
    /// deficiency that sees them closest; pairs in list order.
    static std::vector<Pair> ConfusablePairs(const std::vector<Engine::Color>& colors);
    /// One sentence naming a pair: "#RRGGBB and #RRGGBB look alike with deuteranopia".
    static std::string Describe(const Pair& pair, const std::vector<Engine::Color>& colors);
};

}  // namespace Quorvel
