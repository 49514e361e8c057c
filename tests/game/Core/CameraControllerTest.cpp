/*
 * Checks a camera rig that eases from wherever it stands towards a stored target, covering a
 * fraction of the remaining distance in each world step. RigScene builds a world holding one rig,
 * the tests choose a target through SetTarget or the match controller, and stepping the world
 * produces the movement. Expected positions follow from moveSpeed times the frame time, so a
 * change of speed or of the easing formula changes the numbers here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "engine/Log.h"
#include "engine/World.h"

using Quorvel::CameraController;

namespace {

constexpr float DT = 1.0f / 60.0f;

void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The rig node's position is left unset and starts at the origin, so the distance to cover is the
// whole of defaultPos; the progress formula below depends on that.
struct RigScene {
    Engine::World world;
    CameraController* rig = nullptr;
    RigScene() {
        Engine::Node* node = world.CreateNode("CameraRig");
        node->SetEulerAngles({55, 0, 0});
        rig = node->AddComponent<CameraController>();
    }
    Engine::Vector3 Position() const { return rig->GetNode()->GetPosition(); }
};

}  // namespace

TEST(CameraRig, RegistersItselfAndHeadsForItsDefaultPosition) {
    RigScene scene;
    // No step has run yet, so the rig has to register itself while it is being added to the node.
    EXPECT_EQ(CameraController::Instance.Get(), scene.rig);
    EXPECT_EQ(scene.rig->defaultPos, (Engine::Vector3{0, 20, 15}));
    EXPECT_EQ(scene.rig->pickerPos, (Engine::Vector3{0, 12, 18}));
    EXPECT_EQ(scene.rig->targetPos, scene.rig->defaultPos);
    EXPECT_FLOAT_EQ(scene.rig->moveSpeed, 2.0f);
}

TEST(CameraRig, CoversAThirtiethOfTheRemainingDistanceEachFrameAt60Fps) {
    const int frameCounts[] = {1, 10, 60};
    for (int frames : frameCounts) {
        RigScene scene;
        const Engine::Quaternion rotation = scene.rig->GetNode()->GetRotation();
        for (int i = 0; i < frames; ++i) scene.world.Step(DT);
        // A frame covers 2 * 1/60 = 1/30 of the gap and leaves 29/30. After 10 frames about 0.712
        // of it remains, so y has risen to about 5.75 of 20.
        const float remaining = std::pow(29.0f / 30.0f, static_cast<float>(frames));
        ExpectNear(scene.Position(), scene.rig->defaultPos * (1.0f - remaining), 1e-3f);
        EXPECT_EQ(scene.rig->GetNode()->GetRotation(), rotation) << "only the position changes";
    }
}

TEST(CameraRig, AFrameLongerThanHalfASecondLandsExactlyOnTheTarget) {
    RigScene scene;
    // 2 * 0.6 = 1.2 would overshoot, so the fraction has to stop at 1; that is why exact equality
    // is expected.
    scene.world.Step(0.6f);
    EXPECT_EQ(scene.Position(), scene.rig->defaultPos);
}

TEST(CameraRig, SetTargetTurnsBackFromWhereverTheCameraIs) {
    RigScene scene;
    scene.rig->GetNode()->SetPosition(scene.rig->defaultPos);
    scene.rig->SetTarget(true);
    EXPECT_EQ(scene.rig->targetPos, scene.rig->pickerPos);
    for (int i = 0; i < 20; ++i) scene.world.Step(DT);
    const Engine::Vector3 midway = scene.Position();
    // The two positions are about 8.54 apart and 20 frames leave about half, roughly 4.3. Without
    // this gap the turn back would not start from midway.
    ASSERT_GT(Engine::Vector3::Distance(midway, scene.rig->pickerPos), 0.5f) << "not arrived yet";

    scene.rig->SetTarget(false);
    EXPECT_EQ(scene.rig->targetPos, scene.rig->defaultPos);
    scene.world.Step(DT);
    ExpectNear(scene.Position(), midway + (scene.rig->defaultPos - midway) * (1.0f / 30.0f), 1e-4f);
}

TEST(CameraRig, TheMatchControllerMovesItForTheHandPicker) {
    Engine::LogCapture log;  // keeps the match controller's lines off the console
    RigScene scene;
    auto* gm = scene.world.CreateNode("GameManager")->AddComponent<Quorvel::GameManager>();
    gm->SetEnabled(false);
    // The match controller is given no pointer to the rig, and without a step only the chosen
    // target can be compared, not the movement.
    gm->ToggleHandPicker();
    EXPECT_EQ(scene.rig->targetPos, scene.rig->pickerPos);
    gm->ToggleHandPicker();
    EXPECT_EQ(scene.rig->targetPos, scene.rig->defaultPos);
}
