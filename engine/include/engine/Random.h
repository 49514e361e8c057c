#pragma once
// The shared seedable random generator.

#include <cstdint>

namespace Engine {

class Random {
public:
    /// Reseeds the shared generator; the same seed gives the same draws.
    static void InitState(std::uint32_t seed);
    /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Float in [min, max], both ends inclusive.
    static float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1], both ends inclusive.
    static float Value();
    /// Raw draws taken since the last InitState: with the seed, it tells the generator's state.
    static std::uint64_t DrawCount();
};

}  // namespace Engine
