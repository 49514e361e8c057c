// The stage camera's framing: every point inside the free band, as near as that allows, and the
// content in the middle of the band where there is room (also a band off the screen's middle).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Scenes/StageFraming.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"

namespace {

using Engine::Vector3;
using Quorvel::StageFraming;

// Asks FrameCamera for a camera position, then projects the points again with the test's own
// arithmetic and measures the room left on each side of the band. No side may be overrun, at least
// one direction must be filled, and the room must be equal on opposite sides. The cases vary the
// window's aspect, the band and the points, so that sometimes the width and sometimes the height
// sets the distance.
TEST(StageFraming, FramesEveryPointInsideTheBandAsNearAsItCanInItsMiddle) {
    const Engine::Quaternion rotation = Engine::Quaternion::Euler(54.0f, 180.0f, 0.0f);
    const float fov = 50.0f;
    struct Case {
        float aspect;
        StageFraming::Band band;
        std::vector<Vector3> points;
    };
    const std::vector<Vector3> stage = {{-6, 0, -12}, {6, 0, -12},    {-6, 0, 2},
                                        {6, 0, 2},    {-3, 1.5f, 16}, {3, 1.5f, 16}};
    const std::vector<Case> cases = {
        {9.0f / 16.0f, {0.05f, 0.95f, 0.1f, 0.6f}, stage},
        {16.0f / 9.0f, {0.05f, 0.95f, 0.1f, 0.6f}, {{-1, 0, -1}, {1, 0, 1}}},
        {1.0f, {0.05f, 0.95f, 0.1f, 0.6f}, {{0, 0, 0}, {20, 0, 0}, {10, 0, -30}}},
        {9.0f / 16.0f,
         {0.05f, 0.95f, 0.1f, 0.6f},
         {{-5, 0, 0}, {5, 0, 0}, {-5, 1, 1}, {5, 1, 1}}},    // the width binds
        {16.0f / 9.0f, {0.02f, 0.42f, 0.1f, 0.98f}, stage},  // a wide screen: the band left of a side panel
    };
    for (const Case& c : cases) {
        const Vector3 camera = StageFraming::FrameCamera(c.points, rotation, fov, c.aspect, c.band);
        const Vector3 right = rotation * Vector3{1, 0, 0}, up = rotation * Vector3{0, 1, 0},
                      forward = rotation * Vector3{0, 0, 1};
        // The field of view is vertical; the horizontal half-extent follows from the aspect. At 50
        // degrees tanV is about 0.466, and at 9:16 tanH is about 0.262.
        const float tanV = std::tan(fov * 0.5f * Engine::Mathf::Deg2Rad), tanH = tanV * c.aspect;
        const float left = 2.0f * c.band.left - 1.0f, rightEdge = 2.0f * c.band.right - 1.0f;
        // Band fractions count down from the top while projected y grows upwards, hence the flip:
        // top 0.1 becomes 0.8 and bottom 0.6 becomes -0.2.
        const float top = 1.0f - 2.0f * c.band.top, bottom = 1.0f - 2.0f * c.band.bottom;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vector3& p : c.points) {
            const Vector3 d = p - camera;
            const float z = Vector3::Dot(d, forward);
            // A point behind the camera would divide by a negative depth and could still seem to
            // lie inside the band.
            ASSERT_GT(z, 0.0f);
            const float x = Vector3::Dot(d, right) / (z * tanH), y = Vector3::Dot(d, up) / (z * tanV);
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
            maxY = std::max(maxY, y);
        }
        const float roomLeft = minX - left, roomRight = rightEdge - maxX, roomBelow = minY - bottom,
                    roomAbove = top - maxY;
        for (float room : {roomLeft, roomRight, roomBelow, roomAbove})
            EXPECT_GE(room, -1e-3f) << "inside the band";
        // Opposite rooms add up to the band's size minus the content's, wherever the content sits,
        // so this checks distance apart from centring.
        EXPECT_LT(std::min({roomLeft + roomRight, roomBelow + roomAbove}), 0.02f)
            << "the content fills the band one way or the other: the camera is as near as it can be";
        EXPECT_NEAR(roomLeft, roomRight, 0.02f) << "in the middle across";
        EXPECT_NEAR(roomBelow, roomAbove, 0.02f) << "in the middle up and down";
    }
}

}  // namespace
