// The screen layout: blocks scaled into regions for tall and wide windows, filling blocks, and
// blocks shown in one kind of window only.

#include <gtest/gtest.h>

#include "UI/ScreenLayout.h"
#include "engine/Canvas.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using Quorvel::ScreenLayout;
using Quorvel::ScreenRegion;

class ScreenLayoutTest : public ::testing::Test {
protected:
    ScreenLayoutTest() {
        canvasNode = world.CreateNode("Canvas");
        canvasNode->AddComponent<Engine::Canvas>()->referenceResolution = {1080.0f, 1920.0f};
        layout = canvasNode->AddComponent<ScreenLayout>();
        block = world.CreateNode("Block", canvasNode);
        block->AddComponent<Engine::RectTransform>();
    }

    /// The block's rectangle in window pixels after a frame at this window size.
    Rect PlacedAt(int width, int height) {
        world.SetScreenSize(width, height);
        world.Step(1.0f / 60.0f);
        return block->GetComponent<Engine::RectTransform>()->GetScreenRect();
    }

    Engine::World world;
    Engine::Node* canvasNode = nullptr;
    Engine::Node* block = nullptr;
    ScreenLayout* layout = nullptr;
};

TEST(ScreenLayoutFit, TheLargestScaleThatFitsNeverAboveOne) {
    EXPECT_FLOAT_EQ(ScreenLayout::FitScale({100.0f, 50.0f}, {300.0f, 300.0f}), 1.0f);
    EXPECT_FLOAT_EQ(ScreenLayout::FitScale({100.0f, 50.0f}, {50.0f, 300.0f}), 0.5f);
    EXPECT_FLOAT_EQ(ScreenLayout::FitScale({100.0f, 50.0f}, {300.0f, 10.0f}), 0.2f);
    EXPECT_GT(ScreenLayout::FitScale({100.0f, 50.0f}, {0.0f, 0.0f}), 0.0f);  // never gone entirely
}

TEST_F(ScreenLayoutTest, ABlockSitsInItsTallOrWideRegionScaledToFit) {
    // Tall: the bottom 600 units, full width; wide: the right half.
    layout->Add(block, {1000.0f, 500.0f},
                {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 600.0f}, {0.5f, 0.0f}},
                {{0.5f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}});

    const Rect tall = PlacedAt(540, 960);  // 0.5 pixels per unit, canvas 1080 x 1920
    EXPECT_FALSE(layout->IsWide());
    EXPECT_NEAR(tall.width, 500.0f, 0.5f);
    EXPECT_NEAR(tall.height, 250.0f, 0.5f);
    EXPECT_NEAR(tall.x + tall.width * 0.5f, 270.0f, 0.5f);  // centred across
    EXPECT_NEAR(tall.y + tall.height, 960.0f, 0.5f);        // standing on the bottom edge

    const Rect wide = PlacedAt(1280, 720);  // canvas 1920 x 1080 at 2/3 pixels per unit
    EXPECT_TRUE(layout->IsWide());
    // The right half is 960 units wide: the 1000-unit block shrinks to 0.96.
    EXPECT_NEAR(wide.width, 1000.0f * 0.96f * (2.0f / 3.0f), 1.0f);
    EXPECT_NEAR(wide.x + wide.width * 0.5f, 960.0f, 1.0f);
    EXPECT_NEAR(wide.y + wide.height * 0.5f, 360.0f, 1.0f);
    EXPECT_GE(wide.x, 640.0f - 0.5f);
    EXPECT_LE(wide.x + wide.width, 1280.0f + 0.5f);
}

TEST_F(ScreenLayoutTest, AFillingBlockTakesItsRegion) {
    const ScreenRegion band{{0.0f, 1.0f}, {1.0f, 1.0f}, {10.0f, -200.0f}, {-10.0f, 0.0f}};
    layout->AddFill(block, band, band);
    const Rect placed = PlacedAt(540, 960);
    EXPECT_NEAR(placed.x, 5.0f, 0.5f);
    EXPECT_NEAR(placed.width, 530.0f, 0.5f);
    EXPECT_NEAR(placed.y, 0.0f, 0.5f);
    EXPECT_NEAR(placed.height, 100.0f, 0.5f);
    EXPECT_FLOAT_EQ(block->GetLocalScale().x, 1.0f);
}

TEST_F(ScreenLayoutTest, OnlyBlocksOfOneKindOfWindowAreShownAndHidden) {
    const ScreenRegion all{};
    layout->AddFill(block, all, all, ScreenLayout::Show::WideOnly);
    Engine::Node* other = world.CreateNode("Other", canvasNode);
    other->AddComponent<Engine::RectTransform>();
    layout->Add(other, {100.0f, 100.0f}, all);
    other->SetActive(false);  // hidden by its own screen: the layout leaves it so

    PlacedAt(540, 960);
    EXPECT_FALSE(block->IsActiveSelf());
    EXPECT_FALSE(other->IsActiveSelf());
    PlacedAt(960, 960);
    EXPECT_TRUE(block->IsActiveSelf());
    EXPECT_FALSE(other->IsActiveSelf());
}

}  // namespace
