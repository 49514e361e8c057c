/*
 * Exercises a camera component that rests until FocusOnPlayers is called, then glides to the
 * playersTarget node and stops exactly on it. FocusScene builds the camera and, on request, the
 * target node and the UI panel, then steps the world once so that start-up is over before a test
 * acts. The tests follow isMoving and the camera's position from one step to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CameraFocusController.h"
#include "engine/World.h"

using Quorvel::CameraFocusController;

namespace {

constexpr float DT = 1.0f / 60.0f;

struct FocusScene {
    Engine::World world;
    CameraFocusController* focus = nullptr;
    Engine::Node* target = nullptr;
    Engine::Node* panel = nullptr;
    // Both settings are optional; target or panel stays null when its flag is false, so a test may
    // only dereference what it asked for.
    FocusScene(bool withTarget, bool withPanel) {
        Engine::Node* camera = world.CreateNode("EditorCamera");
        // Set before start-up because the idle target is expected to equal the camera's own
        // position.
        camera->SetPosition({0, 10, -10});
        focus = camera->AddComponent<CameraFocusController>();
        if (withTarget) {
            target = world.CreateNode("PlayersTarget");
            target->SetPosition({3, 6, 2});
            focus->playersTarget = target;
        }
        if (withPanel) {
            panel = world.CreateNode("PlayersUI");
            panel->SetActive(false);
            focus->playersUI = panel;
        }
        world.Step(DT);  // Start
    }
    Engine::Vector3 Position() const { return focus->GetNode()->GetPosition(); }
};

}  // namespace

TEST(CameraFocus, IdleAtSceneStartWithItsOwnPositionAsTarget) {
    FocusScene scene(true, true);
    EXPECT_EQ(scene.focus->targetPosition, (Engine::Vector3{0, 10, -10}));
    EXPECT_FALSE(scene.focus->isMoving);
    for (int i = 0; i < 30; ++i) scene.world.Step(DT);
    // Exact equality, because an idle camera must not drift even by a rounding error.
    EXPECT_EQ(scene.Position(), (Engine::Vector3{0, 10, -10}));
    EXPECT_FALSE(scene.panel->IsActiveSelf());
}

TEST(CameraFocus, GlidesToThePlayersAndSnapsWithinOneHundredth) {
    FocusScene scene(true, true);
    scene.focus->FocusOnPlayers();
    EXPECT_TRUE(scene.focus->isMoving);
    EXPECT_TRUE(scene.panel->IsActiveSelf());
    const Engine::Vector3 goal{3, 6, 2};
    EXPECT_EQ(scene.focus->targetPosition, goal);

    const float start = Engine::Vector3::Distance(scene.Position(), goal);
    scene.world.Step(DT);
    // The start distance is 13, from the offset (3, -4, 12), and one frame leaves 13 * 11/12,
    // about 11.92.
    EXPECT_NEAR(Engine::Vector3::Distance(scene.Position(), goal), start * (1.0f - 5.0f * DT), 1e-3f);

    // Each frame keeps 11/12 of the distance; the glide ends in the first frame below 0.01.
    const int expectedFrames =
        static_cast<int>(std::ceil(std::log(0.01f / start) / std::log(1.0f - 5.0f * DT)));
    // Starts at 1 for the step already taken. The limit of 1000 ends the loop if the glide never
    // finishes, and the frame count check then fails.
    int frames = 1;
    while (scene.focus->isMoving && frames < 1000) {
        EXPECT_NE(scene.Position(), goal) << "no snap before the distance falls below 0.01";
        scene.world.Step(DT);
        ++frames;
    }
    // For a distance of 13 the formula gives 82.4, rounded up to 83. One frame of slack covers
    // float rounding near the threshold.
    EXPECT_NEAR(static_cast<float>(frames), static_cast<float>(expectedFrames), 1.0f);
    EXPECT_EQ(scene.Position(), goal) << "placed exactly on the target";
    scene.world.Step(DT);
    EXPECT_EQ(scene.Position(), goal);
}

TEST(CameraFocus, WithoutAPlayersTargetOnlyTheUiIsShown) {
    FocusScene scene(false, true);
    scene.focus->FocusOnPlayers();
    EXPECT_TRUE(scene.panel->IsActiveSelf());
    EXPECT_FALSE(scene.focus->isMoving);
    for (int i = 0; i < 30; ++i) scene.world.Step(DT);
    EXPECT_EQ(scene.Position(), (Engine::Vector3{0, 10, -10}));

    FocusScene bare(false, false);  // neither setting: nothing happens, nothing fails
    bare.focus->FocusOnPlayers();
    EXPECT_FALSE(bare.focus->isMoving);
}
