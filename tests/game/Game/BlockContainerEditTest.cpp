// The editor stage's block grid: layout from the three sliders, reuse of the blocks on the stage,
// clones at the end, surplus destroyed from the end, and the blocks' switched-off behaviour.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/UiModule.h"
#include "game/FrameAction.h"
#include "game/Game/EditorGridFixture.h"

namespace {

using Quorvel::BlockController;
using Quorvel::Testing::EditorStage;

// Expected positions are multiples of 0.6 worked out in float, so they are compared with an
// absolute tolerance instead of exactly. The largest coordinate used here is 5.7, where
// neighbouring floats lie about 5e-7 apart, so 1e-5 leaves room for rounding but not for a wrong
// cell.
constexpr float EPS = 1e-5f;

void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, EPS) << what;
    EXPECT_NEAR(actual.y, expected.y, EPS) << what;
    EXPECT_NEAR(actual.z, expected.z, EPS) << what;
}

// Takes a snapshot of raw pointers in list order. Unlike a handle, a raw pointer does not turn
// null when its node is destroyed, so after a destruction these values may be compared but not
// dereferenced.
std::vector<Engine::Node*> Nodes(const EditorStage& stage) {
    std::vector<Engine::Node*> out;
    for (const auto& handle : stage.edit->spawnedBlocks) out.push_back(handle.Get());
    return out;
}

}  // namespace

TEST(BlockContainerEdit, LaysThreeRowsOfFourColumnsOutCentredOnTheContainer) {
    EditorStage stage(3, 4, 1.0f);
    stage.Step();

    // The size is asserted, not just expected, because the code below indexes up to block 11.
    ASSERT_EQ(stage.edit->spawnedBlocks.size(), 12u);
    ASSERT_EQ(stage.container->GetChildCount(), 12u);
    struct Cell {
        std::size_t k;
        Engine::Vector3 position;
    };
    // Blocks fill the grid row by row: block k stands in row k / 4, column k % 4. Cells are 0.6
    // apart and centred on the origin, so x = (column - 1.5) * 0.6 and z = (row - 1) * 0.6. Block
    // 6 is row 1, column 2, which gives x = 0.3 and z = 0.
    const Cell cells[] = {
        {0, {-0.9f, 0, -0.6f}},  // row 0, column 0
        {3, {0.9f, 0, -0.6f}},   // row 0, column 3
        {4, {-0.9f, 0, 0.0f}},   // row 1, column 0
        {6, {0.3f, 0, 0.0f}},    // row 1, column 2
        {11, {0.9f, 0, 0.6f}},   // row 2, column 3
    };
    for (const Cell& cell : cells) {
        ExpectNear(stage.Block(cell.k)->GetLocalPosition(), cell.position, "block " + std::to_string(cell.k));
    }
    // The list and the container's children keep the same order.
    for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(stage.container->GetChild(k), stage.Block(k)) << k;
    EXPECT_EQ(stage.rowsText->text, "3");
    EXPECT_EQ(stage.colsText->text, "4");
    EXPECT_EQ(stage.sizeText->text, "1.00");
}

TEST(BlockContainerEdit, FewerColumnsDestroyTheLastBlocksAndReflowTheRest) {
    EditorStage stage(3, 4, 1.0f);
    stage.Step();
    const std::vector<Engine::Node*> before = Nodes(stage);
    // Going from 3 x 4 to 3 x 3 leaves 9 blocks, so indices 9 to 11 are surplus. Their handles are
    // copied out first because the list drops those entries when it shrinks.
    std::vector<Engine::Handle<Engine::Node>> surplus(stage.edit->spawnedBlocks.begin() + 9,
                                                      stage.edit->spawnedBlocks.end());
    // The ids must be read while the blocks are alive, as the handles lead nowhere afterwards.
    // They are compared instead of addresses because a later clone could be given a freed block's
    // address.
    std::vector<std::uint64_t> surplusIds;
    for (const auto& block : surplus) surplusIds.push_back(block->GetInstanceId());

    // The queued value is applied during the following Step. By the time that Step returns, the
    // layout has run and the surplus nodes are really gone, so their handles read null and the
    // container is down to 9 children.
    stage.world.GetModule<Engine::UiModule>().QueueSliderValue(stage.colsSlider, 3.0f);
    stage.Step();

    ASSERT_EQ(stage.edit->spawnedBlocks.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(stage.Block(k), before[k]) << "block " << k << " reused";
    for (const auto& gone : surplus) EXPECT_TRUE(gone == nullptr);
    EXPECT_EQ(stage.container->GetChildCount(), 9u);
    // Block 5 was row 1, column 1 of four columns; of three it is row 1, column 2.
    ExpectNear(stage.Block(5)->GetLocalPosition(), {0.6f, 0, 0}, "block 5");
    ExpectNear(stage.Block(0)->GetLocalPosition(), {-0.6f, 0, -0.6f}, "block 0");
    ExpectNear(stage.Block(8)->GetLocalPosition(), {0.6f, 0, 0.6f}, "block 8");
    EXPECT_EQ(stage.colsText->text, "3");

    // SetValue runs the layout before it returns, so the regrown grid is checked without another
    // Step.
    stage.colsSlider->SetValue(4.0f);
    ASSERT_EQ(stage.edit->spawnedBlocks.size(), 12u);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(stage.Block(k), before[k]) << k;
    for (std::size_t k = 9; k < 12; ++k) {
        ASSERT_NE(stage.Block(k), nullptr);
        for (std::uint64_t id : surplusIds) EXPECT_NE(stage.Block(k)->GetInstanceId(), id) << "a fresh clone";
        EXPECT_EQ(stage.container->GetChild(k), stage.Block(k)) << "clone " << k << " is a last child";
    }
    // With four columns again, block 5 is row 1, column 1: (1 - 1.5) * 0.6 = -0.3.
    ExpectNear(stage.Block(5)->GetLocalPosition(), {-0.3f, 0, 0}, "block 5 back in column 1");
    ExpectNear(stage.Block(11)->GetLocalPosition(), {0.9f, 0, 0.6f}, "block 11");
}

TEST(BlockContainerEdit, SizeScalesTheContainerInXAndZAndShowsTwoDecimals) {
    struct SizeCase {
        float value;
        float applied;  // after the slider's clamp into 0.5 .. 2
        const char* label;
    };
    // The last two cases lie outside the range: 3.0 is held at 2 and 0.1 is raised to 0.5. The
    // label has to show the clamped value, not the requested one.
    const SizeCase cases[] = {{2.0f, 2.0f, "2.00"},
                              {1.5f, 1.5f, "1.50"},
                              {0.75f, 0.75f, "0.75"},
                              {3.0f, 2.0f, "2.00"},
                              {0.1f, 0.5f, "0.50"}};
    for (const SizeCase& c : cases) {
        // Each case gets its own stage, so no scale or label carries over from the case before.
        EditorStage stage(3, 4, 1.0f);
        stage.Step();
        stage.sizeSlider->SetValue(c.value);
        const Engine::Vector3 scale = stage.container->GetLocalScale();
        EXPECT_FLOAT_EQ(scale.x, c.applied) << c.value;
        EXPECT_FLOAT_EQ(scale.y, 1.0f) << c.value;
        EXPECT_FLOAT_EQ(scale.z, c.applied) << c.value;
        EXPECT_EQ(stage.sizeText->text, c.label) << c.value;
        // The local layout is the same at every size; only the container's scale changes.
        ExpectNear(stage.Block(11)->GetLocalPosition(), {0.9f, 0, 0.6f}, "block 11");
    }
}

TEST(BlockContainerEdit, StartSetsTheSliderRangesAndClearsTheStage) {
    EditorStage stage(3, 4, 1.0f);
    // This child is in the container before the first frame. If it survived, the container would
    // hold 13 children and their indices would no longer match the block list.
    Engine::Node* leftover = stage.world.CreateNode("Leftover", stage.container);
    const Engine::Handle<Engine::Node> leftoverHandle(leftover);
    stage.Step();

    EXPECT_TRUE(leftoverHandle == nullptr);
    EXPECT_EQ(stage.container->GetChildCount(), 12u);
    EXPECT_EQ(stage.edit->colorizer.Get(), stage.colorizer);
    EXPECT_FLOAT_EQ(stage.rowsSlider->GetMinValue(), 1.0f);
    EXPECT_FLOAT_EQ(stage.rowsSlider->GetMaxValue(), 10.0f);
    EXPECT_TRUE(stage.rowsSlider->GetWholeNumbers());
    EXPECT_FLOAT_EQ(stage.colsSlider->GetMinValue(), 1.0f);
    EXPECT_FLOAT_EQ(stage.colsSlider->GetMaxValue(), 10.0f);
    EXPECT_TRUE(stage.colsSlider->GetWholeNumbers());
    EXPECT_FLOAT_EQ(stage.sizeSlider->GetMinValue(), 0.5f);
    EXPECT_FLOAT_EQ(stage.sizeSlider->GetMaxValue(), 2.0f);
    // The size slider must keep fractions, since sizes such as 0.75 are valid, while the two
    // counts snap to integers.
    EXPECT_FALSE(stage.sizeSlider->GetWholeNumbers());
}

TEST(BlockContainerEdit, RowAndColumnCountsAreWholeNumbersWithinTheirBounds) {
    struct CountCase {
        float value;
        int rows;
    };
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, whereas rounding halves up
    // would turn 2.5 into 3. Values outside 1 to 10 end at the nearer bound, so 0 and -4 both give
    // one row and 12 gives ten.
    const CountCase cases[] = {{0.0f, 1}, {12.0f, 10}, {2.5f, 2}, {3.5f, 4}, {-4.0f, 1}, {10.0f, 10}};
    for (const CountCase& c : cases) {
        EditorStage stage(3, 2, 1.0f);
        stage.Step();
        stage.rowsSlider->SetValue(c.value);
        EXPECT_EQ(stage.rowsText->text, std::to_string(c.rows)) << c.value;
        // The stage has two columns, so 2.5 on the row slider means 2 rows and 4 blocks.
        EXPECT_EQ(stage.edit->spawnedBlocks.size(), static_cast<std::size_t>(c.rows * 2)) << c.value;
    }
}

TEST(BlockContainerEdit, ABlockDestroyedElsewhereIsDroppedAndToppedUpAtTheNextLayout) {
    EditorStage stage(3, 4, 1.0f);
    stage.Step();
    const std::vector<Engine::Node*> before = Nodes(stage);
    std::vector<std::uint64_t> ids;  // a freed node's memory may be reused by a new clone
    for (Engine::Node* node : before) ids.push_back(node->GetInstanceId());

    auto* action = stage.world.CreateNode("Action")->AddComponent<QuorvelTest::FrameAction>();
    // Both calls run inside one frame, which puts the layout between the Destroy call and the
    // node's actual removal. The lambda captures by reference, so the stage and the snapshot must
    // outlive the Step that runs it.
    action->action = [&] {
        stage.world.Destroy(before[4]);
        // Within this frame the destroyed block still exists: a layout keeps it.
        stage.edit->OnSliderChanged(0.0f);
        EXPECT_EQ(stage.edit->spawnedBlocks.size(), 12u);
        EXPECT_EQ(stage.Block(4), before[4]);
    };
    stage.Step();
    // Until the next layout the list keeps the hole.
    EXPECT_EQ(stage.edit->spawnedBlocks.size(), 12u);
    EXPECT_TRUE(stage.edit->spawnedBlocks[4] == nullptr);

    // The argument does not set the grid: 0 is passed and the layout still makes 12 blocks, taking
    // its counts from the sliders.
    stage.edit->OnSliderChanged(0.0f);
    ASSERT_EQ(stage.edit->spawnedBlocks.size(), 12u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(stage.Block(k), before[k]);
    // Dropping the hole at index 4 moves the former blocks 5 to 11 down to 4 to 10. That leaves 11
    // blocks, so one clone is added at index 11.
    for (std::size_t k = 4; k < 11; ++k) EXPECT_EQ(stage.Block(k), before[k + 1]) << "moved up to " << k;
    for (std::uint64_t id : ids) EXPECT_NE(stage.Block(11)->GetInstanceId(), id) << "a fresh clone";
    ExpectNear(stage.Block(4)->GetLocalPosition(), {-0.9f, 0, 0}, "block 5 moved to cell 4");
    EXPECT_EQ(stage.container->GetChild(11), stage.Block(11));
}

TEST(BlockContainerEdit, ANewCloneIsActiveFlatAndUnrotatedWithEveryBehaviourOff) {
    EditorStage stage(1, 1, 1.0f);
    // A template that is inactive, lifted, turned and scaled; its block behaviour must never run.
    stage.blockTemplate->SetActive(false);
    // The template must be altered before the first Step, which makes the clone. Position and
    // rotation are nonzero here so that a clone that merely copied them would fail the checks
    // below, whereas the scale is expected to carry over.
    stage.blockTemplate->SetLocalPosition({1, 5, 2});
    stage.blockTemplate->SetLocalEulerAngles({30, 45, 0});
    stage.blockTemplate->SetLocalScale({0.5f, 0.7f, 0.5f});
    Engine::Node* hidden = Engine::World::CreateTemplateChild(*stage.blockTemplate, "Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<QuorvelTest::FrameAction>();
    stage.Step();

    ASSERT_EQ(stage.edit->spawnedBlocks.size(), 1u);
    Engine::Node* block = stage.Block(0);
    EXPECT_TRUE(block->IsActiveSelf());
    EXPECT_TRUE(block->IsActiveInHierarchy());
    // A single cell is its own centre, so the block sits at the container's origin, and the
    // template's height of 5 is gone too.
    ExpectNear(block->GetLocalPosition(), {0, 0, 0}, "1 x 1 cell");
    EXPECT_EQ(block->GetLocalRotation(), Engine::Quaternion::Identity());
    ExpectNear(block->GetLocalScale(), {0.5f, 0.7f, 0.5f}, "the template's own scale");
    ASSERT_NE(block->GetComponent<BlockController>(), nullptr);
    EXPECT_FALSE(block->GetComponent<BlockController>()->IsEnabled());
    EXPECT_FALSE(block->Find("Detail")->GetComponent<QuorvelTest::FrameAction>()->IsEnabled());
    // Only the active descendants are switched off; the hidden part is left as the template has it.
    EXPECT_TRUE(block->Find("Hidden")->GetComponent<QuorvelTest::FrameAction>()->IsEnabled());
    // A switched-off BlockController never starts, whatever frames pass.
    stage.Step(3);
    EXPECT_FALSE(block->GetComponent<BlockController>()->HasStarted());
}

TEST(BlockContainerEdit, TheEditorsTwentyByTwentyGridFillsAndEmptiesAgain) {
    EditorStage stage(1, 1, 1.0f);
    // The limits must be raised before the first Step, because that is when they become the slider
    // ranges. With a limit of 10, a request for 20 x 20 would be clamped to 100 blocks.
    stage.edit->rowsMax = 20;
    stage.edit->colsMax = 20;
    stage.Step();

    stage.SetGrid(20, 20);
    ASSERT_EQ(stage.edit->spawnedBlocks.size(), 400u);
    // With 20 cells a side the centre lies at index 9.5, so the first cell is at (0 - 9.5) * 0.6 =
    // -5.7. Block 20 opens row 1, where z = (1 - 9.5) * 0.6 = -5.1.
    ExpectNear(stage.Block(0)->GetLocalPosition(), {-5.7f, 0, -5.7f}, "block 0");
    ExpectNear(stage.Block(399)->GetLocalPosition(), {5.7f, 0, 5.7f}, "block 399");
    ExpectNear(stage.Block(20)->GetLocalPosition(), {-5.7f, 0, -5.1f}, "row 1, column 0");

    stage.SetGrid(1, 1);
    // The list shrinks at once, but destroyed nodes may stay in the container until the frame
    // ends, so a Step comes before the child count.
    stage.Step();
    EXPECT_EQ(stage.edit->spawnedBlocks.size(), 1u);
    EXPECT_EQ(stage.container->GetChildCount(), 1u);
}

TEST(BlockContainerEdit, MissingLabelsTemplateAndColorizerAreSkipped) {
    EditorStage stage(2, 2, 1.0f, /*withColorizer=*/false);
    // The references are cleared before the first Step so that the very first layout already has
    // to cope without them. The label objects stay on the stage, which lets the test see that
    // their text is left untouched.
    stage.edit->rowsText = nullptr;
    stage.edit->colsText = nullptr;
    stage.edit->sizeText = nullptr;
    stage.Step();
    EXPECT_EQ(stage.edit->spawnedBlocks.size(), 4u);
    EXPECT_EQ(stage.rowsText->text, "");
    EXPECT_EQ(stage.edit->colorizer.Get(), nullptr);

    // Without a template the grid cannot grow, but it still shrinks and places what it has.
    stage.edit->blockTemplate = nullptr;
    // A 3 x 3 grid wants 9 blocks but just 4 exist. They are still placed for three columns, so
    // block 3 moves to row 1, column 0 at x = (0 - 1) * 0.6 = -0.6, and cells 4 to 8 stay empty.
    stage.SetGrid(3, 3);
    EXPECT_EQ(stage.edit->spawnedBlocks.size(), 4u);
    ExpectNear(stage.Block(3)->GetLocalPosition(), {-0.6f, 0, 0}, "block 3 at row 1, column 0");
    stage.SetGrid(1, 1);
    EXPECT_EQ(stage.edit->spawnedBlocks.size(), 1u);
    // Missing references are tolerated silently: neither the absent labels nor the failed growth
    // may write to the log.
    EXPECT_TRUE(stage.log.Entries().empty());
}
