// The colorizer's picture outlined on the stage: where the outline lies for a picture, a grid and
// an overlay, and when it shows in the editor scene.

#include <gtest/gtest.h>

#include <memory>

#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Scenes/EditorScene.h"
#include "Scenes/PictureOutline.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Texture.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using Quorvel::BlockColorizer;
using Quorvel::PictureOutline;

TEST(PictureOutline, TheRectangleIsWhereThePictureLiesOnTheGrid) {
    struct RectCase {
        const char* what;
        int width, height;  // the picture's pixels
        int rows, cols;
        // The picture covers its fitted size divided by the scale, and the offset is a share of
        // the picture's width or height that moves it the other way. Fitted to 6 units, an offset
        // of 0.5 shifts -3 .. 3 by 3 to the left, giving -6 .. 0, and a scale of 0.5 gives 6 / 0.5
        // = 12 units, or -6 .. 6.
        Engine::Vector2 offset, scale;
        // Opposite corners, measured from the middle of the grid. Low stays below high on both
        // axes, even for a mirrored picture with a negative scale.
        Engine::Vector2 low, high;
    };
    // A spacing of 0.6: a 10 x 10 grid spans -3 .. 3 both ways.
    const RectCase cases[] = {
        {"square on square", 8, 8, 10, 10, {0, 0}, {1, 1}, {-3, -3}, {3, 3}},
        {"wide picture: the middle half of the height",
         16,
         8,
         10,
         10,
         {0, 0},
         {1, 1},
         {-3, -1.5f},
         {3, 1.5f}},
        {"wide grid: the middle half of the width",
         8,
         8,
         5,
         10,
         {0, 0},
         {1, 1},
         {-1.5f, -1.5f},
         {1.5f, 1.5f}},
        {"offset half a width: the left half", 8, 8, 10, 10, {0.5f, 0}, {1, 1}, {-6, -3}, {0, 3}},
        {"twice as large", 8, 8, 10, 10, {0, 0}, {0.5f, 0.5f}, {-6, -6}, {6, 6}},
        {"mirrored keeps its place", 8, 8, 10, 10, {0, 0}, {-1, 1}, {-3, -3}, {3, 3}},
    };
    Engine::World world;
    // One colorizer serves all cases, so each case sets the image, the offset and the scale again.
    auto* colorizer = world.CreateNode("Grid")->AddComponent<BlockColorizer>();
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        colorizer->sourceImage = Engine::Texture2D::Create("Picture", c.width, c.height);
        colorizer->overlayOffset = c.offset;
        colorizer->overlayScale = c.scale;
        Engine::Vector2 low, high;
        // The picture keeps its proportions and fits inside the grid: 16 x 8 pixels on 6 x 6 units
        // become 6 x 3, which is -1.5 .. 1.5 in height.
        ASSERT_TRUE(PictureOutline::PictureRect(*colorizer, c.rows, c.cols, 0.6f, low, high));
        EXPECT_NEAR(low.x, c.low.x, 1e-4f);
        EXPECT_NEAR(low.y, c.low.y, 1e-4f);
        EXPECT_NEAR(high.x, c.high.x, 1e-4f);
        EXPECT_NEAR(high.y, c.high.y, 1e-4f);
    }
    // A scale of zero on one axis leaves the picture without a finite size, so there is no
    // rectangle to report.
    colorizer->overlayScale = {0.0f, 1.0f};
    Engine::Vector2 low, high;
    EXPECT_FALSE(PictureOutline::PictureRect(*colorizer, 10, 10, 0.6f, low, high));
    // The scale is made valid again, so that the missing image is the only reason for the second
    // refusal.
    colorizer->overlayScale = {1.0f, 1.0f};
    colorizer->sourceImage = nullptr;
    EXPECT_FALSE(PictureOutline::PictureRect(*colorizer, 10, 10, 0.6f, low, high));
}

TEST(PictureOutline, ItShowsWhileTheOffsetOrZoomMovesAndAMomentAfter) {
    // The console switch and the data folder are shared by the whole process, so their old values
    // are kept and put back at the end.
    const bool consoleWasOn = Engine::Log::IsConsoleEnabled();
    Engine::Log::SetConsoleEnabled(false);
    const std::string previousData = Engine::Resources::GetDataFolder();
    Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
    // An empty store keeps settings saved by earlier tests from changing how the editor opens.
    Engine::Prefs::Install(Engine::PrefsStore());
    {
        // The inner block destroys the world before the data folder and the console switch are put
        // back.
        Engine::World world;
        world.SetScreenSize(540, 960);
        world.RegisterScene("Editor", [](Engine::World& w) { Quorvel::BuildEditorScene(w); });
        world.LoadScene("Editor");
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
        };
        step(2);
        auto& ui = world.GetModule<Engine::UiModule>();
        const auto* outline = world.FindObjectOfType<PictureOutline>();
        ASSERT_NE(outline, nullptr);
        // The toggle sits on the colorize tab, so the tab is opened and given a step before the
        // toggle is looked up.
        ui.QueueClick(world.FindNode("ColorizeTabButton")->GetComponent<Engine::Button>());
        step(1);
        ui.QueueToggle(world.FindNode("ColorizeToggle")->GetComponent<Engine::Toggle>(), true);
        // Two seconds at 60 frames each, enough for anything that turning the colorizer on might
        // show to disappear. The outline therefore starts hidden before each slider moves.
        step(120);
        EXPECT_FALSE(outline->IsShowing());
        // One offset slider and one scale slider, on different axes, stand for both kinds of
        // change.
        for (const char* slider : {"OffsetXSlider", "ScaleYSlider"}) {
            SCOPED_TRACE(slider);
            auto* control = world.FindNode(slider)->GetComponent<Engine::Slider>();
            // The new value is relative to the current one, so the slider does move whatever value
            // it starts from.
            ui.QueueSliderValue(control, control->GetValue() + 0.3f);
            step(2);
            EXPECT_TRUE(outline->IsShowing());
            step(120);
            EXPECT_FALSE(outline->IsShowing());
        }
        // The outline's bars are no blocks: the grid's children stay its blocks.
        const auto* grid = world.FindObjectOfType<Quorvel::BlockContainerEdit>();
        EXPECT_EQ(grid->GetNode()->GetChildCount(), grid->spawnedBlocks.size());
    }
    Engine::Resources::SetDataFolder(previousData);
    Engine::Log::SetConsoleEnabled(consoleWasOn);
}

}  // namespace
