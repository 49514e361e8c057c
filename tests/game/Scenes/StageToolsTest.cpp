// Painting by hand on the editor's stage and its zoom and pan, in the editor scene as the app builds
// it, through the real pointer path: presses at the window pixels where the cells show.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "Game/EditorSession.h"
#include "Game/StagePainter.h"
#include "Scenes/EditorScene.h"
#include "Scenes/StageView.h"
#include "UI/ColorPaletteManager.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Prefs.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using Engine::Color;
using Engine::Vector2;
using Quorvel::StagePainter;
using Tool = StagePainter::Tool;
using Cell = std::optional<Color>;  // nullopt: the cell stands empty

// Frame counts in this file convert to time through this step: 150 frames are 2.5 seconds and 30
// are half a second.
constexpr float DT = 1.0f / 60.0f;
constexpr Color RED{1, 0, 0, 1};
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};

// Row 0 at the bottom, as the grid counts:
//   row 3: B B B _
//   row 2: B B B B
//   row 1: G G B B
//   row 0: G G B G
Cell Start(int r, int c) {
    // The corner is tested first because the last line would otherwise call it blue. The green
    // block at (0, 3) is cut off from the green square by the blue one at (0, 2), which is what
    // separates fill from replace: a fill from (0, 0) must leave it alone, a replace must take it.
    if (r == 3 && c == 3) return std::nullopt;
    if ((r <= 1 && c <= 1) || (r == 0 && c == 3)) return GREEN;
    return BLUE;
}

// Loads the editor scene into its own world, sets up the 4 by 4 grid of Start and turns cells into
// window pixels for queued input. Queued input takes effect only when a frame steps, so the
// helpers that press or drag also step. It is a plain class rather than a gtest fixture, so a test
// can build a fresh stage for each case of a table.
class StageTools {
public:
    Engine::World world;
    // These point at objects that belong to the scene in the world; they stay null until the
    // constructor has loaded it and looked them up.
    Quorvel::BlockContainerEdit* grid = nullptr;
    StagePainter* painter = nullptr;
    Quorvel::StageView* view = nullptr;
    Quorvel::ColorPaletteManager* palette = nullptr;
    Quorvel::EditorSession* session = nullptr;

    StageTools() {
        // The console switch, the folders and the preferences are reached through static calls and
        // outlive this object, so the first three are saved here and put back by the destructor.
        consoleWasOn = Engine::Log::IsConsoleEnabled();
        Engine::Log::SetConsoleEnabled(false);
        previousData = Engine::Resources::GetDataFolder();
        previousUser = Engine::Resources::GetUserFolder();
        Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
        Engine::Resources::SetUserFolder("");  // no draft to open or write
        // A newly made store replaces the one in place, so settings left by an earlier test cannot
        // change how the editor starts.
        Engine::Prefs::Install(Engine::PrefsStore());
        // The size is set before the scene loads, so the layout, the camera framing and the pixels
        // from Pixel all refer to the same 540 by 960 window.
        world.SetScreenSize(540, 960);
        world.RegisterScene("Game", [](Engine::World&) {});
        world.RegisterScene("Editor", [](Engine::World& w) { Quorvel::BuildEditorScene(w); });
        world.LoadScene("Editor");
        Frames(2);
        // The lookups have to follow the load and its frames, since they search the world for
        // objects the scene builder makes.
        grid = world.FindObjectOfType<Quorvel::BlockContainerEdit>();
        painter = world.FindObjectOfType<StagePainter>();
        view = world.FindObjectOfType<Quorvel::StageView>();
        palette = world.FindObjectOfType<Quorvel::ColorPaletteManager>(true);
        session = world.FindObjectOfType<Quorvel::EditorSession>();
        // The size goes in through the sliders, as a user would set it, and the next frame applies
        // it. Block counts on the resulting four columns when it computes an index.
        Ui().QueueSliderValue(grid->rowsSlider.Get(), 4.0f);
        Ui().QueueSliderValue(grid->colsSlider.Get(), 4.0f);
        Frames(1);
        // The colors are written straight to the blocks and not painted, so the start does not
        // depend on the tools under test.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) Set(r, c, Start(r, c));
        Frames(150);  // the camera glides to the new framing and the first document settles
    }
    ~StageTools() {
        Engine::Resources::SetDataFolder(previousData);
        Engine::Resources::SetUserFolder(previousUser);
        Engine::Log::SetConsoleEnabled(consoleWasOn);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(DT);
    }
    Engine::UiModule& Ui() { return world.GetModule<Engine::UiModule>(); }
    // Blocks are stored row by row from the bottom, so cell (1, 2) is entry 1 * 4 + 2 = 6. An
    // index outside the list throws, while an entry whose block was destroyed gives null, which
    // callers must expect.
    Engine::Node* Block(int r, int c) const {
        return grid->spawnedBlocks.at(static_cast<std::size_t>(r * 4 + c)).Get();
    }
    // An empty cell is an inactive block, not a missing one. The block itself must exist, as it is
    // used without a null check.
    void Set(int r, int c, Cell cell) {
        Engine::Node* block = Block(r, c);
        block->SetActive(cell.has_value());
        // Emptying a cell leaves the renderer's color as it was; Get hides it by looking at the
        // active flag first.
        if (cell) block->GetComponentInChildren<Engine::MeshRenderer>(true)->SetColor(*cell);
    }
    Cell Get(int r, int c) const {
        const Engine::Node* block = Block(r, c);
        // A destroyed block and a switched-off one both read as empty, so a test that cares about
        // the difference has to ask Block.
        if (!block || !block->IsActiveSelf()) return std::nullopt;
        return block->GetComponentInChildren<Engine::MeshRenderer>(true)->GetColor();
    }
    // The result holds only for the camera's present place. After a zoom or pan it must be
    // computed again, and the view tests use exactly that to see how far a cell has moved on
    // screen.
    Vector2 Pixel(int r, int c) const {
        const Engine::Vector3 p = Engine::Camera::Main()->WorldToScreenPoint(painter->CellTop(r, c));
        return {p.x, p.y};
    }
    // Move, press and release are all queued before the single step, so the whole tap is handled
    // within one frame.
    void Press(Vector2 at) {
        world.QueuePointerMove(at);
        world.QueuePointerDown(at);
        world.QueuePointerUp(at);
        Frames(1);
    }
    void Tap(int r, int c) { Press(Pixel(r, c)); }
    // A drag over several frames, the pointer held between them.
    void Drag(int r0, int c0, int r1, int c1) {
        // Both ends are fixed before the press, and five equal moves join them. Across three
        // columns each move covers about 0.6 of a cell, so every cell on the way gets a pointer
        // position.
        const Vector2 from = Pixel(r0, c0), to = Pixel(r1, c1);
        world.QueuePointerMove(from);
        world.QueuePointerDown(from);
        Frames(1);
        for (int i = 1; i <= 5; ++i) {
            world.QueuePointerMove(from + (to - from) * (static_cast<float>(i) / 5.0f));
            Frames(1);
        }
        world.QueuePointerUp(to);
        Frames(1);
    }
    std::string Describe(Cell cell) const { return cell ? Color::ToHexRGBA(*cell) : std::string("empty"); }

private:
    bool consoleWasOn = false;
    std::string previousData, previousUser;
};

TEST(StageTools, EachToolPaintsTheCellsItShould) {
    struct ToolCase {
        const char* what;
        Tool tool;
        std::function<void(StageTools&)> act;
        // Gives the wanted content of any cell after the action. Most cases fall back to Start, so
        // a tool that touches a cell it should not fails as well.
        std::function<Cell(int, int)> expected;
    };
    const ToolCase cases[] = {
        {"brush tap", Tool::Brush, [](StageTools& t) { t.Tap(2, 1); },
         [](int r, int c) { return r == 2 && c == 1 ? Cell(RED) : Start(r, c); }},
        {"brush drag along a row", Tool::Brush, [](StageTools& t) { t.Drag(0, 0, 0, 3); },
         [](int r, int c) { return r == 0 ? Cell(RED) : Start(r, c); }},
        {"brush on an empty cell gives it a block", Tool::Brush, [](StageTools& t) { t.Tap(3, 3); },
         [](int r, int c) { return r == 3 && c == 3 ? Cell(RED) : Start(r, c); }},
        {"eraser drag empties a row", Tool::Eraser, [](StageTools& t) { t.Drag(1, 0, 1, 3); },
         [](int r, int c) { return r == 1 ? std::nullopt : Start(r, c); }},
        {"fill takes the connected blocks of the color", Tool::Fill, [](StageTools& t) { t.Tap(0, 0); },
         [](int r, int c) { return r <= 1 && c <= 1 ? Cell(RED) : Start(r, c); }},
        {"replace takes every block of the color", Tool::Replace, [](StageTools& t) { t.Tap(1, 1); },
         [](int r, int c) { return Start(r, c) == Cell(GREEN) ? Cell(RED) : Start(r, c); }},
        {"fill on an empty cell fills its empty region", Tool::Fill, [](StageTools& t) { t.Tap(3, 3); },
         [](int r, int c) { return r == 3 && c == 3 ? Cell(RED) : Start(r, c); }},
        {"eyedropper changes no block", Tool::Eyedropper, [](StageTools& t) { t.Tap(2, 0); }, Start},
        {"a drag of the fill acts once, at the press", Tool::Fill, [](StageTools& t) { t.Drag(3, 0, 0, 0); },
         [](int r, int c) {
             // The press at (3, 0) takes all ten blue blocks, which are connected. The drag then
             // runs down to the green block at (0, 0); if the fill acted again on the way, the
             // green square would turn red too.
             return Start(r, c) == Cell(BLUE) && !(r == 0 && c == 3) ? Cell(RED) : Start(r, c);
         }},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own stage, so no paint, tool or color carries over from the case
        // before.
        StageTools t;
        t.palette->SelectColor(RED);
        t.painter->SelectTool(c.tool);
        c.act(t);
        // All sixteen cells are compared, and an empty cell equals only nullopt, so a block
        // missing or present by mistake shows up just like a wrong color.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(t.Get(r, col), c.expected(r, col))
                    << "row " << r << ", column " << col << ": " << t.Describe(t.Get(r, col));
    }
}

TEST(StageTools, TheEyedropperPicksTheBlocksColorAndHandsBackTheBrush) {
    StageTools t;
    // Red is chosen first so that the blue found after the tap can only have come from the block.
    t.palette->SelectColor(RED);
    t.painter->SelectTool(Tool::Eyedropper);
    t.Tap(2, 0);
    EXPECT_EQ(t.palette->selectedColor, BLUE);
    EXPECT_EQ(t.painter->tool, Tool::Brush);
    // An empty cell has no color to pick.
    t.painter->SelectTool(Tool::Eyedropper);
    // The tool stays the eyedropper after a miss, and the color is still the blue of the first
    // pick.
    t.Tap(3, 3);
    EXPECT_EQ(t.palette->selectedColor, BLUE);
    EXPECT_EQ(t.painter->tool, Tool::Eyedropper);
}

TEST(StageTools, TheSelectedToolAndColorAreMarked) {
    StageTools t;
    const char* buttons[] = {"BrushTool", "EraserTool", "EyedropperTool", "FillTool", "ReplaceTool"};
    // The names must stand in the same order as StagePainter::TOOLS, since one index serves both.
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        t.Ui().QueueClick(t.world.FindNode(buttons[i])->GetComponent<Engine::Button>());
        t.Frames(1);
        EXPECT_EQ(t.painter->tool, StagePainter::TOOLS[i]) << buttons[i];
        // Every button is looked at after each click, so a mark left behind on the previous tool
        // fails too.
        for (std::size_t j = 0; j < std::size(buttons); ++j)
            EXPECT_EQ(t.world.FindNode(buttons[j])->GetComponent<Engine::Image>()->color,
                      i == j ? t.painter->markedFace : t.painter->unmarkedFace)
                << buttons[i] << " selected, " << buttons[j];
    }
    // The color goes in with alpha 0.4 and the swatch must show BLUE, whose alpha is 1: it shows
    // the color opaque.
    t.palette->SelectColor({0.0f, 0.0f, 1.0f, 0.4f});
    t.Frames(1);
    EXPECT_EQ(t.world.FindNode("ToolColor")->Find("Color")->GetComponent<Engine::Image>()->color, BLUE);
}

TEST(StageTools, AStrokeIsOneUndoStep) {
    StageTools t;
    t.palette->SelectColor(RED);
    // The steps are counted from here because building and filling the stage may already have
    // recorded some.
    const std::size_t steps = t.session->undoSteps.size();
    // This drag spans seven frames and paints four cells, so a step recorded per frame or per cell
    // would give a larger count.
    t.Drag(2, 0, 2, 3);
    t.Frames(3);
    EXPECT_EQ(t.session->undoSteps.size(), steps + 1);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.Get(2, c), Cell(RED));
    ASSERT_TRUE(t.session->Undo());
    t.Frames(2);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.Get(2, c), Start(2, c)) << "column " << c;
}

TEST(StageTools, PressesTheUiTakesAndPressesDuringThePigSetupPaintNothing) {
    StageTools t;
    t.palette->SelectColor(RED);
    // The tool strip lies over the stage: a press on it is the strip's.
    Vector2 strip;
    ASSERT_TRUE(t.Ui().TryGetScreenCenter(*t.world.FindNode("StageTools"), strip));
    t.Press(strip);
    // The panel is switched on directly. The tap that follows is the one that paints cell (2, 1)
    // in the tool table, so only the open panel can be what stops it.
    t.world.FindNode("PlayersPanel", true)->SetActive(true);
    t.Tap(2, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t.Get(r, c), Start(r, c)) << "row " << r << ", column " << c;
}

TEST(StageTools, ABrushOnACellWhoseBlockWasRemovedPutsANewBlockInItsPlace) {
    StageTools t;
    // The block goes away entirely here, unlike an erased cell, and the frame lets that finish
    // before the tap.
    t.world.Destroy(t.Block(1, 2));
    t.Frames(1);
    t.palette->SelectColor(RED);
    t.Tap(1, 2);
    ASSERT_NE(t.Block(1, 2), nullptr);
    EXPECT_EQ(t.Get(1, 2), Cell(RED));
    // Grid order and the container's child order stay the same.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(t.grid->GetNode()->GetChild(static_cast<std::size_t>(k)),
                  t.grid->spawnedBlocks[static_cast<std::size_t>(k)].Get())
            << "block " << k;
}

TEST(StageView, TheWheelZoomsTowardsThePointerAndFitFramesTheWholeStageAgain) {
    StageTools t;
    Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Vector3 framed = camera->GetNode()->GetPosition();
    struct ZoomCase {
        int row, col;
        float steps;
    };
    // The cases run on one camera without a reset, so each starts from the view the last one left.
    // The steps add up to 3 + 2 - 1 = 4 inwards, which leaves the view away from its framing for
    // the checks below.
    for (const ZoomCase& z : {ZoomCase{0, 0, 3.0f}, ZoomCase{3, 3, 2.0f}, ZoomCase{2, 1, -1.0f}}) {
        SCOPED_TRACE(::testing::Message() << "cell " << z.row << ", " << z.col << ", steps " << z.steps);
        const Vector2 at = t.Pixel(z.row, z.col);
        const float before =
            (camera->GetNode()->GetPosition() - t.painter->CellTop(z.row, z.col)).Magnitude();
        t.world.QueueViewGesture({Engine::ViewGesture::Kind::Wheel, at, z.steps, {}});
        t.Frames(1);
        const float after = (camera->GetNode()->GetPosition() - t.painter->CellTop(z.row, z.col)).Magnitude();
        // One comparison covers both directions: positive steps must bring the camera nearer to
        // the cell, and negative ones must not.
        EXPECT_EQ(z.steps > 0.0f, after < before);
        // The cell under the pointer stays under it.
        int row = -1, col = -1;
        // This goes the opposite way to Pixel, from the window to the grid, and starts from -1 so
        // that an unwritten result cannot pass for a cell.
        ASSERT_TRUE(t.painter->CellAt(at, row, col));
        EXPECT_EQ(row, z.row);
        EXPECT_EQ(col, z.col);
        const Vector2 now = t.Pixel(z.row, z.col);
        EXPECT_NEAR(now.x, at.x, 1.5f);
        EXPECT_NEAR(now.y, at.y, 1.5f);
    }
    EXPECT_FALSE(t.view->IsFramed());
    // The zoomed view holds: the rig does not glide back by itself.
    const Engine::Vector3 zoomed = camera->GetNode()->GetPosition();
    t.Frames(30);
    EXPECT_LT((camera->GetNode()->GetPosition() - zoomed).Magnitude(), 1e-3f);

    t.Ui().QueueClick(t.world.FindNode("FrameStageButton")->GetComponent<Engine::Button>());
    // Three seconds leave time for the glide back, and the place is compared with a looser
    // tolerance than the resting view above.
    t.Frames(180);
    EXPECT_TRUE(t.view->IsFramed());
    EXPECT_LT((camera->GetNode()->GetPosition() - framed).Magnitude(), 1e-2f);
}

TEST(StageView, APanOrPinchMovesTheGroundWithTheFingersAndGesturesOverTheUiDoNothing) {
    StageTools t;
    Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Vector3 framed = camera->GetNode()->GetPosition();
    // A pan from cell (0, 0) to where cell (1, 1) shows: cell (0, 0) comes to show there.
    const Vector2 from = t.Pixel(0, 0), to = t.Pixel(1, 1);
    // The gesture carries the place where the fingers are now and the distance they came, so the
    // start of the pan is `to` minus that distance.
    t.world.QueueViewGesture({Engine::ViewGesture::Kind::Pan, to, 0.0f, to - from});
    t.Frames(1);
    const Vector2 moved = t.Pixel(0, 0);
    EXPECT_NEAR(moved.x, to.x, 1.5f);
    EXPECT_NEAR(moved.y, to.y, 1.5f);

    // A pinch of the fingers apart zooms in about their middle.
    const Vector2 middle = t.Pixel(2, 2);
    const float before = (camera->GetNode()->GetPosition() - t.painter->CellTop(2, 2)).Magnitude();
    // For a pinch the amount is a ratio and not a number of steps: at 1.5 a distance of 15 becomes
    // 10.
    t.world.QueueViewGesture({Engine::ViewGesture::Kind::Pinch, middle, 1.5f, {}});
    t.Frames(1);
    EXPECT_NEAR((camera->GetNode()->GetPosition() - t.painter->CellTop(2, 2)).Magnitude(), before / 1.5f,
                before * 0.01f);

    // Over the bottom panel the wheel is the panel's.
    const Engine::Vector3 place = camera->GetNode()->GetPosition();
    Vector2 panel;
    ASSERT_TRUE(t.Ui().TryGetScreenCenter(*t.world.FindNode("BottomPanel"), panel));
    t.world.QueueViewGesture({Engine::ViewGesture::Kind::Wheel, panel, 3.0f, {}});
    t.Frames(1);
    EXPECT_EQ(camera->GetNode()->GetPosition(), place);
    // This guards the check above: the camera had really been moved by the earlier gestures, so an
    // unchanged place is not just the starting one.
    EXPECT_NE(place, framed);
}

TEST(StageView, AGestureDuringAStrokeTakesTheStrokeBack) {
    StageTools t;
    t.palette->SelectColor(RED);
    const Vector2 from = t.Pixel(2, 0), to = t.Pixel(2, 3);
    t.world.QueuePointerMove(from);
    t.world.QueuePointerDown(from);
    // The pointer stays down after this move, so the stroke is still open when the pinch arrives.
    t.world.QueuePointerMove(to);
    t.Frames(1);
    // Without this check the test would also pass if the stroke had never painted anything.
    EXPECT_EQ(t.Get(2, 3), Cell(RED));
    // A second finger lands: the two make a pinch, and the first finger's stroke is taken back.
    t.world.QueueViewGesture({Engine::ViewGesture::Kind::Pinch, to, 1.1f, {}});
    t.Frames(1);
    // The release comes after the stroke was taken back and must not bring any of it back.
    t.world.QueuePointerUp(to);
    t.Frames(1);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.Get(2, c), Start(2, c)) << "column " << c;
    EXPECT_FALSE(t.painter->IsStroking());
}

}  // namespace

namespace {

TEST(StageLook, OnlyBlocksOfTheEmptyColorDrawTranslucent) {
    StageTools t;
    struct LookCase {
        Color color;
        bool translucent;
    };
    const LookCase cases[] = {
        {Quorvel::BlockColorizer::EMPTY_COLOR, true},
        {{0.3f, 0.2f, 0.4f, 0.46f}, false},  // a picture's soft edge stays solid, as in the game
        {RED, false}};
    // Case i goes to column i of row 0, and the loop after the frame reads it from there.
    for (std::size_t i = 0; i < std::size(cases); ++i) t.Set(0, static_cast<int>(i), cases[i].color);
    t.Frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& material = t.Block(0, static_cast<int>(i))
                                   ->GetComponentInChildren<Engine::MeshRenderer>(true)
                                   ->GetMaterial();
        // The second color has an alpha of 0.46 and must still draw solid, so a low alpha alone
        // does not decide the blending.
        EXPECT_EQ(material.NeedsBlending(), cases[i].translucent) << "case " << i;
    }
}

}  // namespace

namespace {

TEST(StageToolStrip, StaysInTheWindowAndOffThePanelAtEveryShape) {
    const bool consoleWasOn = Engine::Log::IsConsoleEnabled();
    Engine::Log::SetConsoleEnabled(false);
    const std::string previousData = Engine::Resources::GetDataFolder();
    Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
    Engine::Prefs::Install(Engine::PrefsStore());
    const std::pair<int, int> shapes[] = {{540, 960},  {720, 1280}, {960, 960},
                                          {1280, 720}, {1024, 768}, {1920, 1080}};
    for (auto [width, height] : shapes) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        // Each shape gets a new world, with the size set before the scene is built, so no layout
        // from another shape is left in it.
        Engine::World world;
        world.SetScreenSize(width, height);
        world.RegisterScene("Editor", [](Engine::World& w) { Quorvel::BuildEditorScene(w); });
        world.LoadScene("Editor");
        for (int i = 0; i < 3; ++i) world.Step(DT);
        // The layout is brought up to date before any rectangle is read from it.
        world.GetModule<Engine::UiModule>().UpdateLayout();
        auto screenRect = [&](const char* name) {
            return world.FindNode(name)->GetComponent<Engine::RectTransform>()->GetScreenRect();
        };
        const Engine::Rect strip = screenRect("StageTools");
        const Engine::Rect panel = screenRect("BottomPanel");
        EXPECT_GE(strip.x, 0.0f);
        EXPECT_LE(strip.x + strip.width, static_cast<float>(width) + 0.5f);
        // Two rectangles overlap only if their spans cross on both axes. The comparisons are
        // strict, so a strip that ends exactly where the panel begins does not count as
        // overlapping.
        const bool overlaps = strip.x < panel.x + panel.width && panel.x < strip.x + strip.width &&
                              strip.y < panel.y + panel.height && panel.y < strip.y + strip.height;
        EXPECT_FALSE(overlaps);
        for (const char* button : {"BrushTool", "EraserTool", "EyedropperTool", "FillTool", "ReplaceTool",
                                   "ToolColor", "FrameStageButton"}) {
            const Engine::Rect r = screenRect(button);
            // Half a pixel of slack on each side keeps rounding in the layout from failing a
            // button that sits flush with the strip's edge.
            EXPECT_TRUE(r.x >= strip.x - 0.5f && r.x + r.width <= strip.x + strip.width + 0.5f &&
                        r.y >= strip.y - 0.5f && r.y + r.height <= strip.y + strip.height + 0.5f)
                << button << " lies outside the strip";
        }
    }
    // The checks in the loop are EXPECTs, which carry on after a failure, so a failed shape still
    // gets here and later tests find the old settings.
    Engine::Resources::SetDataFolder(previousData);
    Engine::Log::SetConsoleEnabled(consoleWasOn);
}

}  // namespace
