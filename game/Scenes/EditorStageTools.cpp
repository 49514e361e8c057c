// The stage's painting tools and view button: one strip under the top bar (node `StageTools`), so
// that the layout can place it as a whole.

#include "Scenes/EditorScreen.h"

#include <algorithm>

#include "Core/CameraController.h"
#include "Game/BlockContainerEdit.h"
#include "Game/StagePainter.h"
#include "Scenes/EditorScene.h"
#include "Scenes/StageFraming.h"
#include "Scenes/StageView.h"
#include "Scenes/ToolColorSwatch.h"
#include "Scenes/ToolStripFit.h"
#include "UI/ColorPaletteManager.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/GridLayoutGroup.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Node;
using namespace UiKit;
using namespace EditorScreen;
using Engine::Vector2;

// The step is a button's width plus an 8 unit gap (128 + 8 = 136), and the strip's height is a
// button's with 8 units of padding above and below (84 + 16 = 100). Change them together.
constexpr Vector2 TOOL_SIZE{128.0f, 84.0f};
constexpr float TOOL_STEP = 136.0f;
constexpr float STRIP_HEIGHT = 100.0f;

}  // namespace

// Must run after the vision switch, the bottom panel and the pig setup are built, because it finds
// their nodes and the palette by lookup. One that is not there yet leaves its link null or is
// skipped, with no error.
void EditorScreen::BuildStageTools(Screen& s) {
    Engine::World& w = s.world;
    EditorStage& st = s.stage;
    auto* palette = s.bottom ? s.bottom->GetComponent<ColorPaletteManager>() : nullptr;

    Node* strip = Element(w, "StageTools", s.canvas);
    Engine::RectTransform* rect = Rect(*strip);
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.0f, 1.0f});
    // Anchor and pivot are both the top left corner, so y counts down from the canvas's top: -170
    // - 8 = -178, just under the top bar.
    rect->SetAnchoredPosition({12.0f, -TOP_BAR_HEIGHT - 8.0f});
    // Seven places: five tools, the color swatch and FIT. 136 * 7 + 8 = 960, which is seven
    // buttons, six gaps and the padding at both ends. Another button needs a larger factor here.
    rect->SetSizeDelta({TOOL_STEP * 7.0f + 8.0f, STRIP_HEIGHT});
    AddImage(*strip, {1.0f, 1.0f, 1.0f, 0.55f});
    auto* cells = strip->AddComponent<Engine::GridLayoutGroup>();
    cells->cellSize = TOOL_SIZE;
    cells->spacing = {TOOL_STEP - TOOL_SIZE.x, 8.0f};
    cells->padding.left = cells->padding.right = cells->padding.top = cells->padding.bottom = 8;
    auto* fit = strip->AddComponent<ToolStripFit>();
    fit->sidePanel = s.bottom;
    fit->itemStep = TOOL_STEP;
    fit->itemSize = TOOL_SIZE;
    // The color-vision switch stands over the stage's top left corner, under the strip.
    fit->below = w.FindNode("VisionButton", true);

    auto* painter = strip->AddComponent<StagePainter>();
    painter->blocks = st.blocks;
    painter->palette = palette;
    painter->camera = st.camera;
    if (Node* players = w.FindNode("PlayersPanel", true)) painter->pausingPanels.emplace_back(players);
    const char* names[] = {"BrushTool", "EraserTool", "EyedropperTool", "FillTool", "ReplaceTool"};
    const char* captions[] = {"BRUSH", "ERASER", "PICK", "FILL", "REPLACE"};
    // One index reads both arrays and sets the order of toolButtons, so names and captions must
    // keep the same length and order.
    for (std::size_t i = 0; i < std::size(names); ++i)
        painter->toolButtons.emplace_back(AddCaptionButton(
            w, strip, names[i], captions[i], WHITE, {0.0f, 0.5f},
            {8.0f + TOOL_STEP * (static_cast<float>(i) + 0.5f), 0.0f}, TOOL_SIZE, 26.0f, INK));

    // Made between the tools and FIT, so that it is the strip's sixth child; it gets no position
    // of its own here.
    Node* swatchNode = Element(w, "ToolColor", strip);
    AddImage(*swatchNode, WHITE, nullptr, false);
    Node* swatchFace = Element(w, "Color", swatchNode);
    // A square of 84 - 8 = 76 units, which leaves the white cell showing round the color.
    AtOffset(*swatchFace, {0.5f, 0.5f}, {0.0f, 0.0f}, {TOOL_SIZE.y - 8.0f, TOOL_SIZE.y - 8.0f});
    auto* follower = swatchNode->AddComponent<ToolColorSwatch>();
    follower->palette = palette;
    follower->swatch = AddImage(*swatchFace, WHITE, nullptr, false);

    // Place 6 counted from zero, hence 6.5 steps to its middle; place 5 is left to the swatch.
    Engine::Button* frame = AddCaptionButton(w, strip, "FrameStageButton", "FIT", BLUE, {0.0f, 0.5f},
                                             {8.0f + TOOL_STEP * 6.5f, 0.0f}, TOOL_SIZE, 30.0f);

    // Zoom and pan after the framing, which runs first as it was made first.
    auto* view = w.CreateNode("StageView")->AddComponent<StageView>();
    view->rig = st.rig;
    view->camera = st.camera;
    view->blocks = st.blocks;
    view->painter = painter;
    view->frameButton = frame;
    if (StageFraming* framing = st.framing) framing->toolStrip = strip;
}

}  // namespace Quorvel
