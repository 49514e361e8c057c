/*
 * Takes a super pig through its life in a small simulated scene: cloned by the power-up, flown in,
 * shooting, hovering or flying out. The scene type lays out blocks and points, activates the
 * power-up inside a frame and then steps while noting each bullet's target, because bullets and
 * blocks may be gone when a test comes to check them. The checks set that record against the pig's
 * ammo, the controller's block list and the plays the silent audio backend logged. Activation has
 * to come first, since it fills the handle that the tests follow.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/Random.h"
#include "game/Game/ShotSceneFixture.h"

using Quorvel::BlockController;
using Quorvel::BulletController;
using Quorvel::SuperPigController;
using Quorvel::Testing::ShotScene;

namespace {

constexpr Engine::Vector3 START_POINT{0, 5, -10};
constexpr Engine::Vector3 FIGHT_POINT{0, 6, 2};

/// A shot scene with the super pig's start and fight points and a row of `blocks` free blocks.
struct SuperPigScene : ShotScene {
    std::vector<BlockController*> blocks;
    // A handle, not a raw pointer: it reads as false once the pig is destroyed, which is how the
    // tests notice that it has left.
    Engine::Handle<SuperPigController> superPig;
    std::map<std::uint64_t, Engine::Node*> targetOfBullet;  // every bullet seen, by instance id

    explicit SuperPigScene(int blockCount, bool withPoints = true) {
        if (withPoints) {
            gm->superPigStartPoint = world.CreateNode("SuperPigStart");
            gm->superPigStartPoint->SetPosition(START_POINT);
            gm->superPigFightPoint = world.CreateNode("SuperPigFight");
            gm->superPigFightPoint->SetPosition(FIGHT_POINT);
        }
        // Six blocks to a row, 0.6 apart, with color codes cycling through 1 to 4: block 7 gets
        // code 4 and stands at {0.6, 0, 0.6}.
        for (int i = 0; i < blockCount; ++i)
            blocks.push_back(AddBlock(1 + i % 4, {0.6f * (i % 6), 0, 0.6f * (i / 6)}));
    }

    /// The power-up, pressed inside a frame as the HUD does.
    void Activate() {
        RunInFrame([this] { gm->ActivateSuperShoot(); });
        // Looked up after the frame has run, because the pig is only cloned during it.
        superPig = world.FindObjectOfType<SuperPigController>();
    }

    // Looks for bullets after every single frame; stepping several frames between looks could miss
    // a bullet that came and went.
    void StepWatching(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            // emplace leaves an existing entry alone, so a bullet seen over many frames counts
            // once and keeps the target it had when first seen.
            for (BulletController* bullet : world.FindObjectsOfType<BulletController>())
                targetOfBullet.emplace(bullet->GetInstanceId(), bullet->target.Get());
        }
    }
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance.
void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(SuperPig, FliesInOver15SecondsWithAnEasedFlight) {
    SuperPigScene scene(3);
    scene.Activate();
    ASSERT_TRUE(scene.superPig);
    Engine::Node* node = scene.superPig->GetNode();

    scene.Step();  // Start: placed on the start point, first flight step
    EXPECT_EQ(scene.superPig->exitPosition, START_POINT);
    EXPECT_EQ(scene.superPig->fightPosition, FIGHT_POINT);
    scene.Step(29);  // 0.5 s into the 1.5 s flight: u = 1/3, eased by u * u * (3 - 2 * u)
    // Here the easing gives 1/9 * 7/3 = 7/27, about 0.26, so the pig should be near {0, 5.26,
    // -6.89}, behind the third that a steady flight would have covered.
    const float u = 1.0f / 3.0f;
    ExpectNear(node->GetPosition(), START_POINT + (FIGHT_POINT - START_POINT) * (u * u * (3.0f - 2.0f * u)),
               1e-3f);
    // Frame 45 of 90: the easing maps one half to one half, so the plain midpoint {0, 5.5, -4} is
    // expected.
    scene.Step(15);  // 0.75 s: half way
    ExpectNear(node->GetPosition(), (START_POINT + FIGHT_POINT) * 0.5f, 1e-3f);
    EXPECT_EQ(scene.Plays("shoot"), 0) << "no shot far from the fight point";
}

TEST(SuperPig, WithThreeFreeBlocksDestroysAllThreeThenKeepsHoveringWith22ShotsLeft) {
    SuperPigScene scene(3);
    scene.Activate();
    scene.StepWatching(180);  // 3 s: arrival, three shots, arrivals and pops
    ASSERT_TRUE(scene.superPig);
    EXPECT_TRUE(scene.gm->activeBlocks.empty());
    EXPECT_TRUE(scene.gm->isGameOver) << "the last hit wins the level";
    EXPECT_EQ(scene.superPig->ammo, 22);
    EXPECT_EQ(scene.targetOfBullet.size(), 3u);

    Engine::Node* node = scene.superPig->GetNode();
    // Both start beyond any height the pig can reach, so the first frame replaces them.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 300; ++i) {
        scene.Step();
        ASSERT_TRUE(scene.superPig) << "with ammo left and nothing to shoot it stays";
        lowest = std::min(lowest, node->GetPosition().y);
        highest = std::max(highest, node->GetPosition().y);
        EXPECT_NEAR(node->GetPosition().x, FIGHT_POINT.x, 1e-5f);
        EXPECT_NEAR(node->GetPosition().z, FIGHT_POINT.z, 1e-5f);
    }
    // The hover swings 0.25 either way in y only, from 5.75 to 6.25; the 300 frames must be long
    // enough to reach both ends.
    EXPECT_NEAR(lowest, FIGHT_POINT.y - 0.25f, 0.01f);
    EXPECT_NEAR(highest, FIGHT_POINT.y + 0.25f, 0.01f);
    EXPECT_EQ(scene.superPig->ammo, 22);
    EXPECT_EQ(scene.Plays("shoot"), 3);
}

TEST(SuperPig, WithThirtyBlocksFiresItsAmmoAtDistinctBlocksThenFliesOutAndDisappears) {
    // The seed is set before each scene is built, so a failure can be repeated from the seed in
    // its message.
    for (std::uint32_t seed : {1u, 7u, 2024u}) {
        Engine::Random::InitState(seed);
        SuperPigScene scene(30);
        scene.Activate();
        Engine::Node* node = scene.superPig->GetNode();
        int exitFrame = -1, goneFrame = -1;
        Engine::Vector3 lastSeen;
        // The cap of 600 frames, 10 s, makes a pig that never leaves fail the checks below instead
        // of looping forever.
        for (int frame = 0; frame < 600 && goneFrame < 0; ++frame) {
            scene.StepWatching(1);
            if (!scene.superPig) {
                goneFrame = frame;
                break;
            }
            // Saved while the pig still exists, as its node can't be read once it is gone.
            lastSeen = node->GetPosition();
            // Ammo starts at 25 and drops with the shots, so a reading above 25 serves as the sign
            // that the exit flight has begun.
            if (exitFrame < 0 && scene.superPig->ammo > 25) exitFrame = frame;
        }
        ASSERT_GE(exitFrame, 0) << "seed " << seed;
        ASSERT_GE(goneFrame, 0) << "seed " << seed;
        EXPECT_NEAR(static_cast<float>(goneFrame - exitFrame), 90.0f, 1.0f) << "the exit flight lasts 1.5 s";
        ExpectNear(lastSeen, START_POINT, 0.01f);

        // 25 shots, plus maybe a few more while it is still close to the fight point on its way out.
        EXPECT_GE(scene.targetOfBullet.size(), 25u) << "seed " << seed;
        EXPECT_LE(scene.targetOfBullet.size(), 30u) << "seed " << seed;
        // A set merges equal targets, so its size matches the number of bullets only if no two
        // shared a block.
        std::set<Engine::Node*> targets;
        for (const auto& [id, target] : scene.targetOfBullet) targets.insert(target);
        EXPECT_EQ(targets.size(), scene.targetOfBullet.size())
            << "never two bullets at one block, seed " << seed;
        EXPECT_EQ(static_cast<int>(scene.gm->activeBlocks.size()), 30 - static_cast<int>(targets.size()));

        // Shots leave strictly more than fireRate apart, at most one per frame.
        const auto& plays = scene.audio->GetPlays();
        // A negative time means no shot yet, so the first one is not compared with anything.
        double previousTime = -1.0;
        std::uint64_t previousFrame = 0;
        for (const auto& play : plays) {
            if (play.clipName != "shoot") continue;
            if (previousTime >= 0.0) {
                // At 1/60 s a frame, 0.08 s is 4.8 frames, so the closest pair that passes is five
                // frames apart.
                EXPECT_GT(play.gameTime - previousTime, 0.08);
                EXPECT_GT(play.frame, previousFrame);
            }
            previousTime = play.gameTime;
            previousFrame = play.frame;
        }
    }
}

TEST(SuperPig, APickOfABlockAPigAlreadyFiredAtCostsNothingAndTheNextFramePicksAgain) {
    SuperPigScene scene(2);
    scene.blocks[0]->isReserved = true;  // a pig's bullet is on its way to it
    const Engine::Node* free = scene.blocks[1]->GetNode();  // destroyed by the shot: compared, never read
    scene.Activate();
    scene.StepWatching(90 + 60);  // the arrival flight and one more second
    ASSERT_TRUE(scene.superPig);
    // One shot from 25: picks that landed on the reserved block must not have used up ammo.
    EXPECT_EQ(scene.superPig->ammo, 24);
    ASSERT_EQ(scene.targetOfBullet.size(), 1u);
    EXPECT_EQ(scene.targetOfBullet.begin()->second, free);
    EXPECT_FALSE(scene.blocks[0]->isDying);
    ASSERT_EQ(scene.gm->activeBlocks.size(), 1u);
    EXPECT_EQ(scene.gm->activeBlocks[0].Get(), scene.blocks[0]);
}

TEST(SuperPig, ItsBulletsAreGoldAndCarryColorCode99) {
    SuperPigScene scene(1);
    scene.Activate();
    BulletController* bullet = nullptr;
    // Stops at the first frame that shows a bullet, so it is examined before it can hit; 120
    // frames leave half a second after the 90 of the flight in.
    for (int i = 0; i < 120 && !bullet; ++i) {
        scene.Step();
        bullet = scene.world.FindObjectOfType<BulletController>();
    }
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->colorCode, 99);
    EXPECT_EQ(bullet->target.Get(), scene.blocks[0]->GetNode());
    EXPECT_EQ(bullet->GetNode()->GetComponent<Engine::MeshRenderer>()->GetColor(),
              (Engine::Color{1.0f, 0.84f, 0.0f, 1.0f}));
    // Nothing in the test reserves the block, so the shot itself must have done it.
    EXPECT_TRUE(scene.blocks[0]->isReserved);
}

TEST(SuperPig, WithoutStartAndFightPointsItFiresWhereItWasClonedAndLeavesInPlace) {
    SuperPigScene scene(2, /*withPoints=*/false);
    // Set on the template before activation, because the clone starts with the template's values.
    scene.superPigTemplate->GetComponent<SuperPigController>()->ammo = 2;
    scene.gm->blockContainer->SetPosition({1, 2, 3});
    scene.Activate();
    // The container stands at {1, 2, 3}, so the pig is expected {0, -5, 6} away from it.
    const Engine::Vector3 spawn{1, -3, 9};
    Engine::Node* node = scene.superPig->GetNode();
    int frames = 0;
    while (scene.superPig && frames < 400) {
        // The hover's 0.25 plus a little room for rounding.
        ExpectNear(node->GetPosition(), spawn, 0.2501f);
        scene.StepWatching(1);
        ++frames;
    }
    EXPECT_FALSE(scene.superPig) << "removed after its exit";
    EXPECT_EQ(scene.targetOfBullet.size(), 2u);
    EXPECT_TRUE(scene.gm->activeBlocks.empty());
    // The exit flight, in place, starts with the last shot and lasts 1.5 s.
    ASSERT_EQ(scene.Plays("shoot"), 2);
    std::uint64_t lastShotFrame = 0;
    for (const auto& play : scene.audio->GetPlays())
        if (play.clipName == "shoot") lastShotFrame = play.frame;
    // The loop ended on the frame that removed the pig, so the frame count still marks the end of
    // the exit.
    EXPECT_NEAR(static_cast<float>(scene.world.Time().frameCount - lastShotFrame), 90.0f, 1.0f);
}

TEST(SuperPig, WithoutAMatchControllerItStaysPutAndDoesNothing) {
    // Uses the plain fixture because SuperPigScene always brings a match controller; the pig is
    // therefore cloned by hand.
    ShotScene scene(/*withGameManager=*/false);
    Engine::Node* node =
        scene.world.Instantiate(*scene.superPigTemplate, {4, 4, 4}, Engine::Quaternion::Identity());
    auto* superPig = node->GetComponent<SuperPigController>();
    // Longer than the 90 frames of a flight in, so any movement or shot would have shown by now.
    scene.Step(120);
    EXPECT_EQ(node->GetPosition(), (Engine::Vector3{4, 4, 4}));
    EXPECT_EQ(superPig->ammo, 25);
    EXPECT_EQ(scene.Plays("shoot"), 0);
}
