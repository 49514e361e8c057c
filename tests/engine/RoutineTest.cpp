/*
 * Checks coroutines that a World runs on behalf of a component: when they start, how they wait,
 * and what ends them. Owner supplies an endless counter and a timed routine that calls a nested
 * one. Each test starts routines on an Owner, moves time on with Step, and compares the step
 * counts or recorded frame numbers. StartRoutine runs a routine up to its first wait at once, so
 * the counts include a step taken before any Step call.
 */
#include <gtest/gtest.h>

#include "engine/World.h"

using namespace Engine;

namespace {
class Owner : public Behaviour {
public:
    int steps = 0;
    bool startInUpdate = false;
    // Copied from steps right after StartRoutine returns; -1 means that Update has not started a
    // routine yet.
    int stepsWhenStartReturned = -1;
    // Never finishes by itself and adds one step per frame, so a count that stands still shows
    // that the routine was ended from outside.
    Routine Count() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    // Keeps the pointer across its waits, so the vector must outlive every Step that can resume
    // the routine.
    Routine Timed(std::vector<std::uint64_t>* frames) {
        frames->push_back(Time::FrameCount());
        co_await WaitSeconds{0.1f};
        frames->push_back(Time::FrameCount());
        co_await Inner(frames);
        frames->push_back(Time::FrameCount());
    }
    Routine Inner(std::vector<std::uint64_t>* frames) {
        co_await NextFrame{};
        // The added 1000 marks entries made by the nested routine, so 1007 and 7 can be told apart
        // when both fall in frame 7.
        frames->push_back(Time::FrameCount() + 1000);
    }
    void Update() override {
        if (startInUpdate) {
            startInUpdate = false;
            StartRoutine(Count());
            stepsWhenStartReturned = steps;
        }
    }
};
}  // namespace

TEST(Routine, StartedInUpdateRunsItsFirstStepBeforeStartRoutineReturns) {
    World world;
    auto* o = world.CreateNode("o")->AddComponent<Owner>();
    o->startInUpdate = true;
    world.Step(1.0f / 60);
    EXPECT_EQ(o->stepsWhenStartReturned, 1);
    EXPECT_EQ(o->steps, 1) << "a frame wait begun this frame resumes next frame";
    world.Step(1.0f / 60);
    EXPECT_EQ(o->steps, 2);
}

TEST(Routine, SurvivesDisablingAndDiesWithItsNode) {
    World world;
    auto* o = world.CreateNode("o")->AddComponent<Owner>();
    RoutineHandle h = o->StartRoutine(o->Count());
    o->SetEnabled(false);
    world.Step(0.1f);
    world.Step(0.1f);
    // One step at the start and one for each of the two frames: disabling the component did not
    // pause it.
    EXPECT_EQ(o->steps, 3);
    EXPECT_TRUE(h.IsRunning());
    world.Destroy(o->GetNode());
    world.Step(0.1f);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST(Routine, EndsWhenItsNodeIsDeactivated) {
    World world;
    Node* parent = world.CreateNode("p");
    auto* o = world.CreateNode("o", parent)->AddComponent<Owner>();
    RoutineHandle h = o->StartRoutine(o->Count());
    parent->SetActive(false);
    // No Step lies between, so deactivating the parent ends the child's routine immediately.
    EXPECT_FALSE(h.IsRunning());
    parent->SetActive(true);
    world.Step(0.1f);
    // Only the step from the start is counted; activating the parent again does not revive the
    // routine.
    EXPECT_EQ(o->steps, 1);
}

TEST(Routine, WaitsGameSecondsAndRunsNestedRoutinesToTheirEnd) {
    World world;
    auto* o = world.CreateNode("o")->AddComponent<Owner>();
    std::vector<std::uint64_t> frames;
    RoutineHandle h = o->StartRoutine(o->Timed(&frames));
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);
    // starts at frame 0; 0.1 s at 60 fps is frame 6; the nested routine waits one frame (7)
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 6, 1007, 7}));
    EXPECT_FALSE(h.IsRunning());
}

TEST(Routine, WaitUsesScaledTime) {
    World world;
    auto* o = world.CreateNode("o")->AddComponent<Owner>();
    std::vector<std::uint64_t> frames;
    world.Time().timeScale = 0.5f;
    o->StartRoutine(o->Timed(&frames));
    // At half speed a frame adds 1/120 s of game time, so the 0.1 s wait takes 12 frames instead
    // of 6.
    for (int i = 0; i < 13; ++i) world.Step(1.0f / 60);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[1], 12u);
}

TEST(Routine, SeveralRoutinesOfOneOwnerRunSideBySideAndStopAllEndsThem) {
    World world;
    auto* o = world.CreateNode("o")->AddComponent<Owner>();
    o->StartRoutine(o->Count());
    o->StartRoutine(o->Count());
    world.Step(0.1f);
    // Two routines with one step each at the start and one each in the frame make 4.
    EXPECT_EQ(o->steps, 4);
    o->StopAllRoutines();
    world.Step(0.1f);
    EXPECT_EQ(o->steps, 4);
}
