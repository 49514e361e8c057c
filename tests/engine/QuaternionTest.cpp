/*
 * Pins down the conventions and edge cases of the quaternion type: direction of turn, order of
 * Euler angles, reading angles back, look and from-to rotations, and blending. Most checks rotate
 * the three axes and compare where they land, because a quaternion and its negation are the same
 * rotation although their components differ. The helpers and axis constants at the top are shared
 * by the tests, and many tests run a table of cases. Exact equality is used where degenerate input
 * must give the identity.
 */
#include "engine/Quaternion.h"

#include <gtest/gtest.h>

#include <vector>

using Engine::Quaternion;
using Engine::Vector3;

namespace {

// The tolerance is absolute and applies to each component, which suits the mostly unit-length
// vectors compared here.
void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two rotations are the same when they move every axis to the same place.
void ExpectSameRotation(Quaternion actual, Quaternion expected, float tolerance = 1e-4f) {
    for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
        ExpectVectorNear(actual * axis, expected * axis, tolerance);
}

const Vector3 X = Vector3::Right(), Y = Vector3::Up(), Z = Vector3::Forward();

}  // namespace

TEST(Quaternion, AngleAxisIsLeftHandedYUpZForward) {
    struct Case {
        float degrees;
        Vector3 axis, input, expected;
    };
    // One quarter turn about each axis fixes the handedness, and the negative angle shows the
    // opposite direction. The axis of length 5 must act like a unit axis. At 45 degrees +z ends
    // halfway to +x, where sine and cosine are both about 0.7071.
    const Case cases[] = {
        {90, Y, Z, X},
        {90, X, Y, Z},
        {90, Z, X, Y},
        {-90, Y, Z, -X},
        {180, Y, Z, -Z},
        {90, Y * 5, Z, X},
        {45, Y, Z, Vector3(0.70710677f, 0, 0.70710677f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.degrees << " about (" << c.axis.x << "," << c.axis.y << "," << c.axis.z << ")");
        ExpectVectorNear(Quaternion::AngleAxis(c.degrees, c.axis) * c.input, c.expected);
    }
    // An axis of zero length gives no direction to turn about, so the angle of 30 is ignored.
    EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, EulerAppliesZThenXThenYAboutWorldAxes) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // Each case gives a different answer for any other order of the same three turns.
    const Case cases[] = {
        {{90, 90, 0}, Z, -Y},  // x turns +z down, y leaves -y alone
        {{90, 90, 0}, Y, X},   // x turns +y onto +z, y turns +z onto +x
        {{0, 90, 90}, X, Y},   // z turns +x onto +y, y leaves it
        {{90, 0, 90}, X, Z},   // z turns +x onto +y, x turns +y onto +z
        {{90, 90, 90}, X, X},  // +x -> +y -> +z -> +x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << "," << c.euler.y << "," << c.euler.z << ")");
        ExpectVectorNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Quaternion, EulerIsYTimesXTimesZ) {
    const Vector3 angles[] = {{10, 20, 30}, {-75, 130, 5}, {200, -40, 300}, {45, 45, 45}};
    for (Vector3 e : angles) {
        // A product applies its right factor to the vector first, so z acts first, then x, then y.
        Quaternion composed =
            Quaternion::AngleAxis(e.y, Y) * Quaternion::AngleAxis(e.x, X) * Quaternion::AngleAxis(e.z, Z);
        ExpectSameRotation(Quaternion::Euler(e), composed, 1e-5f);
    }
}

TEST(Quaternion, EulerAnglesReadBackSimpleAnglesIn0To360) {
    struct Case {
        Vector3 euler, expected;
    };
    // Negative and oversized angles come back wrapped, such as -90 as 270 and 400 as 40. {30, 180,
    // 0} must keep its form although {150, 0, 180} describes the same rotation.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{0, -30, 0}, {0, 330, 0}},
        {{0, 0, -10}, {0, 0, 350}},
        {{0, 400, 0}, {0, 40, 0}},
        {{-45, -45, -45}, {315, 315, 315}},
        {{30, 180, 0}, {30, 180, 0}},
        {{0, 0, 720}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << "," << c.euler.y << "," << c.euler.z << ")");
        // This comparison does not wrap around, so a rounding error that turned an expected 0 into
        // 359.9999 would fail.
        ExpectVectorNear(Quaternion::Euler(c.euler).EulerAngles(), c.expected, 2e-3f);
    }
    EXPECT_FLOAT_EQ(Quaternion::Euler(-90, 0, 0).EulerAngles().x, 270.0f);
}

TEST(Quaternion, EulerAnglesRebuildTheSameRotation) {
    // Beyond 90 degrees of x the angles may come back as a different triple, so this test compares
    // rotations and not the numbers. The values just short of 90 test the region next to gimbal
    // lock.
    std::vector<Vector3> angles = {
        {10, 20, 30},  {170, 20, -30},  {-120, 45, 10},   {90, 30, 40},
        {-90, 30, 40}, {270, -15, 100}, {89.99f, 10, 10}, {-89.9f, 200, 5},
        {180, 0, 0},   {180, 180, 180}, {0, 0, 180},      {359.9f, 0.1f, 359.9f},
    };
    // The grid adds 9 x 7 x 5 = 315 cases; z stops at 120 because the next step would be 195. It
    // hits x = -90 and x = 90 exactly.
    for (float x = -180; x <= 180; x += 45)
        for (float y = -180; y <= 180; y += 60)
            for (float z = -180; z <= 180; z += 75) angles.push_back({x, y, z});
    for (Vector3 e : angles) {
        SCOPED_TRACE(testing::Message() << "Euler(" << e.x << "," << e.y << "," << e.z << ")");
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.EulerAngles();
        for (float angle : {back.x, back.y, back.z}) {
            EXPECT_GE(angle, 0.0f);
            // The upper bound is exclusive: a full turn has to be reported as 0, not 360.
            EXPECT_LT(angle, 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(back), q);
    }
}

TEST(Quaternion, EulerAnglesAtGimbalLockPutTheTurnIntoY) {
    // At x = +-90 the y and z turns share one axis; the whole turn is read back as y.
    Vector3 up = Quaternion::Euler(90, 30, 40).EulerAngles();
    EXPECT_NEAR(up.x, 90.0f, 1e-3f);
    EXPECT_NEAR(up.y, 350.0f, 1e-3f);
    EXPECT_FLOAT_EQ(up.z, 0.0f);
    // With x at -90 the two turns add up instead: 30 + 40 = 70.
    Vector3 down = Quaternion::Euler(-90, 30, 40).EulerAngles();
    EXPECT_NEAR(down.x, 270.0f, 1e-3f);
    EXPECT_NEAR(down.y, 70.0f, 1e-3f);
    EXPECT_FLOAT_EQ(down.z, 0.0f);
}

TEST(Quaternion, LookRotationTurnsForwardOntoDirectionAndKeepsUp) {
    struct Case {
        Vector3 forward, up;
    };
    // Covers vectors that are not unit length, an up that is not perpendicular to forward, and a
    // forward almost parallel to up, where little of up is left to fix the roll.
    const Case cases[] = {
        {X, Y},
        {-Z, Y},
        {{1, 2, 3}, Y},
        {{0, -1, 0.01f}, Y},
        {{-3, 0.5f, -2}, {1, 1, 0}},
        {Z, X},
        {{2, 0, 0}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "forward (" << c.forward.x << "," << c.forward.y << "," << c.forward.z << ")");
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        Vector3 f = c.forward.Normalized();
        ExpectVectorNear(q * Z, f);
        // +y ends up as the part of `up` perpendicular to forward, +x as up x forward.
        Vector3 expectedUp = (c.up - f * Vector3::Dot(c.up, f)).Normalized();
        // For forward (1, 2, 3) and up +y, f is about (0.267, 0.535, 0.802) and the expected up
        // about (-0.169, 0.845, -0.507).
        ExpectVectorNear(q * Y, expectedUp);
        // The order of the cross product matters; swapping the operands would give -x.
        ExpectVectorNear(q * X, Vector3::Cross(expectedUp, f));
    }
    ExpectSameRotation(Quaternion::LookRotation(X), Quaternion::Euler(0, 90, 0));
}

TEST(Quaternion, LookRotationDegenerateInputsStayValid) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // A direction this short counts as zero, so it is not scaled up to a unit vector.
    EXPECT_EQ(Quaternion::LookRotation(Vector3(1e-6f, 0, 0)), Quaternion::Identity());
    // Forward along up: still a unit rotation onto forward; looking straight down keeps yaw 0.
    for (Vector3 forward : {Y, -Y, Vector3(0, 5, 0)}) {
        Quaternion q = Quaternion::LookRotation(forward, Y);
        // The dot product of q with itself is its squared length. The check also fails on NaN,
        // which dividing by a zero-length cross product could produce.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        ExpectVectorNear(q * Z, forward.Normalized());
    }
    ExpectSameRotation(Quaternion::LookRotation(-Y, Y), Quaternion::Euler(90, 0, 0));
    // Without an up vector the roll is open, so only the forward direction is checked.
    ExpectVectorNear(Quaternion::LookRotation(X, Vector3::Zero()) * Z, X);
}

TEST(Quaternion, FromToRotationTakesTheShortestTurn) {
    ExpectSameRotation(Quaternion::FromToRotation(Z, X), Quaternion::AngleAxis(90, Y));
    // Opposite vectors have no unique shortest turn, as any perpendicular axis would do. From +z
    // the y axis is expected, while for +y below only the end point is checked.
    ExpectSameRotation(Quaternion::FromToRotation(Z, -Z), Quaternion::AngleAxis(180, Y));
    ExpectVectorNear(Quaternion::FromToRotation(Y, -Y) * Y, -Y);
    ExpectVectorNear(Quaternion::FromToRotation({1, 2, 3}, {-2, 0, 1}) * Vector3(1, 2, 3).Normalized(),
                     Vector3(-2, 0, 1).Normalized());
}

TEST(Quaternion, NormalizeAndAngle) {
    // Scaled to unit length this is about (0, 0.7071, 0, 0.7071), the sine and cosine of the half
    // angle 45, so a 90 degree turn about y.
    Quaternion q = Quaternion::Normalize({0, 2, 0, 2});
    ExpectSameRotation(q, Quaternion::AngleAxis(90, Y));
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::Identity());

    Quaternion a = Quaternion::Euler(10, 20, 30);
    EXPECT_NEAR(Quaternion::Angle(a, a * Quaternion::AngleAxis(30, {1, 1, 0})), 30.0f, 1e-4f);
    // The cosine of half this angle rounds to 1 in float, so an arccosine of the dot product would
    // return 0 and miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.01f, X)), 0.01f, 1e-5f);
    // The angle is that of the shorter way round: 360 - 270 = 90.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Y)), 90.0f, 1e-4f);
    // q and -q are the same rotation.
    EXPECT_NEAR(Quaternion::Angle(a, {-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-4f);
}

TEST(Quaternion, SlerpBlendsAlongTheShorterArcWithTClamped) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::Slerp(a, b, -1.0f), a);
    // Without clamping, t = 2 continues past the target to twice its 90 degrees.
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    // The same target written as -q still takes the 45 degree path, not the 135 degree one.
    ExpectSameRotation(Quaternion::Slerp(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), Quaternion::Euler(0, 45, 0));
    // Equal ends make an arc of zero length, where the usual slerp weights would divide by the
    // sine of zero.
    ExpectSameRotation(Quaternion::Slerp(b, b, 0.3f), b);
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
    Quaternion from = Quaternion::Identity();
    Quaternion to = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 10), Quaternion::Euler(0, 10, 0));
    // Only 90 degrees remain, so a step of 100 has to end exactly on the target.
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 100), to);
    ExpectSameRotation(Quaternion::RotateTowards(to, to, 5), to);
    ExpectSameRotation(Quaternion::RotateTowards(from, to, -30), Quaternion::Euler(0, -30, 0));
    // Turning away stops opposite to the target.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(from, to, -500), to), 180.0f, 1e-3f);
}
