#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace Engine {

namespace {

// std::mt19937's output sequence is fixed by the standard, unlike the standard distributions,
// so everything below maps raw 32-bit draws to ranges by hand to stay identical on every platform.
std::uint64_t draws = 0;

std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}

std::uint32_t Draw() {
    ++draws;
    return static_cast<std::uint32_t>(Generator()());
}

constexpr std::uint32_t UNIT_STEPS = (1u << 24) - 1;  // every k / UNIT_STEPS is an exact float

float UnitInclusive() {
    const std::uint32_t k = Draw() >> 8;
    return static_cast<float>(k) / static_cast<float>(UNIT_STEPS);
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
    draws = 0;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejecting the top partial bucket keeps every value of the range equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw = Draw();
    while (draw >= limit) {
        draw = Draw();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float u = UnitInclusive();
    // Separate statements keep compilers from fusing these into one multiply-add, whose rounding
    // would differ between targets with and without FMA.
    const float scaled = (maxInclusive - minInclusive) * u;
    const float value = minInclusive + scaled;
    // Rounding can step one ulp past an end; the ends themselves are part of the range.
    return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::Value() { return UnitInclusive(); }

std::uint64_t Random::DrawCount() { return draws; }

}  // namespace Engine
