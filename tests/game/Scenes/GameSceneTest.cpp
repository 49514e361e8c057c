// The game scene as the app builds it, on the shipped levels: what the match needs from its scene
// content, that a portrait phone screen shows everything, and that the belt keeps the picture in
// the pigs' line of fire.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/PigController.h"
#include "Game/SuperPigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/SceneContent.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/MeshRenderer.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "../GameTestEnvironment.h"

namespace {

using Engine::Vector3;
using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;

// One frame's worth of time. The tests count in these frames, so 60 steps are one second of play.
constexpr float DT = 1.0f / 60.0f;

// Each test gets a fresh scene. The constructor sizes the window, builds the scene and steps once,
// so a test body can read levels, blocks and deck columns straight away. Tests that need a certain
// level call Load first and then compare positions in the world or on the screen.
class GameSceneTest : public ::testing::Test {
protected:
    // Declared before the world, so it is set up first and torn down last, after everything in the
    // scene is gone.
    QuorvelTest::GameTestEnvironment environment;

    GameSceneTest() {
        // ExpectOnScreen has the same 540 by 960 written into its bounds, so the two must change
        // together.
        world.SetScreenSize(540, 960);
        gm = Quorvel::BuildGameScene(world);
        world.Step(DT);  // start-up: the catalogue and the first level
    }

    // A frame passes after the load before a test reads any position.
    void Load(int index) {
        gm->LoadLevel(index);
        world.Step(DT);
    }

    // Every point must project inside the window, in front of the camera.
    void ExpectOnScreen(const std::vector<Vector3>& points, const std::string& what) {
        // Looked up on every call. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        const Engine::Camera* camera = Engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        for (const Vector3& p : points) {
            const Vector3 s = camera->WorldToScreenPoint(p);
            // A point behind the camera can still project to x and y inside the window, so depth
            // is checked on its own.
            EXPECT_GT(s.z, 0.0f) << what;
            EXPECT_TRUE(s.x >= 0.0f && s.x <= 540.0f && s.y >= 0.0f && s.y <= 960.0f)
                << what << " at (" << p.x << ", " << p.y << ", " << p.z << ") shows at (" << s.x << ", " << s.y
                << ")";
        }
    }

    // Each of the three low bits of i picks the sign on one axis: i = 5 (binary 101) gives +x, -y,
    // +z. The second argument holds half sizes, so 0.3 means a box 0.6 wide. With every corner in
    // view, the whole box is in view.
    static std::vector<Vector3> BoxCorners(Vector3 c, Vector3 half) {
        std::vector<Vector3> out;
        for (int i = 0; i < 8; ++i)
            out.push_back({c.x + ((i & 1) ? half.x : -half.x), c.y + ((i & 2) ? half.y : -half.y),
                           c.z + ((i & 4) ? half.z : -half.z)});
        return out;
    }

    Engine::World world;
    Engine::LogCapture log;
    GameManager* gm = nullptr;
};

TEST_F(GameSceneTest, MatchControllerGetsEveryTemplateAndSceneReference) {
    EXPECT_EQ(GameManager::Instance.Get(), gm);
    auto* content = world.FindObjectOfType<Quorvel::SceneContent>();
    ASSERT_NE(content, nullptr);
    // The five are the block, pig, bullet, super pig and tray templates checked below.
    EXPECT_EQ(content->TemplateCount(), 5u);

    // ASSERT is used where the following lines dereference the pointer, EXPECT where the test can
    // carry on after a failure.
    ASSERT_NE(gm->blockTemplate.Get(), nullptr);
    EXPECT_FALSE(gm->blockTemplate->IsInScene());
    EXPECT_NE(gm->blockTemplate->GetComponent<Quorvel::BlockController>(), nullptr);
    EXPECT_NE(gm->blockTemplate->GetComponentInChildren<Engine::Collider>(true), nullptr);
    EXPECT_NE(gm->blockTemplate->GetComponentInChildren<Engine::MeshRenderer>(true), nullptr);

    ASSERT_NE(gm->pigTemplate.Get(), nullptr);
    const auto* pig = gm->pigTemplate->GetComponent<PigController>();
    ASSERT_NE(pig, nullptr);
    EXPECT_NE(gm->pigTemplate->GetComponentInChildren<Engine::Collider>(true), nullptr);
    ASSERT_NE(pig->ammoText.Get(), nullptr);
    ASSERT_NE(pig->traceObj.Get(), nullptr);
    EXPECT_FALSE(pig->traceObj->IsActiveSelf());
    // The one renderer this search returns must be the body's, not one on another child of the
    // pig.
    EXPECT_EQ(gm->pigTemplate->GetComponentInChildren<Engine::MeshRenderer>(true)->GetNode()->GetName(), "Body");

    ASSERT_NE(gm->bulletTemplate.Get(), nullptr);
    EXPECT_NE(gm->bulletTemplate->GetComponent<Quorvel::BulletController>(), nullptr);
    EXPECT_NE(gm->bulletTemplate->GetComponentInChildren<Engine::MeshRenderer>(true), nullptr);
    ASSERT_NE(gm->superPigTemplate.Get(), nullptr);
    EXPECT_NE(gm->superPigTemplate->GetComponent<Quorvel::SuperPigController>(), nullptr);
    ASSERT_NE(gm->trayTemplate.Get(), nullptr);

    for (const auto& node : {gm->blockContainer, gm->deckContainer, gm->holdingContainer, gm->trayStackPosition,
                             gm->trayEquipPos, gm->trayUnequipPos, gm->superPigStartPoint, gm->superPigFightPoint})
        EXPECT_NE(node.Get(), nullptr);
    // Other tests index corners 0 and 2 as diagonal opposites, so both the count and the order
    // matter.
    ASSERT_EQ(gm->beltCorners.size(), 4u);
    ASSERT_NE(gm->traceCounterText.Get(), nullptr);
    EXPECT_EQ(gm->traceCounterText->text, "6/6");  // Level1 has six traces

    // Counted by part of the name over the whole world, so numbered or suffixed names match too.
    // The match itself lists just five of these nodes as slots.
    int cubes = 0;
    for (const Engine::Node* node : world.GetAllNodes(true))
        if (node->GetName().find("HoldingCube") != std::string::npos) ++cubes;
    EXPECT_GE(cubes, 7);
    EXPECT_EQ(gm->holdingCubes.size(), 5u);
}

TEST_F(GameSceneTest, CameraRigIsTheMainCameraAtItsDefaultPosition) {
    const Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto* rig = camera->GetNode()->GetComponent<Quorvel::CameraController>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(Quorvel::CameraController::Instance.Get(), rig);
    // The scene's place (0, 20, 15), which in a tall window the view fit circles up over the stage.
    EXPECT_EQ(rig->defaultPos.x, 0.0f);
    EXPECT_GE(rig->defaultPos.y, 20.0f);
    EXPECT_GT(rig->defaultPos.z, Quorvel::GameLayout::MATCH_DECK_FRONT.z);
    // The match's larger deck needs its picker place further back than the rig's own default.
    EXPECT_EQ(rig->pickerPos, Quorvel::GameLayout::MATCH_PICKER_PLACE);
    EXPECT_EQ(camera->GetNode()->GetPosition(), rig->defaultPos);
    // It looks at the picture.
    const Vector3 toPicture = (gm->blockContainer->GetPosition() - camera->GetNode()->GetPosition()).Normalized();
    // A dot product of 0.95 between unit vectors allows about 18 degrees between the view
    // direction and the picture's middle.
    EXPECT_GT(Vector3::Dot(camera->GetNode()->Forward(), toPicture), 0.95f);
}

TEST_F(GameSceneTest, PortraitScreenShowsPictureBeltHoldingRowDeckAndTrayStackOfEveryShippedLevel) {
    // Without a minimum, an empty level list would let the loop below pass without checking
    // anything.
    ASSERT_GE(gm->levels.size(), 12u);
    for (int i = 0; i < static_cast<int>(gm->levels.size()); ++i) {
        SCOPED_TRACE(gm->levels[static_cast<std::size_t>(i)].levelName);
        Load(i);
        for (const auto& block : gm->activeBlocks)
            ExpectOnScreen(BoxCorners(block->GetNode()->GetPosition(), {0.3f, 0.3f, 0.3f}), "block");
        for (const auto& corner : gm->beltCorners)
            ExpectOnScreen(BoxCorners(corner->GetPosition(), {0.7f, 0.2f, 0.7f}), "belt corner");
        for (const auto& cube : gm->holdingCubes)
            ExpectOnScreen(BoxCorners(cube->GetPosition(), {0.6f, 1.5f, 0.6f}), "holding slot");
        // Raised by 0.8 with a half height of 0.8, the box runs from the pig's origin up to 1.6.
        // An empty column adds no checks.
        for (const auto& column : gm->deckColumns)
            for (const auto& pig : column)
                ExpectOnScreen(BoxCorners(pig->GetNode()->GetPosition() + Vector3{0.0f, 0.8f, 0.0f},
                                          {0.5f, 0.8f, 0.5f}),
                               "deck pig");
        ExpectOnScreen(BoxCorners(gm->trayStackPosition->GetPosition() + Vector3{0.0f, 0.5f, 0.0f},
                                  {0.55f, 0.5f, 0.55f}),
                       "tray stack");
        // Only the label's own position is tested here, not the width of its text.
        ExpectOnScreen({gm->traceCounterText->GetNode()->GetPosition()}, "trace counter");
    }
}

TEST_F(GameSceneTest, HandPickerViewShowsEveryDeckPigAndHoldingSlot) {
    Engine::Node* camera = Engine::Camera::Main()->GetNode();
    for (int i = 0; i < static_cast<int>(gm->levels.size()); ++i) {
        SCOPED_TRACE(gm->levels[static_cast<std::size_t>(i)].levelName);
        Load(i);
        // Only the position changes, so the camera keeps the rotation it had after the load. No
        // step follows, so the points are projected from exactly this place.
        camera->SetPosition(Quorvel::CameraController::Instance->pickerPos);
        // This box is lower than in the default view: it spans 0.05 to 1.05 above the pig's
        // origin.
        for (const auto& column : gm->deckColumns)
            for (const auto& pig : column)
                ExpectOnScreen(BoxCorners(pig->GetNode()->GetPosition() + Vector3{0.0f, 0.55f, 0.0f},
                                          {0.5f, 0.5f, 0.5f}),
                               "deck pig");
        for (const auto& cube : gm->holdingCubes)
            ExpectOnScreen(BoxCorners(cube->GetPosition() + Vector3{0.0f, 0.55f, 0.0f}, {0.5f, 0.5f, 0.5f}),
                           "holding slot");
    }
}

TEST_F(GameSceneTest, PictureRowZeroAndColumnZeroShowAtTheBottomLeftNextToTheDeck) {
    const Engine::Camera* camera = Engine::Camera::Main();
    const auto& level = gm->levels[0];
    // Centres of the first and last cells in the container's own space. With 10 columns the first
    // lies at -4.5 grid sizes and the last at +4.5. A level with a single row or column would put
    // both at the same coordinate and fail the strict comparisons below.
    const Vector3 first = gm->blockContainer->TransformPoint(
        {gm->gridSize * (0.5f - level.Cols() * 0.5f), 0.0f, gm->gridSize * (0.5f - level.Rows() * 0.5f)});
    const Vector3 last = gm->blockContainer->TransformPoint(
        {gm->gridSize * (level.Cols() * 0.5f - 0.5f), 0.0f, gm->gridSize * (level.Rows() * 0.5f - 0.5f)});
    // Screen y grows downwards, so the lower point has the larger value.
    const Vector3 a = camera->WorldToScreenPoint(first);
    const Vector3 b = camera->WorldToScreenPoint(last);
    EXPECT_LT(a.x, b.x);  // column 0 left
    EXPECT_GT(a.y, b.y);  // row 0 lower on the screen
}

TEST_F(GameSceneTest, BeltKeepsEveryCellInALineOfFireClearOfThePicture) {
    for (int i = 0; i < static_cast<int>(gm->levels.size()); ++i) {
        SCOPED_TRACE(gm->levels[static_cast<std::size_t>(i)].levelName);
        Load(i);
        const float r = gm->beltCornerRadius;
        const Vector3 nearLeft = gm->beltCorners[0]->GetPosition();   // +x, +z
        // Corners 0 and 2 are diagonal, so these two positions give all four sides of the belt.
        const Vector3 farRight = gm->beltCorners[2]->GetPosition();   // -x, -z
        for (const auto& block : gm->activeBlocks) {
            const Vector3 p = block->GetNode()->GetPosition();
            // Inside the straight pieces of two sides: a pig passing there looks straight at it.
            EXPECT_LT(p.x, nearLeft.x - r);
            // The corner radius is taken off both ends of each side because the belt bends there.
            // With a side at x = 5 and a radius of 1, a block must stay below x = 4.
            EXPECT_GT(p.x, farRight.x + r);
            EXPECT_LT(p.z, nearLeft.z - r);
            EXPECT_GT(p.z, farRight.z + r);
            // A pig's line of fire starts 0.8 in front of it with a sphere of 0.4: clear of every block.
            const float toSide = std::min({nearLeft.x - p.x, p.x - farRight.x, nearLeft.z - p.z, p.z - farRight.z});
            // 1.2 is the 0.8 start plus the 0.4 sphere, and 0.3 is half a block. A block 1.6 from
            // its nearest side passes, one at 1.4 fails.
            EXPECT_GT(toSide, 1.2f + 0.3f);
            // Shots leave the belt level, so blocks must sit at the belt's height.
            EXPECT_FLOAT_EQ(p.y, nearLeft.y);
        }
    }
}

TEST_F(GameSceneTest, PigOnTheBeltFacesThePictureOnEverySide) {
    Load(0);
    // The handle is copied out of the column, so it still refers to the pig after the erase below.
    Engine::Handle<PigController> pig = gm->deckColumns[0][0];
    ASSERT_NE(pig, nullptr);
    // JumpToBelt is called directly here, so the test itself takes the pig off the deck list.
    gm->deckColumns[0].erase(gm->deckColumns[0].begin());
    pig->ammo = 0;  // never fires, so it rides the whole lap
    pig->JumpToBelt();
    const Vector3 middle = gm->blockContainer->GetPosition();
    int checked = 0;
    // Capped at 600 frames, ten seconds, so a pig that never gets round ends in a failed check
    // instead of an endless loop.
    for (int frame = 0; frame < 60 * 10 && pig->state != PigState::Returning; ++frame) {
        world.Step(DT);
        // Frames spent jumping on are skipped, since the pig's facing is only tested while it
        // rides.
        if (pig->state != PigState::OnBelt) continue;
        // Halfway along each side (away from the corners) the line of fire points across the picture.
        const Vector3 p = pig->GetNode()->GetPosition();
        // The side is told from the position: with the picture's middle at (0, 0) and a pig at x =
        // 0.4, z = 5, the first branch applies and inwards is -z. Near a corner neither branch
        // matches and the frame is skipped.
        Vector3 inwards;
        if (std::fabs(p.x - middle.x) < 1.0f)
            inwards = {0.0f, 0.0f, middle.z > p.z ? 1.0f : -1.0f};  // near or far side
        else if (std::fabs(p.z - middle.z) < 1.0f)
            inwards = {middle.x > p.x ? 1.0f : -1.0f, 0.0f, 0.0f};  // left or right side
        else
            continue;
        // Allows about 2.6 degrees off the straight line across.
        EXPECT_GT(Vector3::Dot(pig->GetNode()->Forward(), inwards), 0.999f);
        ++checked;
    }
    // Makes sure the facing check really ran, as a ride with no matching frames would otherwise
    // pass unnoticed.
    EXPECT_GT(checked, 20);
    EXPECT_EQ(pig->state, PigState::Returning);  // the lap ended at the leaving point
}

}  // namespace
