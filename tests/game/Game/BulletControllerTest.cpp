/*
 * Follows bullets from spawn to arrival and checks what they do to their target block, the pop
 * sound and the game manager's state. The first three tests place a bullet by hand with AddBullet,
 * while the last lets a pig fire for itself, so that aiming, ammo and hits run together. Handles
 * track the nodes that disappear on the way. Movement and hits come from stepping the scene, so
 * each check belongs to a known frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "Game/PigController.h"
#include "game/Game/ShotSceneFixture.h"

using Quorvel::BlockController;
using Quorvel::BulletController;
using Quorvel::PigController;
using Quorvel::PigState;
using Quorvel::Testing::ShotScene;

TEST(BulletFlight, FliesStraightAtItsSpeedAndPopsTheReservedBlockOnArrival) {
    ShotScene scene;
    BlockController* block = scene.AddBlock(1, {0, 0, 10});
    // Set by hand, since no pig fires in this test; it is read again after the hit.
    block->isReserved = true;
    Engine::Handle<Engine::Node> blockNode = block->GetNode();
    BulletController* bullet = scene.AddBullet(block->GetNode(), {0, 0, 0});
    Engine::Handle<Engine::Node> bulletNode = bullet->GetNode();

    // The distance covered in one frame. The hit frame is worked out from it, so the test is not
    // tied to one speed.
    const float step = bullet->speed * ShotScene::DT;
    scene.Step();
    ASSERT_TRUE(bulletNode);
    EXPECT_NEAR(bulletNode->GetPosition().z, step, 1e-4f);
    EXPECT_NEAR(bulletNode->GetPosition().x, 0.0f, 1e-6f);
    EXPECT_NEAR(bulletNode->Forward().z, 1.0f, 1e-5f) << "faces its target";

    // It hits in the first frame that ends within 0.2 of the block.
    const int expectedFrame = static_cast<int>(std::floor((10.0f - 0.2f) / step)) + 1;
    // One frame was stepped above, so it is added to the count that StepUntil returns.
    const int hitFrame = 1 + scene.StepUntil([&] { return block->isDying; }, 100);
    EXPECT_EQ(hitFrame, expectedFrame);
    EXPECT_FALSE(bulletNode) << "the bullet disappears with its hit";
    ASSERT_TRUE(blockNode) << "the block pops first";
    EXPECT_TRUE(block->isReserved) << "a reservation is never cleared";
    EXPECT_TRUE(scene.gm->activeBlocks.empty());
    EXPECT_TRUE(scene.gm->isGameOver);
    // An assertion, because back() on an empty list of plays would be undefined behavior.
    ASSERT_EQ(scene.Plays("pop"), 1);
    EXPECT_FLOAT_EQ(scene.audio->GetPlays().back().volume, 1.0f);

    EXPECT_GT(scene.StepUntil([&] { return !blockNode; }, 30), 0) << "removed after its pop";
    EXPECT_EQ(scene.Plays("pop"), 1);
}

TEST(BulletFlight, AShotFiredWithinOneStepOfItsBlockHitsInItsFirstFrame) {
    ShotScene scene;
    BlockController* block = scene.AddBlock(2, {3, 1, 2});
    // The bullet starts 0.35 from the block, outside the hit distance of 0.2, so it has to move
    // before it can hit.
    BulletController* bullet = scene.AddBullet(block->GetNode(), {3, 1, 2.35f});
    Engine::Handle<Engine::Node> bulletNode = bullet->GetNode();
    scene.Step();
    EXPECT_TRUE(block->isDying);
    EXPECT_EQ(scene.Plays("pop"), 1) << "the hit plays its sound";
    EXPECT_FALSE(bulletNode) << "a bullet that hit is gone at the end of its frame";
}

TEST(BulletFlight, WithoutABlockToReachItVanishesSilentlyAndDestroysNothing) {
    enum class Setup { NoTarget, TargetTornDown, TargetWithoutBlockController };
    struct Case {
        Setup setup;
        std::string name;
    };
    const Case cases[] = {
        {Setup::NoTarget, "never armed"},
        {Setup::TargetTornDown, "block removed by level teardown"},
        {Setup::TargetWithoutBlockController, "target node carries no BlockController"},
    };
    for (const Case& c : cases) {
        ShotScene scene;
        BlockController* block = scene.AddBlock(1, {0, 0, 2});
        Engine::Node* target = block->GetNode();
        if (c.setup == Setup::TargetWithoutBlockController) {
            // The block sits on a child; only the target node itself counts.
            target = scene.world.CreateNode("BlockHolder");
            // The holder takes the block's spot, so the bullet flies the same two units as in the
            // other cases.
            target->SetPosition({0, 0, 2});
            block->GetNode()->SetParent(target, true);
        }
        BulletController* bullet = scene.AddBullet(c.setup == Setup::NoTarget ? nullptr : target, {0, 0, 0});
        Engine::Handle<Engine::Node> bulletNode = bullet->GetNode();

        if (c.setup == Setup::TargetTornDown) {
            // Two frames put the bullet in flight before its target goes away.
            scene.Step(2);
            ASSERT_TRUE(bulletNode) << c.name;
            // The node is destroyed through the world and not through DestroyBlock; the checks
            // below expect neither a sound nor a win from it.
            scene.RunInFrame([&] { scene.world.Destroy(block->GetNode()); });
            ASSERT_TRUE(bulletNode) << c.name;
            scene.Step();
            EXPECT_FALSE(bulletNode) << c.name << ": gone on its next frame";
        } else {
            EXPECT_GT(scene.StepUntil([&] { return !bulletNode; }, 30), 0) << c.name;
        }
        // The teardown case has destroyed the block by now, so the raw pointer must not be read
        // there.
        if (c.setup == Setup::TargetWithoutBlockController) {
            EXPECT_FALSE(block->isDying) << c.name;
        }
        EXPECT_EQ(scene.Plays("pop"), 0) << c.name;
        EXPECT_EQ(scene.gm->isGameOver, false) << c.name;
    }
}

TEST(BulletFlight, APigRidingPastARowOfBlocksSendsEachBlockExactlyOneBullet) {
    ShotScene scene;
    // The radius rounds the corners, which is why the path starts one unit past the corner at the
    // origin.
    scene.gm->beltCornerRadius = 1.0f;
    for (Engine::Vector3 p : {Engine::Vector3{0, 0, 0}, Engine::Vector3{10, 0, 0}, Engine::Vector3{10, 0, 10},
                              Engine::Vector3{0, 0, 10}}) {
        Engine::Node* corner = scene.world.CreateNode("Corner");
        corner->SetPosition(p);
        scene.gm->beltCorners.push_back(corner);
    }
    // Progress 0 is (1, 0, 0): the pig rides along +x and its line of fire points along +z.
    auto pigTemplate = Engine::World::CreateTemplate("Pig");
    pigTemplate->AddComponent<PigController>();
    pigTemplate->AddComponent<Engine::MeshRenderer>();
    PigController* pig = scene.world.Instantiate(*pigTemplate)->GetComponent<PigController>();
    pig->colorCode = 1;
    // Far more ammo than ten blocks need, so an empty pig cannot hide a second shot at the same
    // block.
    pig->ammo = 40;
    pig->Init();
    pig->state = PigState::OnBelt;
    pig->GetNode()->SetPosition(scene.gm->GetSmoothPathPoint(0.0f));

    std::vector<BlockController*> blocks;
    // The row runs from x = 2.5 to 7.9 at z = 4, alongside the belt's first straight side.
    for (int i = 0; i < 10; ++i) blocks.push_back(scene.AddBlock(1, {2.5f + 0.6f * i, 0, 4}));

    std::map<std::uint64_t, Engine::Node*> targetOfBullet;  // every bullet seen, by instance id
    for (int frame = 0; frame < 150; ++frame) {
        scene.Step();
        // An id already in the map is left as it is, so a bullet seen in many frames counts once
        // and keeps the target it had when first seen.
        for (BulletController* bullet : scene.world.FindObjectsOfType<BulletController>())
            targetOfBullet.emplace(bullet->GetInstanceId(), bullet->target.Get());
    }
    scene.Step(30);  // the last bullets land and their blocks pop

    std::map<Engine::Node*, int> bulletsPerBlock;
    // The node pointers serve as keys and are not followed, since popped blocks are gone by now.
    for (const auto& [id, target] : targetOfBullet) ++bulletsPerBlock[target];
    const int shots = 40 - pig->ammo;
    EXPECT_GE(shots, 3) << "the pig has to fire for this test to mean anything";
    EXPECT_EQ(static_cast<int>(targetOfBullet.size()), shots);
    for (const auto& [target, count] : bulletsPerBlock) EXPECT_EQ(count, 1);
    // If the pig fired 7 times, for example, 3 of the 10 blocks must remain.
    EXPECT_EQ(static_cast<int>(scene.gm->activeBlocks.size()), 10 - shots)
        << "every block fired at leaves activeBlocks on arrival";
    EXPECT_EQ(scene.Plays("pop"), shots);
}
