// Traces and trays: the stack, the label, the boarding guard and the two tray flights.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/TextLabel.h"
#include "game/Core/MatchFixture.h"

namespace QuorvelTest {
namespace {

using Engine::Vector3;

// Extends MatchTest with the trace label and a sound manager that has just the jump clip, the one
// sound these tests count.
class GameManagerTrays : public MatchTest {
protected:
    GameManagerTrays() {
        label = world.CreateNode("TraceCounter")->AddComponent<Engine::TextLabel>();
        gm->traceCounterText = label;
        Engine::Node* soundNode = world.CreateNode("Sound");
        sound = soundNode->AddComponent<Quorvel::SoundManager>();
        sound->sfxSource = soundNode->AddComponent<Engine::AudioSource>();
        sound->jumpClip = Engine::AudioClip::Create("jump", 8000, 1, std::vector<float>(8, 0.0f));
    }

    // Loads a level with the given number of traces and a tray spacing of 0.25, which the position
    // checks below rely on.
    void Load(int maxTraces) {
        Quorvel::LevelData level = MakeLevel("Trays", {{1}});
        level.maxTraces = maxTraces;
        level.trayStackSpacing = 0.25f;
        gm->levels.assign(1, level);
        RunInFrame([&] { gm->LoadLevel(0); });
    }

    /// Flying trays are roots named after the tray template.
    std::vector<Engine::Node*> FlyingTrays() const {
        std::vector<Engine::Node*> trays;
        for (const auto& root : world.GetRootNodes()) {
            // A tray that has landed may still be in the world until its destruction is carried
            // out, so those marked for it are left out.
            if (root->GetName() == trayTemplate->GetName() && !root->IsDestroyPending())
                trays.push_back(root.get());
        }
        return trays;
    }

    Engine::TextLabel* label = nullptr;
    Quorvel::SoundManager* sound = nullptr;
};

// The stack draws at most 20 trays and none for a negative count, while the label shows the plain
// numbers. So 25 traces give 20 trays but "25/25", and -2 gives an empty stack and "-2/-2".
TEST_F(GameManagerTrays, StackAndLabelFollowTheFreeTraces) {
    struct Case {
        int maxTraces;
        int stacked;
        const char* text;
    };
    for (const Case& c :
         {Case{5, 5, "5/5"}, Case{25, 20, "25/25"}, Case{0, 0, "0/0"}, Case{-2, 0, "-2/-2"}}) {
        SCOPED_TRACE(c.text);
        Load(c.maxTraces);
        ASSERT_EQ(static_cast<int>(gm->trayVisuals.size()), c.stacked);
        EXPECT_EQ(static_cast<int>(trayStack->GetChildCount()), c.stacked);
        for (int i = 0; i < c.stacked; ++i) {
            EXPECT_EQ(gm->trayVisuals[i]->GetParent(), trayStack);
            EXPECT_NEAR(gm->trayVisuals[i]->GetLocalPosition().y, 0.25f * i, 1e-5f);
        }
        EXPECT_EQ(label->text, c.text);
    }
}

// The two directions count at different moments: boarding takes the trace at once, a return gives
// it back when the tray lands. Half a second after the return the count is still 4, and 0.15 s
// later it is 5.
TEST_F(GameManagerTrays, BoardingTakesATrayAndItsReturnGivesItBackOnLanding) {
    Load(5);
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });
    EXPECT_EQ(gm->availableTraces, 4);
    EXPECT_EQ(label->text, "4/5");
    EXPECT_EQ(trayStack->GetChildCount(), 4u);
    EXPECT_EQ(log.Count("[GameManager] \xE2\x9C\x85 Sending Tray. Frame: "), 1);
    EXPECT_TRUE(log.Contains(" | Traces Remaining: 4"));
    EXPECT_EQ(audio->CountPlays("jump"), 1);

    // Lets the boarding flight of 0.6 s finish, so that the tray seen later is the returning one.
    StepSeconds(1.0f);
    RunInFrame([&] { gm->ReturnTray({2.0f, 0.0f, 2.0f}); });
    EXPECT_EQ(audio->CountPlays("jump"), 2);
    StepSeconds(0.5f);
    EXPECT_EQ(gm->availableTraces, 4);
    EXPECT_EQ(label->text, "4/5");
    StepSeconds(0.15f);
    EXPECT_EQ(gm->availableTraces, 5);
    EXPECT_EQ(label->text, "5/5");
    EXPECT_EQ(trayStack->GetChildCount(), 5u);
    EXPECT_TRUE(FlyingTrays().empty());
}

// The top tray of three has index 2, so it starts 2 * 0.25 = 0.5 above the base height of 1.
TEST_F(GameManagerTrays, BoardingTrayFliesFromTheTopOfTheStackInAnArc) {
    Load(3);
    // Top tray of a stack of 3 with spacing 0.25 above the stack base (4, 1, -2).
    const Vector3 start{4.0f, 1.5f, -2.0f};
    const Vector3 end = trayEquip->GetPosition();
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });
    ASSERT_EQ(FlyingTrays().size(), 1u);
    for (int i = 0; i < 17; ++i) world.Step(DT);  // 18 steps of 1/60: half of 0.6 s

    const std::vector<Engine::Node*> trays = FlyingTrays();
    ASSERT_EQ(trays.size(), 1u);
    const Vector3 p = trays[0]->GetPosition();
    EXPECT_NEAR(p.x, (start.x + end.x) * 0.5f, 1e-3f);
    // At half time the tray is midway between the ends in x and z, but 2 units above the midpoint
    // in y: that is the arc's height.
    EXPECT_NEAR(p.y, (start.y + end.y) * 0.5f + 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, (start.z + end.z) * 0.5f, 1e-3f);
    // 0.3 s plus 0.35 s is past the 0.6 s flight, so the tray is gone. Its trace stays taken,
    // which leaves 3 - 1 = 2.
    StepSeconds(0.35f);
    EXPECT_TRUE(FlyingTrays().empty());
    EXPECT_EQ(gm->availableTraces, 2);
}

// The refused call comes 0.3 s plus one frame of 1/60 s after the first, which the log rounds to
// 0.317 s.
TEST_F(GameManagerTrays, ASecondRequestWithinHalfASecondIsRefused) {
    Load(5);
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });
    StepSeconds(0.3f);
    log.Clear();
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });

    EXPECT_EQ(gm->availableTraces, 4);
    EXPECT_EQ(
        log.Texts(Engine::LogLevel::Info),
        std::vector<std::string>{"[GameManager] Blocked duplicate call. Time Delta: 0.317s (Limit: 0.5s)"});
    // The third call comes about 0.53 s after the first but only about 0.22 s after the refused
    // one. It passes because a refusal does not restart the half second.
    StepSeconds(0.2f);
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });
    EXPECT_EQ(gm->availableTraces, 3);
}

// At a quarter of normal speed the two clocks drift apart: 0.6 s of real time clears the
// half-second guard while the first tray has flown for just 0.15 s.
TEST_F(GameManagerTrays, TheGuardRunsOnUnscaledTimeWhileFlightsRunOnGameTime) {
    Load(5);
    world.Time().timeScale = 0.25f;
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });
    StepSeconds(0.6f);  // only 0.15 s of game time
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });
    EXPECT_EQ(gm->availableTraces, 3);

    RunInFrame([&] { gm->ReturnTray({0.0f, 0.0f, 0.0f}); });
    StepSeconds(2.0f);  // 0.5 s of game time: still flying
    EXPECT_EQ(gm->availableTraces, 3);
    // Adds 0.125 s of game time, which brings the flight to about 0.63 s, so the tray has landed.
    StepSeconds(0.5f);
    EXPECT_EQ(gm->availableTraces, 4);
}

// The refusal must come before any effect: the count does not drop below zero, no tray takes off
// and no sound plays.
TEST_F(GameManagerTrays, NoFreeTraceRefusesWithAWarning) {
    Load(0);
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });

    EXPECT_EQ(gm->availableTraces, 0);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              std::vector<std::string>{"[GameManager] SendTrayToEquip called but no traces left."});
    EXPECT_TRUE(FlyingTrays().empty());
    EXPECT_EQ(audio->CountPlays("jump"), 0);
}

TEST_F(GameManagerTrays, AReturnAtTheMaximumKeepsTheCountButRebuildsTheStack) {
    Load(2);
    // Kept for its address alone; the rebuild replaces the node, so it must not be used
    // afterwards.
    const Engine::Node* bottomBefore = gm->trayVisuals[0].Get();
    RunInFrame([&] { gm->ReturnTray({1.0f, 1.0f, 1.0f}); });
    StepSeconds(0.7f);

    EXPECT_EQ(gm->availableTraces, 2);
    ASSERT_EQ(gm->trayVisuals.size(), 2u);
    EXPECT_NE(gm->trayVisuals[0].Get(), bottomBefore);
    EXPECT_EQ(trayStack->GetChildCount(), 2u);
}

// The tray is still in the air when the level is loaded, and its landing still runs. Loading has
// already restored 5 traces, so the landing must stop at the maximum and not make 6.
TEST_F(GameManagerTrays, AReturnLandingAfterANewLevelCountsForThatLevel) {
    Load(5);
    RunInFrame([&] { gm->SendTrayToEquip(0.6f); });
    RunInFrame([&] { gm->ReturnTray({0.0f, 0.0f, 0.0f}); });
    RunInFrame([&] { gm->LoadLevel(0); });
    EXPECT_EQ(gm->availableTraces, 5);
    StepSeconds(0.7f);

    EXPECT_EQ(gm->availableTraces, 5);
    EXPECT_EQ(label->text, "5/5");
}

}  // namespace
}  // namespace QuorvelTest
