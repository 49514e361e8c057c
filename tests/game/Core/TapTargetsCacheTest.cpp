// The tap handler keeps its press rectangles between taps: whatever moves or changes what they are
// made of (the camera's pose, settings and screen, the deck and holding containers, a holding
// cube, the deck's spacings, a column running empty) gives the rectangles Compute gives, never the
// kept ones.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/TapTargets.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "game/Scenes/GameWindowFixture.h"

namespace {

using Quorvel::GameManager;
using Quorvel::TapTargets;

// Runs against the full game window at the size given by the test parameter. Each test starts with
// the first level selected and three frames played, so the deck, the holding cubes and the main
// camera exist before any rectangle is computed.
class TapTargetsCacheTest : public QuorvelTest::GameWindowTest {
protected:
    void SetUp() override {
        menu->OnLevelSelected(0);
        for (int i = 0; i < 3; ++i) world.Step(DT);
    }
    Engine::Camera& Camera() { return *Engine::Camera::Main(); }
};

// Checks the counts first, because the loops index both layouts by the size of the kept one. A
// failed assertion in a helper leaves only the helper, so the calling test goes on with its next
// step.
void ExpectSame(const TapTargets::Layout& kept, const TapTargets::Layout& computed, const std::string& what) {
    ASSERT_EQ(kept.columns.size(), computed.columns.size()) << what;
    ASSERT_EQ(kept.slots.size(), computed.slots.size()) << what;
    for (std::size_t c = 0; c < kept.columns.size(); ++c) EXPECT_EQ(kept.columns[c], computed.columns[c]) << what;
    for (std::size_t i = 0; i < kept.slots.size(); ++i) EXPECT_EQ(kept.slots[i], computed.slots[i]) << what;
}

bool Differ(const TapTargets::Layout& a, const TapTargets::Layout& b) {
    return a.columns != b.columns || a.slots != b.slots;
}

// One alteration of the scene together with the name shown in failure messages. The lambdas
// capture nothing and receive the world, controller and camera as arguments.
struct Change {
    std::string name;
    std::function<void(Engine::World&, GameManager&, Engine::Camera&)> apply;
};

TEST_P(TapTargetsCacheTest, EveryChangeOfWhatTheRectanglesAreMadeOfGivesComputesRectangles) {
    const std::vector<Change> changes = {
        {"camera moved",
         [](Engine::World&, GameManager&, Engine::Camera& camera) {
             camera.GetNode()->SetPosition(camera.GetNode()->GetPosition() + Engine::Vector3{0.3f, 0.5f, -0.4f});
         }},
        {"camera turned",
         [](Engine::World&, GameManager&, Engine::Camera& camera) {
             camera.GetNode()->SetEulerAngles(camera.GetNode()->GetEulerAngles() + Engine::Vector3{2.0f, 1.0f, 0.0f});
         }},
        {"field of view", [](Engine::World&, GameManager&, Engine::Camera& camera) { camera.fieldOfView += 5.0f; }},
        {"lens shift", [](Engine::World&, GameManager&, Engine::Camera& camera) { camera.lensShift.y += 0.05f; }},
        {"screen resized", [](Engine::World& world, GameManager&, Engine::Camera&) { world.SetScreenSize(720, 1000); }},
        {"deck moved",
         [](Engine::World&, GameManager& gm, Engine::Camera&) {
             gm.deckContainer->SetPosition(gm.deckContainer->GetPosition() + Engine::Vector3{0.0f, 0.0f, 0.5f});
         }},
        {"deck column spacing", [](Engine::World&, GameManager& gm, Engine::Camera&) { gm.deckColSpacing += 0.2f; }},
        {"deck row spacing", [](Engine::World&, GameManager& gm, Engine::Camera&) { gm.deckRowSpacing += 0.3f; }},
        {"holding row moved",
         [](Engine::World&, GameManager& gm, Engine::Camera&) {
             gm.holdingContainer->SetPosition(gm.holdingContainer->GetPosition() + Engine::Vector3{0.4f, 0.0f, 0.0f});
         }},
        {"holding cube moved",
         [](Engine::World&, GameManager& gm, Engine::Camera&) {
             // Takes the first cube, while the case after it hides the one at index 1, so the
             // level has to provide at least two holding cubes.
             Engine::Node* cube = gm.holdingCubes.front().Get();
             cube->SetLocalPosition(cube->GetLocalPosition() + Engine::Vector3{0.0f, 0.0f, 0.3f});
         }},
        {"holding cube hidden",
         [](Engine::World&, GameManager& gm, Engine::Camera&) { gm.holdingCubes[1]->SetActive(false); }},
        {"holding spacing", [](Engine::World&, GameManager& gm, Engine::Camera&) { gm.holdingSpacing += 0.2f; }},
        {"column run empty", [](Engine::World&, GameManager& gm, Engine::Camera&) { gm.deckColumns.front().clear(); }},
    };
    // The starting values are read once, before any change is applied, so that each case can be
    // put back to the same state and no change leaks into the next one.
    Engine::Node* cameraNode = Camera().GetNode();
    const Engine::Vector3 cameraAt = cameraNode->GetPosition();
    const Engine::Quaternion cameraTurn = cameraNode->GetRotation();
    const float fieldOfView = Camera().fieldOfView;
    const Engine::Vector2 lensShift = Camera().lensShift;
    const Engine::Vector3 deckAt = gm->deckContainer->GetPosition();
    const Engine::Vector3 holdingAt = gm->holdingContainer->GetPosition();
    const float colSpacing = gm->deckColSpacing, rowSpacing = gm->deckRowSpacing, slotSpacing = gm->holdingSpacing;
    for (const Change& change : changes) {
        // A fresh start for every case: the same level, camera, screen and containers.
        world.SetScreenSize(GetParam().width, GetParam().height);
        // No saved value exists for the cubes or the deck columns, so undoing a moved or hidden
        // cube and an emptied column rests on this reload.
        menu->OnLevelSelected(0);
        world.Step(DT);
        // Restored after the reload and its frame, so that these values win over whatever those
        // two may have set.
        cameraNode->SetPositionAndRotation(cameraAt, cameraTurn);
        Camera().fieldOfView = fieldOfView;
        Camera().lensShift = lensShift;
        gm->deckContainer->SetPosition(deckAt);
        gm->holdingContainer->SetPosition(holdingAt);
        gm->deckColSpacing = colSpacing;
        gm->deckRowSpacing = rowSpacing;
        gm->holdingSpacing = slotSpacing;
        // A new cache per case has nothing kept, so the first Get has to compute. The second Get
        // sees unchanged inputs and may answer from what was kept; both must equal the direct
        // result.
        TapTargets::Cache cache;
        const TapTargets::Layout before = TapTargets::Compute(*gm, Camera());
        ExpectSame(cache.Get(*gm, Camera()), before, change.name + " (before)");
        ExpectSame(cache.Get(*gm, Camera()), before, change.name + " (asked again)");

        change.apply(world, *gm, Camera());
        const TapTargets::Layout after = TapTargets::Compute(*gm, Camera());
        // Guards against an empty case: if the change left the rectangles as they were, a cache
        // that ignored it would pass as well. The assertion ends the whole test, so later cases do
        // not run.
        ASSERT_TRUE(Differ(before, after)) << change.name << " changes no rectangle: the case shows nothing";
        // Asked with no frame in between, so the cache must notice the change itself and cannot
        // rely on a step of the world to drop its rectangles.
        ExpectSame(cache.Get(*gm, Camera()), after, change.name);
        world.Step(DT);
        // Computes again instead of reusing after, since the frame just run may have moved
        // something the rectangles depend on.
        ExpectSame(cache.Get(*gm, Camera()), TapTargets::Compute(*gm, Camera()), change.name + " (next frame)");
    }
}

// One portrait window, with a width to height ratio of 0.5625. The resize case goes to 720 by
// 1000, a ratio of 0.72, so it changes the shape of the picture and not only its scale.
INSTANTIATE_TEST_SUITE_P(Phone, TapTargetsCacheTest, ::testing::Values(QuorvelTest::WindowSize{540, 960}));

}  // namespace
