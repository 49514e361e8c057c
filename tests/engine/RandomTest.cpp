/*
 * Checks the seeded random source through its static calls: the same seed repeats the same draws,
 * raw generator output maps to exact ints and floats, and the results stay inside their ranges.
 * The generator state is shared by all callers, so each test calls InitState before it draws.
 * Fixed seeds also make the coverage and spread checks give the same result on every run.
 */
#include "engine/Random.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using Engine::Random;

namespace {

// Mixes int, float and unit draws so that a seed has to reproduce the whole interleaved stream,
// not just one kind of draw. A double holds each of these values exactly, so comparing two vectors
// compares the draws without rounding.
std::vector<double> MixedDraws(std::uint32_t seed) {
    Random::InitState(seed);
    std::vector<double> draws;
    for (int i = 0; i < 200; ++i) {
        draws.push_back(Random::Range(0, 1000));
        draws.push_back(Random::Range(-5.0f, 5.0f));
        draws.push_back(Random::Value());
    }
    return draws;
}

}  // namespace

TEST(Random, SameSeedGivesSameDraws) {
    const std::vector<double> first = MixedDraws(1234);
    EXPECT_EQ(MixedDraws(1234), first);
    EXPECT_NE(MixedDraws(1235), first);
}

// The generator is the standard Mersenne Twister, whose sequence the C++ standard fixes: its first
// output for the seed 5489 is 3499211612. The mapping to ranges is ours, so a different standard
// library gives the same values.
TEST(Random, MapsTheStandardMersenneTwisterSequence) {
    constexpr std::uint32_t FIRST_OUTPUT = 3499211612u;
    Random::InitState(5489);
    // Ints are the raw output modulo the width: 3499211612 % 100 = 12.
    EXPECT_EQ(Random::Range(0, 100), static_cast<int>(FIRST_OUTPUT % 100));
    // Seeds again because the Range call above consumed the first output, which Value must now
    // map.
    Random::InitState(5489);
    // The top 24 bits, 13668795 here, fit a float exactly. Dividing by 16777215 gives about
    // 0.8147, and the largest output gives exactly 1.
    EXPECT_EQ(Random::Value(), static_cast<float>(FIRST_OUTPUT >> 8) / 16777215.0f);
}

TEST(Random, IntRangeIncludesMinAndExcludesMax) {
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{0, 2}, {0, 10}, {-3, 4}, {7, 8}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    Random::InitState(99);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int value = Random::Range(c.min, c.max);
            ASSERT_GE(value, c.min) << c.min << ".." << c.max;
            ASSERT_LT(value, c.max) << c.min << ".." << c.max;
            seen.insert(value);
        }
        // With at most 10 possible values and 5000 draws, a set as large as the width shows that
        // each value turned up. For {-3, 4} that is 7 values, and for {7, 8} only the 7.
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min)
            << c.min << ".." << c.max;
    }
}

TEST(Random, FullIntRangeStaysInBounds) {
    Random::InitState(5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width here is 4294967295, which does not fit an int, so the range cannot be computed
        // with signed subtraction.
        const int value = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, EmptyOrReversedIntRangeReturnsMin) {
    Random::InitState(3);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 3), 7);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FloatRangeStaysWithinBothEndsAndCoversThem) {
    struct Case {
        float min;
        float max;
    };
    const Case cases[] = {{0.0f, 1.0f}, {-2.5f, 2.5f}, {10.0f, 10.5f}, {3.0f, 3.0f}};
    Random::InitState(2024);
    for (const Case& c : cases) {
        // The two start at the opposite ends so that the first draw replaces both.
        float lowest = c.max;
        float highest = c.min;
        for (int i = 0; i < 20000; ++i) {
            const float value = Random::Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LE(value, c.max);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // For {-2.5, 2.5} the margin is 0.005, and about 20 of the 20000 draws should fall that
        // close to each end. For {3, 3} it is 0, so the draws must be exactly 3.
        const float nearEnd = (c.max - c.min) * 0.001f;
        EXPECT_LE(lowest - c.min, nearEnd) << c.min << ".." << c.max;
        EXPECT_LE(c.max - highest, nearEnd) << c.min << ".." << c.max;
    }
}

TEST(Random, ValueLiesInTheUnitIntervalAndSpreadsOverIt) {
    Random::InitState(77);
    int buckets[10] = {};
    constexpr int DRAWS = 50000;
    for (int i = 0; i < DRAWS; ++i) {
        const float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        // Value can return 1.0, which would give index 10, so min folds it into the last bucket.
        ++buckets[std::min(9, static_cast<int>(value * 10.0f))];
    }
    for (int count : buckets) {
        EXPECT_NEAR(count, DRAWS / 10, DRAWS / 50);
    }
}
