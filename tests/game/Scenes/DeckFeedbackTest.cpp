// What the scene shows in answer to the player, on the game scene the app builds: a refused pig
// wobbles, a shuffle flies the pigs to their new places, the last free holding slot pulses.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "Scenes/PigShake.h"
#include "Scenes/ShuffleHop.h"
#include "Scenes/SlotPulse.h"
#include "UI/MainMenu.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "../GameTestEnvironment.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Quorvel::GameManager;
using Quorvel::PigController;
using Quorvel::PigState;

// Frame time in seconds; dividing a duration by it gives the number of frames to step.
constexpr float DT = 1.0f / 60.0f;

class DeckFeedbackTest : public ::testing::Test {
protected:
    // Members are built in order and destroyed in reverse, so standing above the world keeps the
    // data folder, preferences and sound backend in place for the world's whole life.
    QuorvelTest::GameTestEnvironment environment;

    DeckFeedbackTest() {
        Engine::Prefs::SetString("CurrentLevelName", "Level1");
        // A fixed seed repeats the same shuffle on each run; the shuffle test depends on it moving
        // at least one pig.
        Engine::Random::InitState(7);
        world.SetScreenSize(540, 960);
        gm = Quorvel::BuildGameScene(world);
        menu = Quorvel::BuildGameUi(world, gm);
        world.Step(DT);
        // The level index is read after the first frame, and three more frames let the chosen
        // level settle before a test body starts.
        menu->OnLevelSelected(gm->currentLevelIndex);
        Steps(3);
    }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }

    // Projects the centre of the pig's collider through the main camera and queues press and
    // release at that same point, so the single step handles both as one tap. The effects of that
    // frame are already in place on return.
    void TapPig(const PigController& pig) {
        const Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(
            pig.GetNode()->GetComponentInChildren<Engine::Collider>()->GetWorldVolume().center);
        world.QueuePointerDown({s.x, s.y});
        world.QueuePointerUp({s.x, s.y});
        world.Step(DT);
    }

    /// The slot of a deck pig in the deck container, as the pigs compute it.
    Vector3 SlotOf(const PigController& pig) const {
        // Columns are centred on x = 0: with three columns, indices 0, 1 and 2 give -1, 0 and 1
        // times the column spacing. Rows run along z from row 0 at the front.
        const float columns = static_cast<float>(gm->deckColumns.size());
        return {gm->deckColSpacing * (static_cast<float>(pig.colIndex) - (columns - 1.0f) * 0.5f), 0.0f,
                gm->deckRowSpacing * static_cast<float>(pig.rowIndex)};
    }

    Engine::World world;
    Engine::LogCapture log;
    GameManager* gm = nullptr;
    Quorvel::MainMenu* menu = nullptr;
};

TEST_F(DeckFeedbackTest, APigThatMayNotLeaveYetWobblesAndSettlesBack) {
    // Row 1 has a pig in front of it, which is why the tap is refused.
    PigController* behind = gm->deckColumns[0][1].Get();
    // Taken before the tap, as the wobble is measured as an angle away from this rotation.
    const Quaternion rest = behind->GetNode()->GetLocalRotation();
    auto* shake = behind->GetComponent<Quorvel::PigShake>();
    ASSERT_NE(shake, nullptr);

    TapPig(*behind);
    EXPECT_TRUE(log.Contains("Pig is not at front of line."));
    EXPECT_EQ(behind->state, PigState::Deck);
    EXPECT_TRUE(shake->IsShaking());
    float widest = 0.0f;
    // The angle is sampled before each step because the tap has already run one frame. The limit
    // of 30 frames, half a second, stops a wobble that would not end, and the check after the loop
    // then fails.
    for (int i = 0; i < 30 && shake->IsShaking(); ++i) {
        widest = std::max(widest, Quaternion::Angle(rest, behind->GetNode()->GetLocalRotation()));
        world.Step(DT);
    }
    EXPECT_GT(widest, 5.0f);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_LT(Quaternion::Angle(rest, behind->GetNode()->GetLocalRotation()), 0.01f);

    // A front pig leaves at once and never wobbles.
    PigController* front = gm->deckColumns[1][0].Get();
    TapPig(*front);
    EXPECT_NE(front->state, PigState::Deck);
    EXPECT_FALSE(front->GetComponent<Quorvel::PigShake>()->IsShaking());
}

TEST_F(DeckFeedbackTest, AWobblingPigThatLeavesStopsWobbling) {
    PigController* behind = gm->deckColumns[0][1].Get();
    TapPig(*behind);
    ASSERT_TRUE(behind->GetComponent<Quorvel::PigShake>()->IsShaking());
    // The same pig is tapped twice: refused first, to start the wobble, then released by the
    // picker while still wobbling.
    gm->ToggleHandPicker();
    TapPig(*behind);  // the picker lets it leave
    ASSERT_EQ(behind->state, PigState::Jumping);
    world.Step(DT);
    EXPECT_FALSE(behind->GetComponent<Quorvel::PigShake>()->IsShaking());
}

TEST_F(DeckFeedbackTest, AShuffleFliesEveryMovedPigOverTheOthersToItsNewPlace) {
    auto* hop = gm->deckContainer->GetComponent<Quorvel::ShuffleHop>();
    ASSERT_NE(hop, nullptr);
    // Pigs are kept by pointer with their old positions, since the shuffle rearranges the columns
    // themselves.
    std::vector<std::pair<PigController*, Vector3>> before;
    for (const auto& column : gm->deckColumns)
        for (const auto& pig : column) before.push_back({pig.Get(), pig->GetNode()->GetLocalPosition()});
    gm->ActivateShuffle();
    world.Step(DT);

    int moved = 0;
    for (const auto& [pig, from] : before) {
        // After the shuffle, SlotOf reads the new column and row, so this compares the new place
        // with the old one. A pig dealt its own place again must stay out of the hop.
        const bool changed = (SlotOf(*pig) - from).Magnitude() > 0.01f;
        EXPECT_EQ(hop->IsHopping(*pig), changed);
        moved += changed;
    }
    ASSERT_GT(moved, 0);  // this seed deals Level1's pigs to new places
    // Half the duration brings the pigs close to the top of the arc; asking for 80% of the height
    // leaves room for frames that miss the exact peak.
    Steps(static_cast<int>(hop->duration * 0.5f / DT));
    for (const auto& [pig, from] : before)
        if (hop->IsHopping(*pig)) EXPECT_GT(pig->GetNode()->GetLocalPosition().y, hop->height * 0.8f);
    // The cast drops any fraction of a frame, so two extra frames make sure the hop has run its
    // full time.
    Steps(static_cast<int>(hop->duration * 0.5f / DT) + 2);
    for (const auto& [pig, from] : before) {
        EXPECT_FALSE(hop->IsHopping(*pig));
        EXPECT_LT((pig->GetNode()->GetLocalPosition() - SlotOf(*pig)).Magnitude(), 0.02f);
    }
}

TEST_F(DeckFeedbackTest, TheLastFreeHoldingSlotPulsesUntilItIsTakenOrOthersFreeUp) {
    auto* pulse = gm->holdingContainer->GetComponent<Quorvel::SlotPulse>();
    ASSERT_NE(pulse, nullptr);
    ASSERT_EQ(gm->holdingCubes.size(), 5u);
    // With all five slots free there is nothing to warn about, and -1 stands for no pulsing slot.
    EXPECT_EQ(pulse->PulsingSlot(), -1);

    Engine::MeshRenderer* crate = gm->holdingCubes[2]->GetComponentInChildren<Engine::MeshRenderer>();
    // Scale and colour are saved before the pulse starts, to prove later that it leaves no trace
    // on the crate.
    const Vector3 builtScale = crate->GetNode()->GetLocalScale();
    const Engine::Color builtColor = crate->GetColor();
    // Four slots taken (the deck's pigs stand in for holding pigs): slot 2 is the last free one.
    gm->holdingPigs[0] = gm->deckColumns[0][0];
    gm->holdingPigs[1] = gm->deckColumns[0][1];
    gm->holdingPigs[3] = gm->deckColumns[0][2];
    gm->holdingPigs[4] = gm->deckColumns[1][0];
    gm->HoldingChanged();  // as the pigs and the tap handler do when they take or free a slot
    float largest = 0.0f;
    // One second of frames is sampled for the largest scale, because a single frame could catch
    // the pulse at a low point.
    for (int i = 0; i < 60; ++i) {
        world.Step(DT);
        largest = std::max(largest, crate->GetNode()->GetLocalScale().x / builtScale.x);
    }
    EXPECT_EQ(pulse->PulsingSlot(), 2);
    EXPECT_GT(largest, 1.05f);

    gm->holdingPigs[2] = gm->deckColumns[1][1];  // taken: no free slot, no pulse
    gm->HoldingChanged();
    world.Step(DT);
    EXPECT_EQ(pulse->PulsingSlot(), -1);
    // Compared exactly rather than within a tolerance: the built values must be put back, not
    // merely approached.
    EXPECT_EQ(crate->GetNode()->GetLocalScale(), builtScale);
    EXPECT_EQ(crate->GetColor(), builtColor);

    gm->holdingPigs[2] = nullptr;  // two free slots: still no warning
    gm->holdingPigs[4] = nullptr;
    gm->HoldingChanged();
    world.Step(DT);
    EXPECT_EQ(pulse->PulsingSlot(), -1);
}

TEST_F(DeckFeedbackTest, IdleFeedbackSleepsUntilItHasSomethingToShow) {
    auto* hop = gm->deckContainer->GetComponent<Quorvel::ShuffleHop>();
    auto* pulse = gm->holdingContainer->GetComponent<Quorvel::SlotPulse>();
    ASSERT_NE(hop, nullptr);
    ASSERT_NE(pulse, nullptr);
    // Nothing hops and no slot is the last free one: neither is called.
    EXPECT_FALSE(hop->IsEnabled());
    EXPECT_FALSE(pulse->IsEnabled());

    gm->ActivateShuffle();
    // Checked before any step, so the shuffle call itself has to wake the hop.
    EXPECT_TRUE(hop->IsEnabled());
    Steps(static_cast<int>(hop->duration / DT) + 2);
    EXPECT_FALSE(hop->IsEnabled());

    // The remainder picks rows 0, 1, 0 and 1, so two pigs fill four slots; only whether a slot is
    // taken matters here.
    for (int slot : {0, 1, 3, 4}) gm->holdingPigs[static_cast<std::size_t>(slot)] = gm->deckColumns[0][slot % 3];
    gm->HoldingChanged();
    world.Step(DT);
    EXPECT_TRUE(pulse->IsEnabled());
    EXPECT_EQ(pulse->PulsingSlot(), 2);
    // Slots 0 and 2 are now both free, so slot 2 is no longer the last one and the pulse goes back
    // to sleep.
    gm->holdingPigs[0] = nullptr;
    gm->HoldingChanged();
    world.Step(DT);
    EXPECT_FALSE(pulse->IsEnabled());
}

}  // namespace
