/*
 * Checks how a block picks its color in Init, and how DestroyBlock takes it out of the match and
 * animates its end. Each case builds its own ShotScene, so templates, active blocks and running
 * routines are not carried over. The color tests set colorCode first, call Init and then read the
 * renderer back. The destroy tests make their call inside RunInFrame and follow list, scale and
 * node handles from frame to frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "game/Game/ShotSceneFixture.h"

using Quorvel::BlockController;
using Quorvel::Testing::ShotScene;

namespace {

constexpr Engine::Color TEMPLATE_GRAY{0.3f, 0.3f, 0.3f, 1.0f};

struct ColorCase {
    int code;
    std::optional<Engine::Color> forced;
    Engine::Color expected;
};

}  // namespace

TEST(BlockColors, FollowTheForcedColorThenTheBuiltInTableThenTheTemplate) {
    const ColorCase cases[] = {
        {1, std::nullopt, {1.0f, 0.4f, 0.7f, 1.0f}},                      // pink
        {2, std::nullopt, {0.2f, 0.6f, 1.0f, 1.0f}},                      // blue
        {3, std::nullopt, {0.0f, 1.0f, 0.0f, 1.0f}},                      // green (a pig would be white)
        {4, std::nullopt, {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}},  // yellow
        {0, std::nullopt, TEMPLATE_GRAY},                                 // empty cell: never colored
        {5, std::nullopt, TEMPLATE_GRAY},                                 // beyond the table
        {-2, std::nullopt, TEMPLATE_GRAY},
        {3, Engine::Color{0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},  // palette color wins
        {9, Engine::Color{0.5f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}},
    };
    for (const ColorCase& c : cases) {
        ShotScene scene;
        // Gray differs from each color of the table, so finding it after Init shows that the clone
        // kept what its template gave it.
        scene.blockTemplate->GetComponent<Engine::MeshRenderer>()->SetColor(TEMPLATE_GRAY);
        Engine::Node* node = scene.world.Instantiate(*scene.blockTemplate);
        auto* block = node->GetComponent<BlockController>();
        block->colorCode = c.code;
        // A forced color is taken whole, alpha included: code 3 with {0.1, 0.2, 0.3, 0.4} ends at
        // alpha 0.4 and not as opaque green.
        block->Init(c.forced);
        EXPECT_EQ(node->GetComponent<Engine::MeshRenderer>()->GetColor(), c.expected) << "code " << c.code;
    }
}

TEST(BlockColors, ATemplateOverrideOfTheTableAppliesToItsClones) {
    ShotScene scene;
    auto* prototype = scene.blockTemplate->GetComponent<BlockController>();
    // Codes count from 1, so the fifth entry, at index 4, answers to code 5. It goes in before
    // Instantiate, so that the clone starts out with the longer table.
    prototype->blockColors.push_back({0.9f, 0.1f, 0.1f, 1.0f});  // code 5
    Engine::Node* node = scene.world.Instantiate(*scene.blockTemplate);
    auto* block = node->GetComponent<BlockController>();
    block->colorCode = 5;
    block->Init();
    EXPECT_EQ(node->GetComponent<Engine::MeshRenderer>()->GetColor(),
              (Engine::Color{0.9f, 0.1f, 0.1f, 1.0f}));
}

TEST(BlockColors, TheColorRendererIsTheFirstOneRootFirstThenDescendants) {
    ShotScene scene;
    auto shape = Engine::World::CreateTemplate("NestedBlock");
    shape->AddComponent<BlockController>();
    Engine::Node* body = Engine::World::CreateTemplateChild(*shape, "Body");
    body->AddComponent<Engine::MeshRenderer>();
    Engine::Node* bevel = Engine::World::CreateTemplateChild(*body, "Bevel");
    bevel->AddComponent<Engine::MeshRenderer>();
    Engine::Node* node = scene.world.Instantiate(*shape);
    auto* block = node->GetComponent<BlockController>();
    block->colorCode = 2;
    // The root has no renderer here, so the search moves down and stops at Body; Bevel, one level
    // deeper, must stay untouched.
    block->Init();
    EXPECT_EQ(node->Find("Body")->GetComponent<Engine::MeshRenderer>()->GetColor(),
              (Engine::Color{0.2f, 0.6f, 1.0f, 1.0f}));
    EXPECT_EQ(node->Find("Body/Bevel")->GetComponent<Engine::MeshRenderer>()->GetColor(),
              Engine::Color::White());

    // Without any renderer Init has nothing to color and must not fail.
    auto bare = Engine::World::CreateTemplate("BareBlock");
    bare->AddComponent<BlockController>();
    auto* bareBlock = scene.world.Instantiate(*bare)->GetComponent<BlockController>();
    bareBlock->colorCode = 1;
    // Both a valid code and a forced color are given, so the missing renderer is what leaves Init
    // without work. The test passes if the call returns.
    bareBlock->Init(Engine::Color::Red());
}

TEST(BlockDestroy, LeavesActiveBlocksOnceAndDeclaresTheWinWhileTheLastBlockStillPops) {
    ShotScene scene;
    BlockController* first = scene.AddBlock(1, {0, 0, 0});
    BlockController* last = scene.AddBlock(2, {1, 0, 0});
    // The handle turns empty once the node is destroyed, so it can still be tested when a raw
    // pointer would dangle.
    Engine::Handle<Engine::Node> lastNode = last->GetNode();

    scene.RunInFrame([&] {
        first->DestroyBlock();
        first->DestroyBlock();  // a second bullet's arrival must not remove or pop it again
    });
    ASSERT_EQ(scene.gm->activeBlocks.size(), 1u);
    EXPECT_EQ(scene.gm->activeBlocks[0].Get(), last);
    EXPECT_TRUE(first->isDying);
    EXPECT_FALSE(scene.gm->isGameOver);
    // One routine and not two: the second call started no pop of its own.
    EXPECT_EQ(scene.world.RunningRoutineCount(), 1u);

    scene.RunInFrame([&] { last->DestroyBlock(); });
    EXPECT_TRUE(scene.gm->activeBlocks.empty());
    EXPECT_TRUE(scene.gm->isGameOver);
    ASSERT_TRUE(lastNode);  // the win came first; the block is still popping
    // With 20% growth spread over 6 frames, a block of scale 1 stands near 1.033 after its first
    // frame.
    EXPECT_GT(lastNode->GetLocalScale().x, 1.0f);
}

TEST(BlockDestroy, PopsGrowingTo120PercentIn01SecondsThenShrinkingToNothingIn02Seconds) {
    for (bool withGameManager : {true, false}) {  // the editor stage has no match controller
        ShotScene scene(withGameManager);
        BlockController* block = scene.AddBlock(1, {0, 0, 0}, withGameManager);
        Engine::Node* node = block->GetNode();
        // A start other than 1 tells a relative pop from an absolute one: 120% of 2 is 2.4, not
        // 1.2.
        node->SetLocalScale({2.0f, 1.0f, 0.5f});
        Engine::Handle<Engine::Node> handle = node;

        std::vector<float> scales;  // x scale after each frame, the frame of DestroyBlock first
        scene.RunInFrame([&] { block->DestroyBlock(); });
        scales.push_back(node->GetLocalScale().x);
        // The step itself may remove the block, so the handle is tested again before its scale is
        // read. The limit of 100 ends the loop if the block stays.
        while (handle && scales.size() < 100) {
            scene.Step();
            if (handle) scales.push_back(handle->GetLocalScale().x);
        }
        ASSERT_FALSE(handle) << "the block is destroyed after its pop";

        // 0.1 s of growth (6 frames), 0.2 s of shrinking (12 frames), and the frame of the removal.
        const float peak = *std::max_element(scales.begin(), scales.end());
        EXPECT_NEAR(peak, 2.4f, 1e-4f);
        // The frame of the call already counts as growth: one sixth of the 0.4 to gain puts x near
        // 2.067.
        EXPECT_NEAR(scales[0], 2.0f + 0.4f / 6.0f, 1e-3f);
        std::size_t top = 0;  // the last frame at the peak
        for (std::size_t i = 0; i < scales.size(); ++i)
            if (scales[i] >= peak - 1e-6f) top = i;
        // Index 5 is the sixth frame, counted from 0. One frame of slack allows for rounding in
        // the summed frame times.
        EXPECT_NEAR(static_cast<float>(top), 5.0f, 1.0f);
        for (std::size_t i = 1; i <= top; ++i) EXPECT_GE(scales[i], scales[i - 1]);
        for (std::size_t i = top + 1; i < scales.size(); ++i) EXPECT_LT(scales[i], scales[i - 1]);
        EXPECT_NEAR(static_cast<float>(scales.size()), 19.0f, 1.0f);
        EXPECT_NEAR(scales.back(), 0.0f, 1e-5f);
    }
}
