/*
 * Drives pigs through small simulated scenes and reads back their positions, colours, ammo, tray
 * counts and bullets. Each test builds its own PigScene, so nothing carries over between tests,
 * and the table-driven ones mostly build one per row. A pig is placed on the deck, on the belt or
 * in a holding slot, optionally sent off with Launch, and then frames are stepped until the
 * outcome can be checked. The states follow the order deck, Jumping, OnBelt, Returning, Holding,
 * with a pop instead of the last two when the ammo runs out on the way. Blocks, timers and manager
 * fields have to be set before the step or HandleShooting call that reads them.
 */
#include "Game/PigController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/Game/PigSceneFixture.h"

using Engine::Color;
using Engine::Vector3;
using Quorvel::BlockController;
using Quorvel::BulletController;
using Quorvel::PigController;
using Quorvel::PigState;
using Quorvel::Testing::PigScene;

namespace {

// Built-in colours by code: 1 gives PINK, 2 gives BLUE, and the other codes tried here, 0 and 3,
// fall back to WHITE.
constexpr Color PINK{1.0f, 0.4f, 0.7f, 1.0f};
constexpr Color BLUE{0.2f, 0.6f, 1.0f, 1.0f};
constexpr Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// The tolerance is absolute and applies to each channel separately. A failure is reported at these
// lines rather than at the caller's.
void ExpectColorNear(Color actual, Color expected, float tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads the colour on the renderer, which dimming changes. The pointer is not checked, so the pig
// must already have its meshRenderer.
Color RendererColor(PigController* pig) { return pig->meshRenderer->GetColor(); }

// Searches the whole world, not one pig's shots, so a count says something about a pig only while
// it is the sole shooter in the scene.
std::vector<BulletController*> Bullets(PigScene& scene) {
    return scene.world.FindObjectsOfType<BulletController>();
}

}  // namespace

TEST(PigController, InitColorsTheOwnRendererByPaletteOrCode) {
    struct Case {
        int code;
        std::optional<Color> palette;
        Color expected;
    };
    // The last row pairs code 2 with a palette colour: the palette wins over the built-in blue.
    // With nullopt the code alone decides.
    const Case cases[] = {
        {1, std::nullopt, PINK},  {2, std::nullopt, BLUE},
        {3, std::nullopt, WHITE},  // pigs have no built-in green, unlike blocks
        {0, std::nullopt, WHITE}, {2, Color{0.1f, 0.2f, 0.3f, 1.0f}, Color{0.1f, 0.2f, 0.3f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        PigScene scene;
        PigController* pig = scene.AddDeckPig(0, 0, c.code, 7, c.palette);
        // Set up after the first pig on purpose: with a shared material this pink would overwrite
        // the first pig's colour, and the check on that pig would fail for each row that isn't
        // pink.
        PigController* other = scene.AddDeckPig(1, 0, 1, 3);
        // Asserted rather than expected because the next lines dereference it; a failure ends the
        // whole test, not just this row.
        ASSERT_NE(pig->meshRenderer, nullptr);
        EXPECT_EQ(pig->meshRenderer->GetNode()->GetName(), "Body");
        EXPECT_EQ(pig->baseColor, c.expected);
        EXPECT_EQ(RendererColor(pig), c.expected);
        EXPECT_EQ(RendererColor(other), PINK);  // each pig has its own material
        EXPECT_EQ(pig->ammoText->text, "7");
    }
}

TEST(PigController, NeverInitialisedPigGetsItsCodeColorAtSceneStart) {
    PigScene scene;
    // Cloned straight from the template instead of through AddDeckPig, so the colour has to come
    // from colorCode during the first frame.
    PigController* pig = scene.world.Instantiate(*scene.pigTemplate->GetComponent<PigController>());
    pig->colorCode = 2;
    pig->state = PigState::Returning;  // keeps the per-frame step from moving it
    scene.Step();
    EXPECT_EQ(pig->baseColor, BLUE);
    EXPECT_EQ(RendererColor(pig), BLUE);
}

TEST(PigController, DeckPigsGlideToTheirSlotAndDimBehindTheFront) {
    PigScene scene;
    PigController* front = scene.AddDeckPig(0, 0, 1, 3);
    PigController* back = scene.AddDeckPig(0, 1, 1, 4);
    PigController* side = scene.AddDeckPig(1, 0, 2, 5);
    // Off the slot on all three axes, so the glide has to correct x, y and z alike.
    back->GetNode()->SetLocalPosition({3, 2, -1});

    scene.Step(180);
    // Two columns with spacing 1.4 are centred on the container: x = -0.7 and 0.7.
    ExpectVectorNear(front->GetNode()->GetLocalPosition(), {-0.7f, 0, 0}, 1e-3f);
    // Row 1 sits one row spacing of 1.1 behind the front, in the same column.
    ExpectVectorNear(back->GetNode()->GetLocalPosition(), {-0.7f, 0, 1.1f}, 1e-3f);
    ExpectVectorNear(side->GetNode()->GetLocalPosition(), {0.7f, 0, 0}, 1e-3f);
    ExpectColorNear(RendererColor(front), PINK, 1e-4f);
    // Dimming multiplies red, green and blue by 0.4 and leaves alpha alone: PINK (1, 0.4, 0.7)
    // becomes (0.4, 0.16, 0.28). The label dims through its alpha instead, from 1 to 0.4.
    ExpectColorNear(RendererColor(back), {0.4f, 0.16f, 0.28f, 1.0f}, 1e-3f);
    EXPECT_NEAR(front->ammoText->color.a, 1.0f, 1e-4f);
    EXPECT_NEAR(back->ammoText->color.a, 0.4f, 1e-3f);

    // The hand picker brightens every deck pig and makes it tremble.
    scene.gm->isHandPickerActive = true;
    // The largest offset over many frames is kept, as a single reading could catch the tremble
    // while it crosses zero. Taking the absolute value counts downward movement too.
    float largestLift = 0.0f;
    for (int i = 0; i < 180; ++i) {
        scene.Step();
        largestLift = std::max(largestLift, std::fabs(back->GetNode()->GetLocalPosition().y));
    }
    ExpectColorNear(RendererColor(back), PINK, 1e-3f);
    EXPECT_NEAR(back->ammoText->color.a, 1.0f, 1e-3f);
    EXPECT_GT(largestLift, 1e-4f);
    EXPECT_LT(largestLift, 0.05f);

    // Switching the picker off must undo both effects: the back pig dims again and its height
    // settles at zero instead of staying at the last tremble offset.
    scene.gm->isHandPickerActive = false;
    scene.Step(180);
    ExpectColorNear(RendererColor(back), {0.4f, 0.16f, 0.28f, 1.0f}, 1e-3f);
    EXPECT_NEAR(back->GetNode()->GetLocalPosition().y, 0.0f, 1e-4f);
}

TEST(PigController, DeckGlideEndsExactlyOnTheSlotAndThenRests) {
    PigScene scene;
    scene.AddDeckPig(0, 0, 1, 3);
    PigController* back = scene.AddDeckPig(0, 1, 1, 4);
    back->GetNode()->SetLocalPosition({3, 2, -1});
    scene.Step(120);
    // With a single column the centring gives x = 0, and row 1 gives z = 1.1.
    const Engine::Vector3 slot{0, 0, 1.1f};
    // Compared exactly, because easing that merely approaches the slot would pass a tolerance
    // check and still keep moving by tiny amounts.
    EXPECT_EQ(back->GetNode()->GetLocalPosition(), slot);
    // At rest the pig no longer moves: its transform (and so its colliders) stays untouched.
    const auto stamp = back->GetNode()->GetTransformStamp();
    scene.Step(30);
    EXPECT_EQ(back->GetNode()->GetTransformStamp(), stamp);
    EXPECT_EQ(back->GetNode()->GetLocalPosition(), slot);
}

TEST(PigController, FrontPigMovesUpWhenRenumbered) {
    PigScene scene;
    scene.AddDeckPig(0, 0, 1, 3);
    PigController* second = scene.AddDeckPig(0, 1, 1, 3);
    scene.Step(120);
    ExpectColorNear(RendererColor(second), {0.4f, 0.16f, 0.28f, 1.0f}, 1e-3f);
    // Only the index changes, and the first pig still holds row 0. Slot and brightness therefore
    // follow the pig's own rowIndex, not whether the place ahead is free.
    second->rowIndex = 0;
    scene.Step(120);
    ExpectVectorNear(second->GetNode()->GetLocalPosition(), {0, 0, 0}, 1e-3f);
    ExpectColorNear(RendererColor(second), PINK, 1e-3f);
}

TEST(PigController, LaunchJumpsOntoTheBeltWithATray) {
    PigScene scene;
    PigController* pig = scene.AddDeckPig(0, 1, 1, 0);
    scene.Step(60);  // dimmed behind the (absent) front
    scene.Launch(pig);

    EXPECT_EQ(pig->state, PigState::Jumping);
    // Once launched, the pig is detached from the deck, so its local and world positions coincide
    // during the jump.
    EXPECT_EQ(pig->GetNode()->GetParent(), nullptr);
    // Exact equality without a step in between: launching restores full brightness at once rather
    // than fading it in.
    EXPECT_EQ(RendererColor(pig), PINK);
    EXPECT_EQ(pig->ammoText->color.a, 1.0f);
    // The tray is taken from the count at launch, but the pig's own tray object stays hidden until
    // it lands.
    EXPECT_EQ(scene.gm->availableTraces, scene.gm->maxTraces - 1);
    EXPECT_FALSE(pig->traceObj->IsActiveSelf());

    float highest = -1e9f;
    // Rounds up to whole frames and adds one to spare for accumulated rounding: a jump lasting 2.5
    // frames gets 4. The loop also stops as soon as the state changes.
    const int jumpFrames = static_cast<int>(std::ceil(pig->jumpDuration / PigScene::DT)) + 1;
    for (int i = 0; i < jumpFrames && pig->state == PigState::Jumping; ++i) {
        highest = std::max(highest, pig->GetNode()->GetPosition().y);
        scene.Step();
    }
    EXPECT_EQ(pig->state, PigState::OnBelt);
    // The limit is below the arc's height because frames sample the curve and can miss its exact
    // top.
    EXPECT_GT(highest, 3.5f);  // a sine arc of height 4 over the straight line
    EXPECT_TRUE(pig->traceObj->IsActiveSelf());
    // Progress need not be exactly zero, since the landing frame may already move the pig a little
    // way from the path's start at (1, 0, 0).
    EXPECT_LT(pig->pathProgress, 0.01f);
    ExpectVectorNear(pig->GetNode()->GetPosition(), {1, 0, 0}, 0.05f);
}

TEST(PigController, LaunchWithoutTracesStillRidesTheBelt) {
    PigScene scene;
    // With no tray left the launch only logs a message; the pig rides anyway, and the count must
    // stay at 0 rather than drop to -1.
    scene.gm->availableTraces = 0;
    PigController* pig = scene.AddDeckPig(0, 0, 1, 0);
    scene.Launch(pig);
    EXPECT_TRUE(scene.log.Contains("[GameManager] SendTrayToEquip called but no traces left."));
    EXPECT_TRUE(scene.StepUntil([&] { return pig->state == PigState::OnBelt; }, 60));
    scene.Step(60);
    EXPECT_GT(pig->pathProgress, 0.1f);
    EXPECT_EQ(scene.gm->availableTraces, 0);
}

TEST(PigController, RidingPigFacesLeftOfItsTravel) {
    PigScene scene;
    PigController* pig = scene.AddBeltPig(1, 0, 0.05f);  // first straight piece, travelling +x
    scene.Step();
    ExpectVectorNear(pig->GetNode()->Forward(), {0, 0, 1}, 1e-3f);
    const float before = pig->pathProgress;
    scene.Step(10);
    // Progress is a fraction of the path and beltSpeed is in fractions per second, so a speed of
    // 0.4 would mean a lap of 2.5 seconds.
    EXPECT_NEAR(pig->pathProgress - before, 10 * PigScene::DT * pig->beltSpeed, 1e-5f);
    ExpectVectorNear(pig->GetNode()->GetPosition(), scene.gm->GetSmoothPathPoint(pig->pathProgress), 1e-4f);
}

// The line of fire: a sphere of radius 0.4 from 0.8 in front of the pig along its forward axis;
// only the first collider met counts.
TEST(PigController, OnlyTheFirstColliderInTheLineOfFireCanBeShot) {
    enum class Front {
        None,
        SameColor,
        OtherColor,
        Reserved,
        PlainCollider,
        OverlappingAtStart,
        BeyondRange
    };
    struct Case {
        const char* name;
        Front front;
        bool fires;
        bool hitsFront;  // else the block behind, when it fires
    };
    const Case cases[] = {
        {"same color in front", Front::SameColor, true, true},
        {"other color in front", Front::OtherColor, false, false},
        {"reserved block in front", Front::Reserved, false, false},
        {"plain collider in front", Front::PlainCollider, false, false},
        {"clear line", Front::None, true, false},
        {"block overlapping the cast's start", Front::OverlappingAtStart, true, false},
        {"only target beyond 20 units", Front::BeyondRange, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PigScene scene;
        PigController* pig = scene.AddPig(2, 3, {0, 0, 0}, false);  // faces +z
        // Puts the last shot far enough back that the fire timer never refuses, leaving the line
        // of fire to decide alone.
        pig->lastFireTime = -10.0f;
        BlockController* front = nullptr;
        switch (c.front) {
            case Front::SameColor:
                front = scene.AddBlock(2, {0, 0, 3});
                break;
            case Front::OtherColor:
                front = scene.AddBlock(1, {0, 0, 3});
                break;
            case Front::Reserved:
                front = scene.AddBlock(2, {0, 0, 3});
                front->isReserved = true;
                break;
            // The wall carries no BlockController, yet it must still stop the cast and shield the
            // matching block behind it.
            case Front::PlainCollider: {
                Engine::Node* wall = scene.world.CreateNode("Wall");
                wall->AddComponent<Engine::BoxCollider>();
                wall->SetPosition({0, 0, 3});
                break;
            }
            case Front::OverlappingAtStart:
                // Centred where the cast begins. A collider already overlapped there is passed
                // over, so despite its other colour it doesn't block the shot at the block behind.
                front = scene.AddBlock(1, {0, 0, 0.8f});
                break;
            case Front::None:
            case Front::BeyondRange:
                break;
        }
        // The cast starts at 0.8 and travels 20 units, ending at 20.8: a block at 6 is reachable,
        // one centred at 22 is not.
        BlockController* behind = scene.AddBlock(2, {0, 0, c.front == Front::BeyondRange ? 22.0f : 6.0f});
        // Recorded before the shot, so the case that starts out reserved isn't mistaken for a
        // block reserved by this pig.
        const bool frontWasReserved = front && front->isReserved;

        // Called directly without stepping a frame, so the bullet can be checked at its spawn
        // point before it has moved.
        pig->HandleShooting();

        EXPECT_EQ(pig->ammo, c.fires ? 2 : 3);
        BlockController* target = c.fires ? (c.hitsFront ? front : behind) : nullptr;
        EXPECT_EQ(behind->isReserved, target == behind);
        if (front) {
            EXPECT_EQ(front->isReserved, frontWasReserved || target == front);
        }
        const auto bullets = Bullets(scene);
        // Must hold before bullets[0] is read below.
        ASSERT_EQ(bullets.size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(bullets[0]->target.Get(), target->GetNode());
            EXPECT_EQ(bullets[0]->colorCode, 2);
            EXPECT_EQ(bullets[0]->GetNode()->GetParent(), nullptr);
            ExpectVectorNear(bullets[0]->GetNode()->GetPosition(), {0, 0, 0}, 1e-5f);
            EXPECT_EQ(bullets[0]->GetComponent<Engine::MeshRenderer>()->GetColor(), BLUE);
        }
    }
}

TEST(PigController, ShotsNeedStrictlyMoreThanFireRate) {
    struct Case {
        float sinceLastShot;
        bool fires;
    };
    // 0.25 and 1/64 are exact in binary, so 2.0 - 0.25 hits the limit without rounding and must
    // not fire, while 0.265625 just exceeds it.
    const Case cases[] = {{0.0f, false}, {0.25f, false}, {0.25f + 1.0f / 64.0f, true}, {0.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceLastShot);
        PigScene scene;
        scene.world.Time().gameClock = 2.0;
        PigController* pig = scene.AddPig(1, 3, {0, 0, 0}, false);
        pig->fireRate = 0.25f;
        pig->lastFireTime = 2.0f - c.sinceLastShot;
        BlockController* block = scene.AddBlock(1, {0, 0, 3});
        pig->HandleShooting();
        EXPECT_EQ(block->isReserved, c.fires);
        EXPECT_EQ(pig->ammo, c.fires ? 2 : 3);
        // A refused attempt leaves the timer alone; otherwise trying every frame would keep
        // pushing the next shot back.
        EXPECT_EQ(pig->lastFireTime, c.fires ? 2.0f : 2.0f - c.sinceLastShot);
    }
}

TEST(PigController, ShotsAlongTheBeltAreMoreThanFireRateApart) {
    PigScene scene;
    // Small blocks close together and a fast belt: a fresh target is in line whenever the timer allows.
    for (float x = 1.5f; x <= 9.0f; x += 0.5f)
        scene.AddBlock(1, {x, 0, 3})->GetNode()->SetLocalScale({0.2f, 1, 1});
    PigController* pig = scene.AddBeltPig(1, 5, 0.0f);
    pig->beltSpeed = 0.4f;
    // The pig is destroyed some time after its fifth shot, so the loop goes through a handle,
    // which turns null, and tests it again after each step.
    Engine::Handle<PigController> handle = pig;
    std::vector<float> shotTimes;
    int lastAmmo = pig->ammo;
    for (int i = 0; i < 200 && handle; ++i) {
        scene.Step();
        if (handle && handle->ammo != lastAmmo) {
            // One frame may use up at most one round.
            EXPECT_EQ(handle->ammo, lastAmmo - 1);
            lastAmmo = handle->ammo;
            shotTimes.push_back(Engine::Time::GameTime());
        }
    }
    ASSERT_EQ(shotTimes.size(), 5u);
    float shortest = 1e9f;
    for (std::size_t i = 1; i < shotTimes.size(); ++i) {
        // Five shots give four gaps, and each has to exceed the 0.12 second fire rate.
        EXPECT_GT(shotTimes[i] - shotTimes[i - 1], 0.12f);
        shortest = std::min(shortest, shotTimes[i] - shotTimes[i - 1]);
    }
    // With a target always in line the pig fires in the first frame the timer allows.
    EXPECT_LT(shortest, 0.12f + 2 * PigScene::DT);
}

TEST(PigController, LastShotSendsTheTrayBackAndPops) {
    PigScene scene;
    // The pig travels along +x from x = 1, so it meets this block before the one at 6 and spends
    // its only round here.
    BlockController* first = scene.AddBlock(1, {4, 0, 3});
    BlockController* second = scene.AddBlock(1, {6, 0, 3});
    PigController* pig = scene.AddDeckPig(0, 0, 1, 1);
    Engine::Handle<PigController> handle = pig;
    scene.Launch(pig);
    ASSERT_EQ(scene.gm->availableTraces, 4);

    ASSERT_TRUE(scene.StepUntil([&] { return pig->ammo == 0; }, 600));
    // In the frame of the last shot: reserved, a bullet out, the pop running, the state kept.
    EXPECT_TRUE(first->isReserved);
    EXPECT_FALSE(second->isReserved);
    // Disabling the pig stops its belt ride while the state stays OnBelt, so it is never sent on
    // to a holding slot.
    EXPECT_FALSE(pig->IsEnabled());
    EXPECT_EQ(pig->state, PigState::OnBelt);
    EXPECT_FALSE(pig->traceObj->IsActiveSelf());
    const Vector3 scale = pig->GetNode()->GetLocalScale();
    EXPECT_GT(scale.x, 1.0f);

    int frames = 0;
    // The frame limit keeps the loop finite should the pig never be destroyed. The handle is
    // tested first because the previous step may have destroyed it.
    while (handle && frames < 60) {
        EXPECT_NE(handle->state, PigState::Returning);
        EXPECT_NE(handle->state, PigState::Holding);
        scene.Step();
        ++frames;
    }
    EXPECT_EQ(handle, nullptr);
    // The pop lasts 0.3 seconds; the small allowance below covers float rounding, and up to three
    // extra frames are accepted above.
    EXPECT_GE(frames * PigScene::DT, 0.3f - 1e-4f);
    EXPECT_LE(frames * PigScene::DT, 0.3f + 3 * PigScene::DT);
    for (const auto& entry : scene.gm->holdingPigs) EXPECT_EQ(entry, nullptr);

    scene.Step(30);  // the tray lands 0.6 s after it left
    EXPECT_EQ(scene.gm->availableTraces, 5);
    EXPECT_FALSE(second->isReserved);
}

TEST(PigController, PigWithoutAmmoRidesALapAndFliesToTheLowestSlot) {
    PigScene scene;
    BlockController* block = scene.AddBlock(1, {5, 0, 3});
    PigController* pig = scene.AddDeckPig(0, 0, 1, 0);
    scene.Launch(pig);
    ASSERT_TRUE(scene.StepUntil([&] { return pig->state == PigState::Returning; }, 700));
    EXPECT_GE(pig->pathProgress, 1.0f);
    // The slot is claimed when the flight begins, not on arrival: the manager's entry, the index
    // and the parent are all set while the pig is still in the air.
    EXPECT_EQ(scene.gm->holdingPigs[0].Get(), pig);
    EXPECT_EQ(pig->holdingIndex, 0);
    EXPECT_EQ(pig->pendingHoldingIndex, 0);
    EXPECT_EQ(pig->GetNode()->GetParent(), scene.cubes[0]);
    EXPECT_FALSE(pig->traceObj->IsActiveSelf());

    ASSERT_TRUE(scene.StepUntil([&] { return pig->state == PigState::Holding; }, 60));
    ExpectVectorNear(pig->GetNode()->GetPosition(), scene.cubes[0]->GetPosition(), 1e-4f);
    // The pending index marks a flight under way, so it goes back to -1 on landing while
    // holdingIndex keeps the slot.
    EXPECT_EQ(pig->pendingHoldingIndex, -1);
    EXPECT_EQ(pig->pathProgress, 0.0f);
    EXPECT_EQ(pig->ammo, 0);
    // The lap passed a block of the matching colour, but without ammo it is neither reserved nor
    // shot at.
    EXPECT_FALSE(block->isReserved);
    EXPECT_TRUE(Bullets(scene).empty());
    EXPECT_EQ(scene.gm->availableTraces, 5);
    EXPECT_FALSE(scene.gm->isGameOver);
}

TEST(PigController, LapEndsAtTheUnequipPointOnlyPastATenthOfThePath) {
    PigScene scene;
    Engine::Node* unequip = scene.world.CreateNode("TrayUnequipPos");
    unequip->SetPosition({1, 0, 0});  // where the jump lands, too
    scene.gm->trayUnequipPos = unequip;
    // Starts right at the unequip point with progress 0, so a test of distance alone would end the
    // lap in the first frame.
    PigController* pig = scene.AddBeltPig(1, 0, 0.0f);
    ASSERT_TRUE(scene.StepUntil([&] { return pig->state != PigState::OnBelt; }, 700));
    EXPECT_EQ(pig->state, PigState::Returning);
    EXPECT_GT(pig->pathProgress, 0.9f);
    EXPECT_LT(Vector3::Distance(scene.gm->GetSmoothPathPoint(pig->pathProgress), {1, 0, 0}), 0.5f);
}

TEST(PigController, LastShotInTheFrameTheLapEndsReturnsOneTray) {
    PigScene scene;
    Engine::Node* unequip = scene.world.CreateNode("TrayUnequipPos");
    unequip->SetPosition({1, 0, 0});
    scene.gm->trayUnequipPos = unequip;
    // At 0.99 of the path, one step is enough to bring the shot and the end of the lap into the
    // same frame.
    PigController* pig = scene.AddBeltPig(1, 1, 0.99f);
    pig->lastFireTime = -10.0f;
    BlockController* block = scene.AddBlock(1, {1, 0, 3});  // in front of the lap's end point
    // Below the maximum of 5, so a tray returned twice would show as 4 instead of 3.
    scene.gm->availableTraces = 2;

    scene.Step();
    EXPECT_TRUE(block->isReserved);
    EXPECT_EQ(pig->ammo, 0);
    // Both outcomes apply together: the end of the lap sets Returning, and the last shot disables
    // the pig.
    EXPECT_EQ(pig->state, PigState::Returning);
    EXPECT_FALSE(pig->IsEnabled());

    scene.Step(60);
    EXPECT_EQ(scene.gm->availableTraces, 3);
}

TEST(PigController, DestroyedPigReleasesOnlyItsOwnHoldingEntry) {
    struct Case {
        bool entryIsOwn;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.entryIsOwn);
        PigScene scene;
        PigController* other = scene.AddPig(1, 1, {0, 0, 0}, false);
        PigController* pig = scene.AddHoldingPig(2, false);
        // Hands the slot to another pig while this one still has index 2. Clearing by index alone
        // would then wipe out the other pig's entry.
        if (!c.entryIsOwn) scene.gm->holdingPigs[2] = other;
        scene.world.Destroy(pig->GetNode());
        // The entry is checked after a frame, so work that the destruction leaves for the step is
        // done by then.
        scene.Step();
        EXPECT_EQ(scene.gm->holdingPigs[2].Get(), c.entryIsOwn ? nullptr : other);
    }
}

TEST(PigController, PigsOnTheBeltKeepFiringAfterTheMatchEnds) {
    PigScene scene;
    // Set before the first frame, so the shot below happens entirely after the match is over.
    scene.gm->isGameOver = true;
    BlockController* block = scene.AddBlock(1, {3, 0, 3});
    PigController* pig = scene.AddBeltPig(1, 2, 0.0f);
    EXPECT_TRUE(scene.StepUntil([&] { return pig->ammo == 1; }, 120));
    EXPECT_TRUE(block->isReserved);
}

// The counter on a pig's back follows its ammo at every frame, whatever wrote the label last:
// the figures kept from the last count never stand in for a different count or a changed text.
TEST(PigController, TheAmmoLabelShowsTheCountAfterEveryChangeOfCountOrText) {
    struct Step {
        std::string what;
        int ammo;
        const char* written;  // text written over the label before the frame, or none
        std::string shown;
    };
    // The rows share one pig and build on each other. Repeating 12 with a changed text catches a
    // label refreshed only when the count changes, and "21" catches one that compares just the
    // text's length.
    const std::vector<Step> steps = {
        {"unchanged", 7, nullptr, "7"},       {"one shot less", 6, nullptr, "6"},
        {"two figures", 12, nullptr, "12"},   {"overwritten", 12, "x", "12"},
        {"overwritten longer", 12, "123", "12"}, {"cleared", 12, "", "12"},
        {"same length, other figures", 12, "21", "12"}, {"spent", 0, nullptr, "0"},
        {"below zero", -3, nullptr, "-3"},    {"back to an old count", 7, nullptr, "7"},
    };
    PigScene scene;
    PigController* pig = scene.AddDeckPig(0, 0, 1, 7);
    for (const Step& step : steps) {
        pig->ammo = step.ammo;
        if (step.written) pig->ammoText->text = step.written;
        scene.world.Step(1.0f / 60.0f);
        EXPECT_EQ(pig->ammoText->text, step.shown) << step.what;
    }
    // A clone made now keeps its figures only as long as they are its own count's.
    PigController* copy = scene.world.Instantiate(*pig);
    copy->ammo = 5;
    scene.world.Step(1.0f / 60.0f);
    EXPECT_EQ(copy->ammoText->text, "5");
    EXPECT_EQ(pig->ammoText->text, "7");
}
