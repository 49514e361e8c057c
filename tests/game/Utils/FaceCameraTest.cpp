/*
 * Checks which way a label with FaceCamera points after a frame: along the line from the camera or
 * against it. Each test builds a BillboardScene, poses it or changes its settings, steps its world
 * and compares the label's rotation with one worked out in the test. The component turns the label
 * inside World::Step, so a change shows only once a step has run. The cases go from plain facing,
 * locks and offsets to a missing or replaced camera, resting and waking, clones, and labels under
 * posed parents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Utils/FaceCamera.h"
#include "engine/Camera.h"
#include "engine/World.h"

using Quorvel::FaceCamera;

namespace {

constexpr float DT = 1.0f / 60.0f;

// Compares axis by axis, so a failure shows which component is off, with the text naming the case.
void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// Moves its node to `to` in Update: the camera's own per-frame work.
class MoveInUpdate : public Engine::Behaviour {
public:
    Engine::Vector3 to;
    void Update() override { GetNode()->SetPosition(to); }
};

// One world with a label at (1, 2, 3) and, unless withCamera is false, a main camera. The pointers
// refer to things made in this world, so they are good only as long as it lives. The camera
// pointer stays null until AddCamera runs, and a further call moves it on to the newer node.
struct BillboardScene {
    Engine::World world;
    Engine::Node* camera = nullptr;
    Engine::Node* label = nullptr;
    FaceCamera* face = nullptr;
    explicit BillboardScene(Engine::Vector3 cameraPos, bool withCamera = true) {
        if (withCamera) AddCamera(cameraPos);
        label = world.CreateNode("Label");
        label->SetPosition({1, 2, 3});
        face = label->AddComponent<FaceCamera>();
    }
    void AddCamera(Engine::Vector3 position) {
        camera = world.CreateNode("MainCamera");
        camera->SetPosition(position);
        camera->AddComponent<Engine::Camera>()->isMain = true;
    }
};

}  // namespace

TEST(Billboard, FacesAwayFromTheCameraOrAtIt) {
    const Engine::Vector3 cameraPos{-3, 12, -6};
    for (bool reverse : {true, false}) {
        BillboardScene scene(cameraPos);
        scene.face->reverseFace = reverse;
        scene.world.Step(DT);
        // From the camera at (-3, 12, -6) to the label at (1, 2, 3) is (4, -10, 9), about (0.285,
        // -0.712, 0.641) once normalized. With reverseFace set the label's forward runs along it,
        // away from the camera; without it, the opposite way.
        const Engine::Vector3 away = (scene.label->GetPosition() - cameraPos).Normalized();
        ExpectNear(scene.label->Forward(), reverse ? away : -away, 1e-4f, reverse ? "reverse" : "facing");
        EXPECT_GT(scene.label->Up().y, 0.0f) << "world up stays up";
    }
}

TEST(Billboard, AxisLocksZeroTheirAnglesAndTheOffsetTurnsInTheLabelsOwnFrame) {
    const Engine::Vector3 cameraPos{-3, 12, -6};
    const Engine::Vector3 labelPos{1, 2, 3};
    const Engine::Vector3 away = (labelPos - cameraPos).Normalized();
    // The same direction with the height dropped and the length restored: (4, 0, 9) becomes about
    // (0.41, 0, 0.91), which is where an upright label should point.
    const Engine::Vector3 flatAway = Engine::Vector3{away.x, 0, away.z}.Normalized();
    struct Case {
        std::string name;
        bool x, y, z;
        Engine::Vector3 offset;
        std::function<void(const Engine::Node&)> check;
    };
    // No case sets reverseFace, so the expected directions depend on its default being the one
    // that faces away.
    const Case cases[] = {
        {"lockX keeps it upright",
         true,
         false,
         false,
         {},
         [&](const Engine::Node& n) {
             ExpectNear(n.Forward(), flatAway, 1e-4f, "lockX forward");
             ExpectNear(n.Up(), {0, 1, 0}, 1e-4f, "lockX up");
         }},
        {"lockY keeps the yaw at 0",
         false,
         true,
         false,
         {},
         [&](const Engine::Node& n) {
             EXPECT_NEAR(n.Forward().x, 0.0f, 1e-4f);
             // Yaw turns about the vertical and leaves the forward's y alone, so removing it must
             // keep y at about -0.71 while x goes to 0.
             EXPECT_NEAR(n.Forward().y, away.y, 1e-4f) << "pitch kept";
         }},
        {"lockZ changes nothing for an upright look",
         false,
         false,
         true,
         {},
         [&](const Engine::Node& n) { ExpectNear(n.Forward(), away, 1e-4f, "lockZ"); }},
        {"all locks leave the offset alone",
         true,
         true,
         true,
         {10, 30, 5},
         [&](const Engine::Node& n) {
             // With all three look angles zeroed only the offset is left, so the camera's place no
             // longer matters.
             EXPECT_LT(Engine::Quaternion::Angle(n.GetRotation(), Engine::Quaternion::Euler(10, 30, 5)),
                       0.01f);
         }},
        {"a half turn offset faces the camera",
         false,
         false,
         false,
         {0, 180, 0},
         [&](const Engine::Node& n) { ExpectNear(n.Forward(), -away, 1e-4f, "flipped"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillboardScene scene(cameraPos);
        // Settings go in before the first step, so no Wake is needed here, unlike changes made to
        // a resting label.
        scene.face->lockX = c.x;
        scene.face->lockY = c.y;
        scene.face->lockZ = c.z;
        scene.face->rotationOffset = c.offset;
        scene.world.Step(DT);
        c.check(*scene.label);
    }
}

TEST(Billboard, ALabelAtTheCameraPositionKeepsItsRotation) {
    // Camera and label share one point, so the direction between them has zero length and gives no
    // rotation. The component must leave the label as it was, which is why the equality below is
    // exact.
    BillboardScene scene({1, 2, 3});
    const Engine::Quaternion before = Engine::Quaternion::Euler(20, 40, 60);
    scene.label->SetRotation(before);
    scene.world.Step(DT);
    EXPECT_EQ(scene.label->GetRotation(), before);
}

TEST(Billboard, FindsACameraThatAppearsLaterAndFollowsItAfterItsUpdate) {
    BillboardScene scene({}, /*withCamera=*/false);
    scene.world.Step(DT);  // no camera: nothing to face, nothing fails
    EXPECT_EQ(scene.label->GetRotation(), Engine::Quaternion::Identity());

    scene.AddCamera({1, 2, -7});
    auto* mover = scene.camera->AddComponent<MoveInUpdate>();
    mover->to = {11, 2, 3};  // straight along +x from the label, moved during this frame's updates
    scene.world.Step(DT);
    // Seen from the camera's old place at (1, 2, -7) the label would face (0, 0, 1); only a turn
    // made after the mover's Update has put it at (11, 2, 3) gives (-1, 0, 0).
    ExpectNear(scene.label->Forward(), {-1, 0, 0}, 1e-4f, "faces away from where the camera is now");
}

TEST(Billboard, TurnsAgainWhenWhatItFacesForChangesAndOnlyThen) {
    const Engine::Vector3 cameraPos{-3, 12, -6};
    struct Change {
        const char* what;
        std::function<void(BillboardScene&, Engine::Node& holder)> apply;
    };
    const Change changes[] = {
        {"turned by hand", [](BillboardScene& s, Engine::Node&) { s.label->SetRotation(Engine::Quaternion::Euler(0, 90, 0)); }},
        {"its parent moved", [](BillboardScene&, Engine::Node& holder) { holder.SetPosition({6, 0, 2}); }},
        {"its parent turned", [](BillboardScene&, Engine::Node& holder) { holder.SetRotation(Engine::Quaternion::Euler(0, 70, 0)); }},
        {"the camera moved", [](BillboardScene& s, Engine::Node&) { s.camera->SetPosition({5, 3, -9}); }},
        // Settings changed at run time wake a resting billboard by hand.
        {"a lock was set", [](BillboardScene& s, Engine::Node&) { s.face->lockY = true; s.face->Wake(); }},
        {"the offset changed", [](BillboardScene& s, Engine::Node&) { s.face->rotationOffset = {0, 180, 0}; s.face->Wake(); }},
        {"the camera went and another came", [](BillboardScene& s, Engine::Node&) {
             s.world.Destroy(s.camera);
             // Flushed before the new camera is added, so the old node is gone by the next frame
             // and the label has to find its camera again.
             s.world.FlushDestroyed();
             s.AddCamera({4, 8, 2});
         }},
    };
    for (const Change& change : changes) {
        BillboardScene scene(cameraPos);
        Engine::Node* holder = scene.world.CreateNode("Holder");
        scene.label->SetParent(holder, true);
        scene.world.Step(DT);
        // The stamp stands in for writes to the transform: the same value after another frame
        // means the label was not turned again.
        const std::uint64_t settled = scene.label->GetTransformStamp();
        scene.world.Step(DT);
        EXPECT_EQ(scene.label->GetTransformStamp(), settled) << "nothing moved: " << change.what;
        EXPECT_FALSE(scene.face->IsEnabled()) << "a billboard at rest is not called: " << change.what;

        // The component is disabled at this point, so the change has to bring it back: moved,
        // turned or replaced nodes must do so unaided, settings through Wake.
        change.apply(scene, *holder);
        scene.world.Step(DT);
        // What a fresh billboard in the same place, with the same settings, turns to.
        BillboardScene fresh(scene.camera->GetPosition());
        // Position, lock and offset are copied but not the rotation, so a leftover turn in the old
        // label, such as the 90 degree yaw set by hand, shows up as a difference.
        fresh.label->SetPosition(scene.label->GetPosition());
        fresh.face->lockY = scene.face->lockY;
        fresh.face->rotationOffset = scene.face->rotationOffset;
        fresh.world.Step(DT);
        const Engine::Quaternion turned = scene.label->GetRotation(), expected = fresh.label->GetRotation();
        // A quaternion and its negative are the same rotation, so the check takes the absolute dot
        // product of the two: 1 means equal whatever the sign.
        EXPECT_NEAR(std::fabs(turned.x * expected.x + turned.y * expected.y + turned.z * expected.z +
                              turned.w * expected.w),
                    1.0f, 1e-5f)
            << change.what;
    }
}

TEST(Billboard, ACloneFacesTheCameraFromItsOwnPlace) {
    BillboardScene scene({0, 10, -10});
    Engine::Node* holder = scene.world.CreateNode("Holder");
    scene.label->SetParent(holder, false);
    scene.label->SetLocalPosition({});
    scene.world.Step(DT);
    Engine::Node* copy = scene.world.Instantiate(*holder, {8, 0, 4}, Engine::Quaternion::Euler(0, 45, 0));
    scene.world.Step(DT);
    Engine::Node* copiedLabel = copy->GetChild(0);
    // The label sits exactly on its holder, so the copy's label is at (8, 0, 4) and looks along
    // (8, -10, 14) from the camera at (0, 10, -10). The original looks along (0, -10, 10), so a
    // rotation merely carried over by the copy would fail.
    const Engine::Vector3 away = (copiedLabel->GetPosition() - scene.camera->GetPosition()).Normalized();
    ExpectNear(copiedLabel->Forward(), away, 1e-4f, "the copy turned for its own place");
}

// The label's position is worked out before its turn from its parent alone; it must be the very
// figures its world matrix gives, whatever the parents' poses, so that the turn is the same to
// the bit as one made from Node::GetPosition.
TEST(Billboard, UnderMovedTurnedAndScaledParentsTheTurnIsTheOneFromTheLabelsWorldPosition) {
    struct Pose {
        std::string name;
        Engine::Vector3 position, angles, scale;
    };
    const std::vector<Pose> poses = {
        {"moved", {130.37f, -1.3f, 77.9f}, {}, {1, 1, 1}},
        {"turned", {-52.1f, 0.51f, -93.7f}, {12.0f, 187.0f, -4.5f}, {1, 1, 1}},
        {"scaled unevenly", {-64.1f, 3.3f, 22.2f}, {0.0f, 33.0f, 0.0f}, {0.61f, 1.73f, 0.35f}},
        {"mirrored", {11.3f, 41.7f, -17.9f}, {45.0f, 0.0f, 10.0f}, {-1.0f, 0.83f, 1.27f}},
    };
    const Engine::Vector3 cameraPos{-3.3f, 14.2f, -9.7f};
    for (const Pose& pose : poses)
        for (const bool nested : {false, true}) {
            const std::string what = pose.name + (nested ? ", under a second parent" : "");
            BillboardScene scene(cameraPos);
            Engine::Node* parent = scene.world.CreateNode("Parent");
            Engine::Node* top = parent;
            if (nested) {
                // The second parent adds its own turn and an uneven scale, so the label's position
                // has to be carried through two transforms.
                top = scene.world.CreateNode("Grandparent");
                top->SetPosition({0.9f, -0.2f, 0.4f});
                top->SetEulerAngles({0.0f, -71.0f, 5.0f});
                top->SetLocalScale({1.3f, 1.3f, 0.7f});
                parent->SetParent(top, false);
            }
            parent->SetLocalPosition(pose.position);
            parent->SetLocalEulerAngles(pose.angles);
            parent->SetLocalScale(pose.scale);
            scene.label->SetParent(parent, false);
            scene.label->SetLocalPosition({0.137f, 1.153f, -0.331f});
            // A roll of 7 degrees brings the offset into the product, so its place in the
            // multiplication is checked too.
            scene.face->rotationOffset = {0.0f, 0.0f, 7.0f};
            scene.world.Step(DT);

            // The same turn worked out here from the label's own world matrix.
            const Engine::Vector3 own = scene.label->GetPosition();
            const Engine::Quaternion facing = Engine::Quaternion::LookRotation(own - cameraPos, Engine::Vector3::Up());
            const Engine::Quaternion world = facing * Engine::Quaternion::Euler(scene.face->rotationOffset);
            // Parent times local must give the world turn, so the parent's inverse goes on the
            // left. The comparisons below are exact: the factors, their order and the final
            // normalize must stay in step with FaceCamera, as an equal rotation with other
            // rounding or the opposite sign fails.
            const Engine::Quaternion local =
                Engine::Quaternion::Normalize(Engine::Quaternion::Inverse(parent->GetRotation()) * world);
            const Engine::Quaternion got = scene.label->GetLocalRotation();
            EXPECT_EQ(got.x, local.x) << what;
            EXPECT_EQ(got.y, local.y) << what;
            EXPECT_EQ(got.z, local.z) << what;
            EXPECT_EQ(got.w, local.w) << what;
        }
}
