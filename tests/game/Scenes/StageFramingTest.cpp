// The stage camera's framing: every point inside the free band, and as near as that allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Scenes/StageFraming.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"

namespace {

using Engine::Vector3;
using Quorvel::StageFraming;

TEST(StageFraming, FramesEveryPointInsideTheBandAndTouchesItsEdge) {
    const Engine::Quaternion rotation = Engine::Quaternion::Euler(54.0f, 180.0f, 0.0f);
    const float fov = 50.0f, top = 0.1f, bottom = 0.6f, side = 0.05f;
    struct Case {
        float aspect;
        std::vector<Vector3> points;
    };
    const std::vector<Case> cases = {
        {9.0f / 16.0f, {{-6, 0, -12}, {6, 0, -12}, {-6, 0, 2}, {6, 0, 2}, {-3, 1.5f, 16}, {3, 1.5f, 16}}},
        {16.0f / 9.0f, {{-1, 0, -1}, {1, 0, 1}}},
        {9.0f / 16.0f, {{-5, 0, 0}, {5, 0, 0}, {-5, 1, 1}, {5, 1, 1}}},  // a wide strip: the width binds
        {1.0f, {{0, 0, 0}, {20, 0, 0}, {10, 0, -30}}},
    };
    for (const Case& c : cases) {
        const Vector3 camera =
            StageFraming::FrameCamera(c.points, rotation, fov, c.aspect, top, bottom, side);
        const Vector3 right = rotation * Vector3{1, 0, 0}, up = rotation * Vector3{0, 1, 0},
                      forward = rotation * Vector3{0, 0, 1};
        const float tanV = std::tan(fov * 0.5f * Engine::Mathf::Deg2Rad), tanH = tanV * c.aspect;
        float slack = 1.0f, high = -1.0f, low = 1.0f;
        for (const Vector3& p : c.points) {
            const Vector3 d = p - camera;
            const float z = Vector3::Dot(d, forward);
            ASSERT_GT(z, 0.0f);
            const float x = Vector3::Dot(d, right) / (z * tanH), y = Vector3::Dot(d, up) / (z * tanV);
            EXPECT_LE(std::fabs(x), 1.0f - 2.0f * side + 1e-3f);
            EXPECT_LE(y, 1.0f - 2.0f * top + 1e-3f);
            EXPECT_GE(y, 1.0f - 2.0f * bottom - 1e-3f);
            slack = std::min({slack, 1.0f - 2.0f * side - std::fabs(x), 1.0f - 2.0f * top - y,
                              y - (1.0f - 2.0f * bottom)});
            high = std::max(high, y);
            low = std::min(low, y);
        }
        EXPECT_LT(slack, 0.02f) << "some point lies on the band's edge: the camera is as near as it can be";
        // Whatever the width leaves free above and below is shared evenly.
        EXPECT_NEAR((1.0f - 2.0f * top) - high, low - (1.0f - 2.0f * bottom), 0.02f);
    }
}

}  // namespace
