/*
 * Checks that the camera's conversions between screen and world agree with each other, with its
 * matrices and with physics raycasts, and that Camera::Main picks the right camera. Most tests
 * share a fixture with a tilted camera on a portrait screen, and compare against hand-worked
 * pixels, the node's forward vector or a round trip. Screen points carry x and y in pixels from
 * the top left and the depth along the camera's forward in z. The last test changes one setting
 * after another and demands the results of a newly made camera.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/World.h"

using namespace Engine;

namespace {

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A world of 540 x 960 pixels with one camera. Its position is off the origin and its three angles
// are all nonzero, so that a mixed-up axis or sign shows. GoogleTest builds the fixture anew for
// each test, so a test may change the camera freely.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetScreenSize(540, 960);
        Node* node = world.CreateNode("camera");
        node->SetPosition({1, 12, -8});
        node->SetEulerAngles({50, 20, 5});
        camera = node->AddComponent<Camera>();
    }
    World world;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(CameraTest, TheRayThroughTheScreenCentreGoesAlongTheCameraForward) {
    // Half of 540 x 960.
    Ray ray = camera->ScreenPointToRay({270, 480});
    const Node* node = camera->GetNode();
    ExpectNear(ray.direction, node->Forward(), 1e-5f, "direction");
    // Rays start on the near plane, not at the camera's position; distances along them are counted
    // from there.
    ExpectNear(ray.origin, node->GetPosition() + node->Forward() * camera->nearClipPlane, 1e-5f,
               "origin on the near plane");
}

TEST_F(CameraTest, ScreenPointsHaveTheirOriginTopLeftWithYDown) {
    world.SetScreenSize(800, 600);
    Node* node = world.CreateNode("plain");
    auto* plain = node->AddComponent<Camera>();
    plain->fieldOfView = 90.0f;  // the view edges are at 45 degrees: x, y = +-depth * (aspect, 1)
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    // For the last case, at depth 10 the half height is 10 and the half width 10 * 4/3 = 13.33. So
    // x = 5 lies 5 / 13.33 * 400 = 150 pixels right of the centre and y = 2.5 lies 2.5 / 10 * 300
    // = 75 above it, subtracted because y runs down.
    const Case cases[] = {
        {{0, 0, 10}, {400, 300, 10}},
        {{0, 10, 10}, {400, 0, 10}},              // top edge
        {{0, -5, 5}, {400, 600, 5}},              // bottom edge
        {{-10.0f * 4 / 3, 0, 10}, {0, 300, 10}},  // left edge
        {{5, 2.5f, 10}, {400 + 150, 300 - 75, 10}},
    };
    for (const Case& c : cases)
        ExpectNear(plain->WorldToScreenPoint(c.world), c.screen, 1e-3f, "screen point");
    // Only the sign of the depth is checked here: it is what tells a caller that the point lies
    // behind the camera.
    EXPECT_LT(plain->WorldToScreenPoint({0, 0, -4}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenPointToRay) {
    const Vector2 pixels[] = {{0, 0}, {540, 960}, {135, 720}, {500, 40}, {270, 480}, {12.5f, 901}};
    const float depths[] = {0.5f, 7.0f, 300.0f};
    const Node* node = camera->GetNode();
    for (Vector2 pixel : pixels) {
        Ray ray = camera->ScreenPointToRay(pixel);
        for (float along : depths) {
            const Vector3 world = ray.origin + ray.direction * along;
            const Vector3 screen = camera->WorldToScreenPoint(world);
            const std::string what =
                std::to_string(pixel.x) + ", " + std::to_string(pixel.y) + " at " + std::to_string(along);
            EXPECT_NEAR(screen.x, pixel.x, 2e-2f) << what;
            EXPECT_NEAR(screen.y, pixel.y, 2e-2f) << what;
            // The depth is measured along the forward axis from the camera's position, so it
            // differs from `along`, which starts at the near plane and follows a slanted ray away
            // from the centre.
            EXPECT_NEAR(screen.z, Vector3::Dot(world - node->GetPosition(), node->Forward()), 1e-3f) << what;
            // The tolerance grows with distance, since a small pixel error spreads with depth:
            // about 0.0021 at 0.5 and 0.062 at 300.
            ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3f * (1.0f + along / 10.0f), what);
        }
    }
}

TEST_F(CameraTest, ProjectionAndViewMatricesPlaceTheNearAndFarPlanes) {
    const float aspect = camera->Aspect();
    EXPECT_FLOAT_EQ(aspect, 540.0f / 960.0f);
    // The view matrix acts first, taking world space to camera space, and the projection follows;
    // swapping the factors would break the check.
    const Matrix4x4 viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    const Node* node = camera->GetNode();
    const Vector3 onNear = node->GetPosition() + node->Forward() * camera->nearClipPlane;
    const Vector3 onFar = node->GetPosition() + node->Forward() * camera->farClipPlane;
    // Depth is mapped to -1 at the near plane and 1 at the far plane.
    EXPECT_NEAR(viewProjection.MultiplyPoint(onNear).z, -1.0f, 1e-4f);
    EXPECT_NEAR(viewProjection.MultiplyPoint(onFar).z, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ATapAtAColliderScreenPointHitsIt) {
    Node* target = world.CreateNode("target");
    target->SetPosition({3, 1, 6});
    target->AddComponent<BoxCollider>();
    const Vector3 screen = camera->WorldToScreenPoint(target->GetPosition());
    RaycastHit hit;
    // The assertion ends the test on a miss, so `hit` is read only after a successful cast.
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y}), hit, 1000.0f));
    EXPECT_EQ(hit.node, target);
}

TEST(CameraMain, IsTheFirstEnabledMainCameraOnAnActiveNode) {
    struct Setup {
        bool isMain, enabled, active;
    };
    // `expected` is the position in creation order. In "main inactive" the first camera is not
    // main and the second sits on an inactive node, so the answer is 2.
    struct Case {
        const char* name;
        std::vector<Setup> cameras;
        int expected;  // index into cameras, -1 for none
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"no camera marked main", {{false, false, true}, {false, true, true}, {false, true, true}}, -1},
        {"main later in the scene", {{false, true, true}, {true, true, true}}, 1},
        {"first of two mains", {{true, true, true}, {true, true, true}}, 0},
        {"main disabled", {{true, false, true}, {false, true, true}, {true, true, true}}, 2},
        {"main inactive", {{false, true, false}, {true, true, false}, {true, true, true}}, 2},
        {"all disabled", {{true, false, true}, {false, false, true}}, -1},
    };
    for (const Case& c : cases) {
        // Camera::Main takes no world, so each case gets its own, and the cameras of the case
        // before are gone when it looks.
        World world;
        std::vector<Camera*> made;
        for (const Setup& s : c.cameras) {
            auto* camera = world.CreateNode("cam")->AddComponent<Camera>();
            camera->isMain = s.isMain;
            camera->SetEnabled(s.enabled);
            camera->GetNode()->SetActive(s.active);
            made.push_back(camera);
        }
        // The test for a negative index comes first, so -1 never reaches the vector.
        EXPECT_EQ(Camera::Main(), c.expected < 0 ? nullptr : made[static_cast<std::size_t>(c.expected)])
            << c.name;
    }
}

TEST_F(CameraTest, ALensShiftMovesTheViewsCentreAndRaysAndProjectionStayInStep) {
    // The shift is a fraction of the screen size, positive to the right and up: 0.25 * 540 = 135
    // moves the centre from 270 to 405, and 0.2 * 960 = 192 moves it from 480 up to 288.
    struct Case {
        Vector2 shift, centre;  // the lens shift and the window pixel the camera looks straight at
    } cases[] = {{{0.25f, 0.0f}, {405, 480}}, {{0.0f, 0.2f}, {270, 288}}, {{-0.1f, -0.3f}, {216, 768}}};
    for (const Case& c : cases) {
        camera->lensShift = c.shift;
        const Node* node = camera->GetNode();
        const Vector3 ahead = camera->WorldToScreenPoint(node->GetPosition() + node->Forward() * 10.0f);
        EXPECT_NEAR(ahead.x, c.centre.x, 0.01f);
        EXPECT_NEAR(ahead.y, c.centre.y, 0.01f);
        ExpectNear(camera->ScreenPointToRay(c.centre).direction, node->Forward(), 1e-5f, "ray at the centre");
        // Any pixel: the ray through it projects back onto it.
        const Ray ray = camera->ScreenPointToRay({100, 700});
        const Vector3 back = camera->WorldToScreenPoint(ray.origin + ray.direction * 20.0f);
        EXPECT_NEAR(back.x, 100.0f, 0.05f);
        EXPECT_NEAR(back.y, 700.0f, 0.05f);
    }
}

// The camera keeps the view and projection it last worked out; whatever changed in between (its
// node, a setting, the screen), a point projects exactly as a camera made afresh projects it.
TEST_F(CameraTest, AProjectedPointIsTheSameAsAFreshCameraGivesAfterAnyChange) {
    const Vector3 points[] = {{0, 0, 0}, {3, -1, 7}, {-12.5f, 2, 30}};
    // The changes add up: each starts from the state the one before left. The last restores the
    // parent, pose and field of view, but keeps the altered clip planes, lens shift and screen
    // size.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"moved", [this] { camera->GetNode()->SetPosition({2, 11, -9}); }},
        {"turned", [this] { camera->GetNode()->SetEulerAngles({45, 25, 0}); }},
        {"parent moved", [this] {
             // The rig moves after the camera is attached, so the camera's world pose changes
             // through its parent without a call on its own node.
             Node* rig = world.CreateNode("rig");
             camera->GetNode()->SetParent(rig);
             rig->SetPosition({0.5f, 0, 0});
         }},
        {"field of view", [this] { camera->fieldOfView = 40.0f; }},
        {"near plane", [this] { camera->nearClipPlane = 0.5f; }},
        {"far plane", [this] { camera->farClipPlane = 200.0f; }},
        {"lens shift", [this] { camera->lensShift = {0.25f, -0.1f}; }},
        {"screen", [this] { world.SetScreenSize(1280, 720); }},
        {"back to the start", [this] {
             camera->GetNode()->SetParent(nullptr);
             camera->GetNode()->SetPosition({1, 12, -8});
             camera->GetNode()->SetEulerAngles({50, 20, 5});
             camera->fieldOfView = 60.0f;
         }},
    };
    for (const auto& [what, change] : changes) {
        // Projecting before the change makes the camera hold matrices for the old state, so any it
        // wrongly keeps would show up in the comparison.
        for (const Vector3& p : points) camera->WorldToScreenPoint(p);
        change();
        Node* freshNode = world.CreateNode("fresh");
        // The world pose is copied onto a node without a parent, so the fresh camera stands in the
        // same place whether or not the rig is in use.
        freshNode->SetPositionAndRotation(camera->GetNode()->GetPosition(), camera->GetNode()->GetRotation());
        Camera* fresh = freshNode->AddComponent<Camera>();
        fresh->fieldOfView = camera->fieldOfView;
        fresh->nearClipPlane = camera->nearClipPlane;
        fresh->farClipPlane = camera->farClipPlane;
        fresh->lensShift = camera->lensShift;
        for (const Vector3& p : points) {
            const Vector3 kept = camera->WorldToScreenPoint(p), made = fresh->WorldToScreenPoint(p);
            // Compares bytes, not values within a tolerance: even a difference in the last bit or
            // between 0 and -0 fails.
            EXPECT_EQ(std::memcmp(&kept, &made, sizeof kept), 0)
                << what << ": (" << kept.x << ", " << kept.y << ", " << kept.z << ") against (" << made.x << ", "
                << made.y << ", " << made.z << ")";
        }
        world.Destroy(freshNode);
        world.FlushDestroyed();
    }
}
