/*
 * Exercises the holding row: how a pig picks a slot, flies or hops into it, settles there, and how
 * a conflict over a slot ends the match. Each test builds its own scene, sets up pigs by writing
 * their state, slot indexes and slot list entries directly, then calls a controller method or
 * steps frames. Results are read back from the pig, the slot list and the captured log. A pig
 * added as inactive stays where it is put and serves as an obstacle, while active pigs react to
 * the steps. Three things can block a slot and must be set up separately: a list entry, a flight's
 * pending index, and a pig parented to the cube.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Game/PigController.h"
#include "game/Game/PigSceneFixture.h"

using Engine::LogLevel;
using Engine::Vector3;
using Quorvel::PigController;
using Quorvel::PigState;
using Quorvel::Testing::PigScene;

namespace {

// Compares axis by axis, so the tolerance bounds each coordinate rather than the distance, and a
// failure shows which axis is off.
void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Searching backwards from position 0 can match only at index 0, so this keeps the lines that
// start with the tag. Lines from other sources therefore cannot upset the tests that expect an
// empty or exact list.
std::vector<std::string> PigLines(const PigScene& scene) {
    std::vector<std::string> out;
    for (const std::string& text : scene.log.AllTexts())
        if (text.rfind("[PigController] ", 0) == 0) out.push_back(text);
    return out;
}

// A pig that only marks a slot: its callbacks never run.
PigController* FlyingPig(PigScene& scene, PigState state, int pendingSlot) {
    // The position is far from the belt and the cubes, so distance checks stay out of play and
    // only the pending index can block the slot. No list entry is made either.
    PigController* pig = scene.AddPig(1, 1, {-20, 0, 0}, false);
    pig->state = state;
    pig->pendingHoldingIndex = pendingSlot;
    return pig;
}

}  // namespace

// The result is an index into the slot list, or -1 when every entry is blocked. Each case gets a
// fresh scene, so obstacles do not carry over.
TEST(PigHolding, SlotSearchTakesTheLowestClaimableSlot) {
    struct Case {
        const char* name;
        std::vector<int> owned;          // entries held by other pigs
        std::vector<int> flownTo;        // slots other pigs are flying to
        std::vector<int> cubeResidents;  // cubes holding another pig without an entry
        bool appendDestroyedEntry;       // a popped deck pig's entry past the cubes
        int expected;
    };
    const Case cases[] = {
        {"all free", {}, {}, {}, false, 0},
        {"lowest free, not nearest", {0, 2}, {}, {}, false, 1},
        {"slot someone flies to", {0}, {1}, {}, false, 2},
        {"returning and hopping pigs both count", {}, {0, 1}, {}, false, 2},
        {"cube with a pig on it", {}, {}, {0}, false, 1},
        {"all taken", {0, 1, 2, 3, 4}, {}, {}, false, -1},
        {"popped deck pig's entry is free", {0, 1, 2, 3, 4}, {}, {}, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PigScene scene;
        PigController* pig = scene.AddPig(1, 1, {0, 0, 0}, false);
        // Fills both the list entry and the cube. The pigs are inactive, so they cannot hop down
        // and open a gap when the scene is stepped below.
        for (int slot : c.owned) scene.AddHoldingPig(slot, false);
        // Even positions return from the belt and odd ones hop: for {0, 1}, slot 0 is marked by a
        // Returning pig and slot 1 by a JumpingToHolding pig, which leaves 2.
        for (std::size_t i = 0; i < c.flownTo.size(); ++i)
            FlyingPig(scene, i % 2 ? PigState::JumpingToHolding : PigState::Returning, c.flownTo[i]);
        // The entry stays null, so only a look at the pigs parented to the cube can tell that the
        // slot is taken.
        for (int slot : c.cubeResidents) {
            PigController* resident = scene.AddPig(1, 1, {0, 0, 0}, false);
            resident->GetNode()->SetParent(scene.cubes[slot], false);
        }
        // The list grows to six entries over five cubes. Once the pig is destroyed, entry 5 must
        // count as free, so the search has to run to the end of the list and not stop at the cube
        // count.
        if (c.appendDestroyedEntry) {
            PigController* popped = scene.AddPig(1, 1, {0, 0, 0}, false);
            scene.gm->holdingPigs.push_back(popped);
            scene.world.Destroy(popped->GetNode());
            scene.Step();
        }
        EXPECT_EQ(pig->FindAvailableHoldingSlot(), c.expected);
    }
}

TEST(PigHolding, ClaimTestRejectsSlotsOutsideTheListAndIgnoresTheCallerOnItsCube) {
    PigScene scene;
    PigController* pig = scene.AddHoldingPig(1, false);
    scene.gm->holdingPigs[1] = nullptr;  // tapped: the entry is empty, the pig still sits on the cube
    EXPECT_TRUE(pig->CanClaimHoldingSlot(1));
    EXPECT_FALSE(pig->CanClaimHoldingSlot(-1));
    // Five entries make 0 to 4 valid, so 5 is the first index past the end.
    EXPECT_FALSE(pig->CanClaimHoldingSlot(5));
    PigController* other = scene.AddPig(1, 1, {0, 0, 0}, false);
    // For a different caller the pig still sitting on cube 1 blocks the slot, although the entry
    // is empty.
    EXPECT_FALSE(other->CanClaimHoldingSlot(1));

    // A pig that flies to a slot does not count against itself.
    pig->state = PigState::Returning;
    pig->pendingHoldingIndex = 3;
    EXPECT_FALSE(pig->IsSlotTargetedByAnyPig(3));
    EXPECT_TRUE(other->IsSlotTargetedByAnyPig(3));
    EXPECT_TRUE(other->IsAnotherPigJumpingToSameSlot(3));
}

// The slot is reserved when the flight starts, not when it lands. Index, list entry and parent are
// all set before a single frame has run, so another pig looking for a slot already finds it taken.
TEST(PigHolding, ReturningPigFliesToTheLowestFreeSlot) {
    PigScene scene;
    scene.AddHoldingPig(0, false);
    PigController* pig = scene.AddBeltPig(1, 0, 0.5f);
    // Switched on by hand so that the later check proves the return turns it off.
    pig->traceObj->SetActive(true);
    pig->ReturnToHolding();

    EXPECT_EQ(pig->state, PigState::Returning);
    EXPECT_EQ(pig->holdingIndex, 1);
    EXPECT_EQ(pig->pendingHoldingIndex, 1);
    EXPECT_EQ(scene.gm->holdingPigs[1].Get(), pig);
    EXPECT_EQ(pig->GetNode()->GetParent(), scene.cubes[1]);
    EXPECT_FALSE(pig->traceObj->IsActiveSelf());

    int frames = 0;
    // Lower than any height in the scene, so the first frame replaces it.
    float highest = -1e9f;
    // The frame limit makes a pig that fails to land fail the test instead of looping forever.
    while (pig->state == PigState::Returning && frames < 60) {
        highest = std::max(highest, pig->GetNode()->GetPosition().y);
        scene.Step();
        ++frames;
    }
    EXPECT_EQ(pig->state, PigState::Holding);
    // Frames are whole steps, so the landing can fall slightly off the exact duration.
    EXPECT_NEAR(frames * PigScene::DT, pig->jumpDuration, 2 * PigScene::DT);
    // Belt and cube both lie near y = 0, so this height can only come from the arc of the flight.
    EXPECT_GT(highest, 3.5f);
    ExpectVectorNear(pig->GetNode()->GetPosition(), scene.cubes[1]->GetPosition(), 1e-4f);
    EXPECT_EQ(pig->pendingHoldingIndex, -1);
    EXPECT_TRUE(PigLines(scene).empty());

    pig->ReturnToHolding();  // a second end of lap while holding changes nothing
    EXPECT_EQ(pig->state, PigState::Holding);
    EXPECT_EQ(pig->holdingIndex, 1);
}

// The pig starts in slot 3 with 0 to 2 free. It must pass through each one instead of jumping
// straight to 0, and give up its old entry on the way.
TEST(PigHolding, PigHopsDownOneSlotAtATime) {
    PigScene scene;
    PigController* pig = scene.AddHoldingPig(3);
    std::vector<int> slots{3};
    std::vector<int> hopFrames;   // frames spent in each hop
    std::vector<int> restFrames;  // frames seen resting between hops
    int hop = 0, rest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        scene.Step();
        // The index changes when a hop starts, not when it lands, so this runs in the first frame
        // of the hop.
        if (pig->holdingIndex != slots.back()) {
            EXPECT_EQ(pig->holdingIndex, slots.back() - 1);
            slots.push_back(pig->holdingIndex);
            // The wait before the first hop is left out because it does not follow a landing. This
            // must come before the state test below, which resets the rest count: the landing
            // frame sets it to 1, and the next hop records that 1.
            if (slots.size() > 2) restFrames.push_back(rest);
        }
        if (pig->state == PigState::JumpingToHolding) {
            ++hop;
            rest = 0;
        } else {
            // The hop count is above zero only in the first resting frame after a hop, so each hop
            // is recorded once.
            if (hop > 0) hopFrames.push_back(hop);
            hop = 0;
            ++rest;
        }
    }
    EXPECT_EQ(slots, (std::vector<int>{3, 2, 1, 0}));
    ASSERT_EQ(hopFrames.size(), 3u);
    for (int frames : hopFrames) EXPECT_NEAR(frames * PigScene::DT, pig->jumpDuration, 1.5f * PigScene::DT);
    // Each hop starts in the frame after the previous landing.
    EXPECT_EQ(restFrames, (std::vector<int>{1, 1}));
    EXPECT_EQ(pig->state, PigState::Holding);
    EXPECT_EQ(pig->GetNode()->GetParent(), scene.cubes[0]);
    ExpectVectorNear(pig->GetNode()->GetPosition(), scene.cubes[0]->GetPosition(), 1e-4f);
    EXPECT_EQ(scene.gm->holdingPigs[0].Get(), pig);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(scene.gm->holdingPigs[i], nullptr);
    EXPECT_TRUE(PigLines(scene).empty());
}

// Slot 1 has no list entry here. Only the flyer's pending index keeps the active pig in slot 2
// from hopping down.
TEST(PigHolding, HoldingPigWaitsWhileAnotherFliesToTheLowerSlot) {
    PigScene scene;
    PigController* pig = scene.AddHoldingPig(2);
    PigController* flyer = FlyingPig(scene, PigState::Returning, 1);
    scene.AddHoldingPig(0, false);
    scene.Step(30);
    EXPECT_EQ(pig->holdingIndex, 2);
    EXPECT_EQ(pig->state, PigState::Holding);

    // The flyer is inactive, so its flight is ended by hand. Nothing then holds slot 1, and one
    // frame is enough for the waiting pig to start its hop.
    flyer->state = PigState::Holding;
    flyer->pendingHoldingIndex = -1;
    scene.Step();
    EXPECT_EQ(pig->holdingIndex, 1);
    EXPECT_EQ(pig->state, PigState::JumpingToHolding);
}

TEST(PigHolding, HoldingPigSettlesOnItsCube) {
    PigScene scene;
    PigController* pig = scene.AddHoldingPig(0);
    // The offset has length sqrt(0.09 + 0.04), about 0.3606. The limit of 0.36 below is just under
    // that, so the pig must already have moved inwards after one frame, while its rotation is
    // corrected at once.
    pig->GetNode()->SetLocalPosition({0.3f, 0.2f, 0});
    pig->GetNode()->SetLocalEulerAngles({0, 90, 0});
    scene.Step();
    EXPECT_EQ(pig->GetNode()->GetLocalRotation(), Engine::Quaternion::Identity());
    EXPECT_LT(pig->GetNode()->GetLocalPosition().Magnitude(), 0.36f);
    scene.Step(120);
    EXPECT_EQ(pig->GetNode()->GetLocalPosition(), Vector3(0, 0, 0));
}

// Both pigs need a slot in the same frame. The second must see the claim made by the first moments
// earlier, or both would head for slot 0.
TEST(PigHolding, TwoLapsEndingInOneFrameClaimDifferentSlots) {
    PigScene scene;
    // Just short of a full lap, so a single frame carries both pigs over the end.
    PigController* a = scene.AddBeltPig(1, 0, 0.999f);
    PigController* b = scene.AddBeltPig(2, 0, 0.999f);
    scene.Step();
    ASSERT_EQ(a->state, PigState::Returning);
    ASSERT_EQ(b->state, PigState::Returning);
    EXPECT_EQ(a->pendingHoldingIndex, 0);
    EXPECT_EQ(b->pendingHoldingIndex, 1);
    EXPECT_TRUE(
        scene.StepUntil([&] { return a->state == PigState::Holding && b->state == PigState::Holding; }, 60));
    EXPECT_EQ(scene.gm->holdingPigs[0].Get(), a);
    EXPECT_EQ(scene.gm->holdingPigs[1].Get(), b);
    // Another second of holding gives the periodic overlap check time to run on two neighbours at
    // rest.
    scene.Step(60);
    EXPECT_FALSE(scene.gm->isGameOver);
    EXPECT_TRUE(PigLines(scene).empty());
}

TEST(PigHolding, NoFreeSlotAtTheEndOfALapLosesTheMatch) {
    PigScene scene;
    for (int i = 0; i < 5; ++i) scene.AddHoldingPig(i, false);
    PigController* pig = scene.AddBeltPig(1, 0, 0.999f);
    pig->traceObj->SetActive(true);
    // A known count, so a tray handed back by mistake would show up as a change.
    scene.gm->availableTraces = 3;
    scene.Step();

    EXPECT_EQ(pig->state, PigState::Returning);
    EXPECT_TRUE(scene.gm->isGameOver);
    EXPECT_EQ(PigLines(scene), std::vector<std::string>{"[PigController] No holding slots available!"});
    EXPECT_EQ(scene.log.Texts(LogLevel::Warning).back(), "[PigController] No holding slots available!");
    // Taken after the failure. The pig stays in Returning without a slot, and a second later it
    // must not have moved.
    const Vector3 where = pig->GetNode()->GetPosition();
    scene.Step(60);
    EXPECT_EQ(pig->state, PigState::Returning);
    EXPECT_EQ(pig->GetNode()->GetPosition(), where);
    EXPECT_EQ(pig->holdingIndex, -1);
    EXPECT_EQ(scene.gm->availableTraces, 3);  // the tray stays with the pig
    EXPECT_TRUE(pig->traceObj->IsActiveSelf());
}

TEST(PigHolding, SlotPastTheCubesIsReachedThroughTheContainer) {
    PigScene scene;
    for (int i = 0; i < 5; ++i) scene.AddHoldingPig(i, false);
    PigController* popped = scene.AddPig(1, 1, {0, 0, 0}, false);
    // A sixth entry whose pig is then destroyed, leaving slot 5 as the only claimable one and with
    // no cube to parent to.
    scene.gm->holdingPigs.push_back(popped);
    scene.world.Destroy(popped->GetNode());
    scene.Step();

    PigController* pig = scene.AddBeltPig(1, 0, 0.5f);
    pig->ReturnToHolding();
    EXPECT_EQ(pig->holdingIndex, 5);
    EXPECT_EQ(pig->GetNode()->GetParent(), scene.holding);
    ASSERT_TRUE(scene.StepUntil([&] { return pig->state == PigState::Holding; }, 60));
    // Slot 5 of 6 entries: x = 1.4 * (5 - 2.5) in the container's space.
    ExpectVectorNear(pig->GetNode()->GetLocalPosition(), {3.5f, 0, 0}, 1e-4f);
    // Cube 4 sits at 2.8 in the container, as the cubes are centred over five, so the pig lands
    // only about 0.7 from its neighbour. That must not count as an overlap.
    EXPECT_FALSE(scene.gm->isGameOver);
}

TEST(PigHolding, FlightThatLosesItsSlotReclaimsTheLowestFreeOne) {
    PigScene scene;
    scene.AddHoldingPig(1, false);
    PigController* pig = scene.AddBeltPig(1, 0, 0.5f);
    pig->ReturnToHolding();
    ASSERT_EQ(pig->pendingHoldingIndex, 0);
    PigController* thief = scene.AddPig(1, 1, {-20, 0, 0}, false);
    // Overwrites the entry during the flight while the pig's own indexes still say 0. Its next
    // check has to compare the list entry with itself to notice the loss.
    scene.gm->holdingPigs[0] = thief;

    scene.Step(7);  // past the first check at 0.1 s
    EXPECT_EQ(pig->pendingHoldingIndex, 2);
    EXPECT_EQ(pig->holdingIndex, 2);
    EXPECT_EQ(scene.gm->holdingPigs[2].Get(), pig);
    // Moving to slot 2 must not clear entry 0, which now belongs to the other pig.
    EXPECT_EQ(scene.gm->holdingPigs[0].Get(), thief);
    EXPECT_EQ(pig->GetNode()->GetParent(), scene.cubes[2]);
    ASSERT_TRUE(scene.StepUntil([&] { return pig->state == PigState::Holding; }, 60));
    ExpectVectorNear(pig->GetNode()->GetPosition(), scene.cubes[2]->GetPosition(), 1e-4f);
    EXPECT_TRUE(PigLines(scene).empty());
}

// Every failed check writes its line and ends the match; the landing and holding checks are
// skipped once the match is over, the flight checks are not.
TEST(PigHolding, EachFailedCheckLogsItsMessageAndEndsTheMatch) {
    struct Case {
        const char* name;
        int slots;  // holding entries, each with a cube
        // Gets a fresh scene, sets up one conflict and triggers the check, either by a direct call
        // or by stepping frames.
        std::function<void(PigScene&)> run;
        LogLevel level;
        std::string message;
        bool checkedAfterGameOver;
    };
    const Case cases[] = {
        {"landing on an owned slot (checked before the distance)", 5,
         [](PigScene& s) {
             PigController* pig = s.AddHoldingPig(2, false);
             PigController* other = s.AddHoldingPig(3, false);
             // Both pigs now share one spot, so the distance check would fail as well. The
             // expected message shows that ownership is tested first.
             other->GetNode()->SetParent(s.cubes[2], false);
             s.gm->holdingPigs[2] = other;
             pig->ValidateNoOverlapOnLanding();
         },
         LogLevel::Error, "[PigController] OVERLAP DETECTED! Slot 2 is occupied by another pig. Game Over!",
         false},
        {"landing next to another pig", 5,
         [](PigScene& s) {
             PigController* pig = s.AddHoldingPig(0, false);
             PigController* other = s.AddHoldingPig(1, false);
             other->state = PigState::JumpingToHolding;
             // An offset of 0.3 gives the 0.30 in the message, and the slot number 1 comes from
             // the other pig's own index.
             other->GetNode()->SetPosition(pig->GetNode()->GetPosition() + Vector3{0.3f, 0, 0});
             pig->ValidateNoOverlapOnLanding();
         },
         LogLevel::Error,
         "[PigController] PHYSICAL OVERLAP DETECTED! Distance to pig at slot 1: 0.30. Game Over!", false},
        {"more pigs on the cubes than slots", 2,
         [](PigScene& s) {
             PigController* pig = s.AddHoldingPig(0, false);
             s.AddHoldingPig(1, false);
             PigController* extra = s.AddPig(1, 1, {0, 0, 0}, false);
             extra->GetNode()->SetParent(s.cubes[1], false);
             // Three units up keeps the extra pig clear of the distance check, so the head count
             // is what fails: three pigs on two cubes, the returning one included.
             extra->GetNode()->SetLocalPosition({0, 3, 0});
             extra->state = PigState::Returning;
             pig->ValidateNoOverlapOnLanding();
         },
         LogLevel::Error, "[PigController] TOO MANY PIGS IN HOLDING! Physical: 3, Slots: 2. Game Over!",
         false},
        {"holding next to another holding pig", 5,
         [](PigScene& s) {
             s.AddHoldingPig(0);
             PigController* other = s.AddHoldingPig(1, false);
             // Only the body moves to cube 0. The index stays 1, which is why the message names
             // slots 0 and 1.
             other->GetNode()->SetParent(s.cubes[0], false);
             other->GetNode()->SetLocalPosition({0.25f, 0, 0});
             s.Step(31);  // the first check runs once the clock is past 0.5 s
         },
         LogLevel::Error,
         "[PigController] OVERLAP while holding! This pig at slot 0, other at slot 1, distance: 0.25. Game "
         "Over!",
         false},
        {"return flight with another pig flying to its slot", 5,
         [](PigScene& s) {
             PigController* pig = s.AddBeltPig(1, 0, 0.5f);
             pig->ReturnToHolding();
             // Added after the slot is claimed. Before that, its pending index would have sent the
             // returning pig to slot 1 and there would be no conflict.
             FlyingPig(s, PigState::JumpingToHolding, 0);
             s.Step(30);
         },
         LogLevel::Error, "[PigController] COLLISION DETECTED! Multiple pigs jumping to slot 0. Game Over!",
         true},
        {"hop with another pig flying to its slot", 5,
         [](PigScene& s) {
             PigController* pig = s.AddHoldingPig(1);
             s.Step();
             // A failed assertion leaves only this lambda; the log checks in the loop below still
             // run.
             ASSERT_EQ(pig->pendingHoldingIndex, 0);
             FlyingPig(s, PigState::Returning, 0);
             s.Step(30);
         },
         LogLevel::Error,
         "[PigController] COLLISION DETECTED during holding jump! Multiple pigs targeting slot 0. Game Over!",
         true},
        {"return flight whose slot was taken, none left", 5,
         [](PigScene& s) {
             for (int i = 1; i < 5; ++i) s.AddHoldingPig(i, false);
             PigController* pig = s.AddBeltPig(1, 0, 0.5f);
             pig->ReturnToHolding();
             s.gm->holdingPigs[0] = s.AddPig(1, 1, {-20, 0, 0}, false);
             s.Step(30);
         },
         LogLevel::Warning, "[PigController] No holding slots available during return validation!", true},
        {"hop whose slot was taken, none left", 5,
         [](PigScene& s) {
             PigController* pig = s.AddHoldingPig(1);
             for (int i = 2; i < 5; ++i) s.AddHoldingPig(i, false);
             s.Step();
             ASSERT_EQ(pig->pendingHoldingIndex, 0);
             s.gm->holdingPigs[0] = s.AddPig(1, 1, {-20, 0, 0}, false);
             // The hop had already vacated slot 1, so it must be filled too, or the pig would
             // simply reclaim it.
             s.gm->holdingPigs[1] = s.AddPig(1, 1, {-20, 0, 0}, false);
             s.Step(30);
         },
         LogLevel::Warning, "[PigController] No holding slots available during jump validation!", true},
    };
    // Every case runs twice, the second time with the match already over, to show which checks
    // still report then.
    for (bool overBefore : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (overBefore ? " (match already over)" : ""));
            PigScene scene(c.slots, c.slots);
            scene.gm->isGameOver = overBefore;
            c.run(scene);
            // A landing case in the second pass gives false || false, so no line is expected; a
            // flight case gives false || true and must still log.
            const bool expectLine = !overBefore || c.checkedAfterGameOver;
            const std::vector<std::string> lines = PigLines(scene);
            if (expectLine) {
                // Exactly one line is allowed: although several cases go on stepping after the
                // failure, the check must not report again. It also guards the access to the first
                // element.
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_EQ(lines[0], c.message);
                EXPECT_EQ(scene.log.Texts(c.level).back(), c.message);
            } else {
                EXPECT_TRUE(lines.empty());
            }
            EXPECT_TRUE(scene.gm->isGameOver);
        }
    }
}

TEST(PigHolding, FailedFlightLeavesThePigHangingInTheAir) {
    PigScene scene;
    PigController* pig = scene.AddBeltPig(1, 0, 0.5f);
    pig->ReturnToHolding();
    FlyingPig(scene, PigState::Returning, 0);
    // Eight frames are about 0.13 s, which is past the first flight check at 0.1 s but well before
    // landing.
    scene.Step(8);
    ASSERT_TRUE(scene.gm->isGameOver);
    const Vector3 where = pig->GetNode()->GetPosition();
    scene.Step(60);
    EXPECT_EQ(pig->state, PigState::Returning);
    // The failure stops the flight without tidying up: state and pending slot stay as they were in
    // mid-air.
    EXPECT_EQ(pig->pendingHoldingIndex, 0);
    EXPECT_EQ(pig->GetNode()->GetPosition(), where);
    // Clearly above belt and cubes, so the pig stopped partway along its arc and was not set down.
    EXPECT_GT(where.y, 0.5f);
}
