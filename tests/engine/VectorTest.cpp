/*
 * Pins down two Vector3 conventions: very short vectors normalize to exactly zero, and cross
 * products follow left-handed axes.
 */
#include "engine/Vector.h"

#include <gtest/gtest.h>

using Engine::Vector3;

TEST(Vector3, NormalizingAVectorOfLength1e5OrLessGivesZero) {
    EXPECT_EQ(Vector3(1e-5f, 0, 0).Normalized(), Vector3::Zero());
    // The length here is about 7.1e-6, under the limit although two components are non-zero.
    EXPECT_EQ(Vector3(0, -5e-6f, 5e-6f).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    Vector3 justAbove = Vector3(0, 0, 2e-5f).Normalized();
    EXPECT_FLOAT_EQ(justAbove.z, 1.0f);
    Vector3 n = Vector3(3, 0, -4).Normalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.z, -0.8f);
}

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    // With x right, y up and z forward: up x forward = right.
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}
