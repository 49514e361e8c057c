// The editor's holding row: the designed cube is copied up to the maximum, the count slider shows
// the first cubes and the gap slider spaces them, centred on the container.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/EditorStageFixture.h"

namespace QuorvelTest {
namespace {

using Quorvel::HoldingContainerEdit;

/// The local x of every active cube, in list order, and checks that the others are inactive.
std::vector<float> ShownX(const HoldingContainerEdit& holding, int shown) {
    // Collects active cubes instead of trusting the expected number, so a wrong count also shows
    // as a length mismatch in the caller. The handles must be live, which is why the test with a
    // destroyed cube reads positions itself.
    std::vector<float> xs;
    for (std::size_t k = 0; k < holding.children.size(); ++k) {
        Engine::Node* cube = holding.children[k].Get();
        EXPECT_EQ(cube->IsActiveSelf(), static_cast<int>(k) < shown) << "cube " << k;
        if (cube->IsActiveSelf()) xs.push_back(cube->GetLocalPosition().x);
    }
    return xs;
}

void ExpectXs(const std::vector<float>& actual, const std::vector<float>& expected) {
    // Fatal, because the loop indexes both lists with one number.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "cube " << i;
}

TEST(HoldingContainerEdit, ConstructionDefaults) {
    const HoldingContainerEdit holding;
    EXPECT_FLOAT_EQ(holding.cubeWidth, 2.0f);
    EXPECT_EQ(holding.countMin, 1);
    EXPECT_EQ(holding.countMax, 5);
    EXPECT_EQ(holding.countDefault, 5);
    EXPECT_FLOAT_EQ(holding.spacingMin, 2.0f);
    EXPECT_FLOAT_EQ(holding.spacingMax, 3.0f);
    EXPECT_FLOAT_EQ(holding.spacingDefault, 2.44f);
    EXPECT_TRUE(holding.children.empty());
}

TEST(HoldingContainerEdit, StartsWithFiveCubesAtTheDefaultGap) {
    EditorStage stage;
    stage.Step();
    // The fixture adds this slider without setting a range, so the limits and the default value
    // seen here were put there by the container's start-up.
    EXPECT_EQ(stage.countSlider->GetMinValue(), 1.0f);
    EXPECT_EQ(stage.countSlider->GetMaxValue(), 5.0f);
    EXPECT_TRUE(stage.countSlider->GetWholeNumbers());
    EXPECT_FLOAT_EQ(stage.countSlider->GetValue(), 5.0f);
    EXPECT_EQ(stage.spacingSlider->GetMinValue(), 2.0f);
    EXPECT_EQ(stage.spacingSlider->GetMaxValue(), 3.0f);
    EXPECT_FALSE(stage.spacingSlider->GetWholeNumbers());
    EXPECT_FLOAT_EQ(stage.spacingSlider->GetValue(), 2.44f);
    EXPECT_EQ(stage.countText->text, "5");
    EXPECT_EQ(stage.spacingText->text, "2.44");
    // Cube k of n stands at pitch * (k - (n - 1) / 2), where the pitch is cube width plus gap.
    // Here that is 2 + 2.44 = 4.44, so the first of five is at 4.44 * -2 = -8.88.
    ExpectXs(ShownX(*stage.holding, 5), {-8.88f, -4.44f, 0.0f, 4.44f, 8.88f});
}

// One setting of both sliders with the row it must give. The length of xs doubles as the expected
// number of cubes and as the count label.
struct RowCase {
    const char* name;
    StageUnits units;
    float count;
    float spacing;
    std::vector<float> xs;
};

TEST(HoldingContainerEdit, CountShowsTheFirstCubesCentredAtThePitch) {
    // An even count has no cube in the middle: four stand at 0.5 and 1.5 pitches either side, 2.22
    // and 6.66. A gap of 3 makes the pitch 5, and the editor units give 0.9 + 0.5 = 1.4.
    const RowCase cases[] = {
        {"three of five", {}, 3.0f, 2.44f, {-4.44f, 0.0f, 4.44f}},
        {"one", {}, 1.0f, 2.44f, {0.0f}},
        {"four", {}, 4.0f, 2.44f, {-6.66f, -2.22f, 2.22f, 6.66f}},
        {"gap 3", {}, 5.0f, 3.0f, {-10.0f, -5.0f, 0.0f, 5.0f, 10.0f}},
        {"2.5 rounds to 2", {}, 2.5f, 2.44f, {-2.22f, 2.22f}},
        {"editor units", EDITOR_UNITS, 5.0f, 0.5f, {-2.8f, -1.4f, 0.0f, 1.4f, 2.8f}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorStage stage({.units = c.units});
        // Start-up leaves the count slider on whole numbers, so it has to run before the test
        // switches that off.
        stage.Step();
        // The count slider takes whole numbers only; a value of 2.5 set on it would already be 2.
        stage.countSlider->SetWholeNumbers(false);
        stage.countSlider->SetValue(c.count);
        stage.spacingSlider->SetValue(c.spacing);
        // No frame is stepped after the sliders are set: the layout has to happen within their
        // change handlers.
        ExpectXs(ShownX(*stage.holding, static_cast<int>(c.xs.size())), c.xs);
        EXPECT_EQ(stage.countText->text, std::to_string(c.xs.size()));
        // Only x belongs to the layout; height and depth stay as designed, for hidden cubes too.
        for (Engine::Node* cube : stage.designedCubes) {
            EXPECT_FLOAT_EQ(cube->GetLocalPosition().y, EditorStage::CUBE_POSITION.y);
            EXPECT_FLOAT_EQ(cube->GetLocalPosition().z, EditorStage::CUBE_POSITION.z);
        }
    }
}

TEST(HoldingContainerEdit, OneDesignedCubeBecomesFiveCopies) {
    EditorStage stage(StageOptions::Cubes(1));
    stage.Step();
    // The maximum count is 5, so one designed cube needs four copies. The original stays first in
    // the list, and the copies share its name, turn and scale.
    ASSERT_EQ(stage.holding->children.size(), 5u);
    EXPECT_EQ(stage.holdingNode->GetChildCount(), 5u);
    EXPECT_EQ(stage.holding->children[0], stage.designedCubes[0]);
    const Engine::Quaternion turn = stage.designedCubes[0]->GetLocalRotation();
    for (const Engine::Handle<Engine::Node>& cube : stage.holding->children) {
        EXPECT_EQ(cube->GetParent(), stage.holdingNode);
        EXPECT_EQ(cube->GetName(), "HoldingCube_0");
        EXPECT_FLOAT_EQ(cube->GetLocalPosition().y, EditorStage::CUBE_POSITION.y);
        EXPECT_FLOAT_EQ(cube->GetLocalPosition().z, EditorStage::CUBE_POSITION.z);
        EXPECT_EQ(cube->GetLocalRotation(), turn);
        EXPECT_EQ(cube->GetLocalScale(), EditorStage::CUBE_SCALE);
    }
    ExpectXs(ShownX(*stage.holding, 5), {-8.88f, -4.44f, 0.0f, 4.44f, 8.88f});
}

TEST(HoldingContainerEdit, MoreCubesThanTheMaximumAreAllManaged) {
    EditorStage stage(StageOptions::Cubes(7));
    stage.Step();
    // Cubes past the maximum are kept in the list rather than destroyed. Being listed is what gets
    // cubes 5 and 6 hidden, as the count cannot go above 5.
    ASSERT_EQ(stage.holding->children.size(), 7u);
    EXPECT_EQ(stage.holdingNode->GetChildCount(), 7u);
    ExpectXs(ShownX(*stage.holding, 5), {-8.88f, -4.44f, 0.0f, 4.44f, 8.88f});
}

TEST(HoldingContainerEdit, WithoutCubesNothingShowsAndTheSlidersStillWork) {
    EditorStage stage(StageOptions::Cubes(0));
    stage.Step();
    EXPECT_TRUE(stage.holding->children.empty());
    EXPECT_EQ(stage.holdingNode->GetChildCount(), 0u);
    EXPECT_FLOAT_EQ(stage.countSlider->GetValue(), 5.0f);
    EXPECT_FLOAT_EQ(stage.spacingSlider->GetValue(), 2.44f);
    stage.countSlider->SetValue(2.0f);
    stage.spacingSlider->SetValue(2.9f);
    EXPECT_EQ(stage.countText->text, "2");
    // The gap label has two decimals, so 2.9 reads 2.90.
    EXPECT_EQ(stage.spacingText->text, "2.90");
}

TEST(HoldingContainerEdit, KeepsTheHandlersOthersRegisteredOnItsSliders) {
    EditorStage stage;
    int countCalls = 0;
    // Registered before the first frame, so a container that cleared the slider's listeners at
    // start-up would silence it.
    stage.countSlider->onValueChanged.AddListener([&countCalls](float) { ++countCalls; });
    stage.Step();
    // How many calls start-up makes is left open; later calls are counted from here, and one
    // change must give exactly one.
    const int callsAtStart = countCalls;
    EXPECT_GE(callsAtStart, 1);  // setting the default count reached it too
    stage.countSlider->SetValue(2.0f);
    EXPECT_EQ(countCalls, callsAtStart + 1);
    ExpectXs(ShownX(*stage.holding, 2), {-2.22f, 2.22f});
}

TEST(HoldingContainerEdit, MissingSlidersOrCubesDoNotBreakTheLayout) {
    {
        SCOPED_TRACE("no sliders");
        EditorStage stage;
        // Cleared before the first frame, so start-up itself has to cope without them. The cubes
        // are still gathered, but with no values to lay them out by they keep their designed x of
        // 7.
        stage.holding->countSlider = nullptr;
        stage.holding->spacingSlider = nullptr;
        stage.Step();
        EXPECT_EQ(stage.holding->children.size(), 5u);
        for (Engine::Node* cube : stage.designedCubes)
            EXPECT_FLOAT_EQ(cube->GetLocalPosition().x, EditorStage::CUBE_POSITION.x);
    }
    {
        SCOPED_TRACE("a cube destroyed elsewhere");
        EditorStage stage;
        stage.Step();
        stage.world.Destroy(stage.designedCubes[1]);
        // A frame passes so that the destroyed cube is gone before the slider asks for a new
        // layout.
        stage.Step();
        stage.countSlider->SetValue(3.0f);
        // Slot 1 has no cube any more: cubes 0 and 2 show, centred as a row of two.
        EXPECT_NEAR(stage.designedCubes[0]->GetLocalPosition().x, -2.22f, 1e-4f);
        EXPECT_NEAR(stage.designedCubes[2]->GetLocalPosition().x, 2.22f, 1e-4f);
        // Cube 3 lies outside the first three slots, so it must not be pulled in to replace the
        // lost one.
        EXPECT_FALSE(stage.designedCubes[3]->IsActiveSelf());
    }
}

}  // namespace
}  // namespace QuorvelTest
