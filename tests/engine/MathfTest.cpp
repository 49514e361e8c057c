/*
 * Checks the scalar helpers for rounding, clamping, blending, stepping, comparing and wrapping,
 * mostly at the inputs where simpler formulas go wrong: exact halves, values beyond int, equal end
 * points and negative arguments. Exact comparison is used where the result is exact in float, and
 * a tolerance elsewhere.
 */
#include "engine/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

using Engine::Mathf;

TEST(Mathf, RoundsHalvesToEven) {
    struct Case {
        float value, expected;
    };
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2. 0.49999997 is the float
    // just below a half; adding 0.5 and rounding down would turn it into 1.
    const Case cases[] = {
        {0.5f, 0},      {1.5f, 2},   {2.5f, 2},        {3.5f, 4},        {-0.5f, 0},
        {-1.5f, -2},    {-2.5f, -2}, {0.49999997f, 0}, {0.50000006f, 1}, {2.4f, 2},
        {2.6f, 3},      {-3.7f, -4}, {0, 0},           {7, 7},           {16777216.0f, 16777216.0f},
        {-1e9f, -1e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::RoundHalfEven(c.value), c.expected);
        EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int>(c.expected));
    }
}

TEST(Mathf, RoundToIntSaturatesAndMapsNaNToZero) {
    // Converting an out-of-range float or NaN to int is undefined in C++, so these inputs must be
    // handled before the cast.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::RoundToInt(-2147483648.0f), std::numeric_limits<int>::min());
}

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 1.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 1, 3), 1);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // The ends may be in falling order: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
    // Equal ends give 0 instead of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 10), 0.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(10, 0, 3), 7.0f);
    // Just 1 is left and the step is 3, so the result is the target itself.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(5, 5, 1), 5.0f);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance follows the size of the numbers: 0.5 apart passes at a million, while 0.001
    // apart fails at 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, RepeatPingPongSignAndDeltaAngle) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7, 3), 1);
    // The result stays in 0 to 3 for negative input, where fmod would give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Mathf::PingPong(2, 3), 2);
    // Up to 3 and back by 1 gives 2. A full cycle is 6, so 7 gives 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4, 3), 2);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7, 3), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1, 3), 1);
    // Zero counts as positive, so the result is not 0 here.
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::Sign(4), 1.0f);
    // The shorter way round, with its sign: from 350 to 10 is 20 forward through 360. A half turn
    // comes out as 180, not -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
    EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, Mathf::PI, 1e-6f);
    EXPECT_NEAR(Mathf::RAD2DEG * Mathf::PI, 180.0f, 1e-4f);
}
