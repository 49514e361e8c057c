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

constexpr Vector2 TOOL_SIZE{128.0f, 84.0f};
constexpr float TOOL_STEP = 136.0f;
constexpr float STRIP_HEIGHT = 100.0f;

// Shows the brush's color beside the tools.
class ToolColorSwatch : public Engine::Behaviour {
public:
    Engine::Handle<ColorPaletteManager> palette;
    Engine::Handle<Engine::Image> swatch;
    void Update() override {
        const ColorPaletteManager* colors = palette.Get();
        Engine::Image* image = swatch.Get();
        if (!colors || !image) return;
        const Engine::Color c = colors->selectedColor;
        // Solid, as the stage draws the blocks it paints.
        image->color = colors->hasSelectedColor ? Engine::Color{c.r, c.g, c.b, 1.0f} : Engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    }
};

// Keeps the strip within the stage's part of the window: as many tools to a row as fit beside a
// panel standing at the side, in more rows when they do not.
class ToolStripFit : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Node> sidePanel;  ///< the tool panel; when it stands at the right, the strip ends before it
    int itemCount = 7;
    void Update() override {
        auto* rect = GetNode()->GetComponent<Engine::RectTransform>();
        Engine::World* world = GetWorld();
        if (!rect || !world) return;
        const Engine::Rect screen = rect->GetScreenRect();
        const Vector2 size = rect->GetSizeDelta();
        if (screen.width <= 0.0f || size.x <= 0.0f) return;
        const float pixelsPerUnit = screen.width / size.x;
        float available = static_cast<float>(world->ScreenWidth()) - screen.x;
        if (const Engine::Node* panel = sidePanel.Get())
            if (const auto* panelRect = panel->GetComponent<Engine::RectTransform>()) {
                const Engine::Rect p = panelRect->GetScreenRect();
                if (p.x > screen.x + 1.0f) available = std::min(available, p.x - screen.x);
            }
        const float units = available / pixelsPerUnit - 12.0f;
        const int perRow = std::clamp(static_cast<int>((units - 8.0f) / TOOL_STEP), 1, itemCount);
        const int rows = (itemCount + perRow - 1) / perRow;
        const Vector2 wanted{TOOL_STEP * static_cast<float>(perRow) + 8.0f,
                             (TOOL_SIZE.y + 8.0f) * static_cast<float>(rows) + 8.0f};
        if (wanted != size) rect->SetSizeDelta(wanted);
    }
};

}  // namespace

void EditorScreen::BuildStageTools(Screen& s) {
    Engine::World& w = s.world;
    EditorStage& st = s.stage;
    auto* palette = s.bottom ? s.bottom->GetComponent<ColorPaletteManager>() : nullptr;

    Node* strip = Element(w, "StageTools", s.canvas);
    Engine::RectTransform* rect = Rect(*strip);
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.0f, 1.0f});
    rect->SetAnchoredPosition({12.0f, -TOP_BAR_HEIGHT - 8.0f});
    rect->SetSizeDelta({TOOL_STEP * 7.0f + 8.0f, STRIP_HEIGHT});
    AddImage(*strip, {1.0f, 1.0f, 1.0f, 0.55f});
    auto* cells = strip->AddComponent<Engine::GridLayoutGroup>();
    cells->cellSize = TOOL_SIZE;
    cells->spacing = {TOOL_STEP - TOOL_SIZE.x, 8.0f};
    cells->padding.left = cells->padding.right = cells->padding.top = cells->padding.bottom = 8;
    strip->AddComponent<ToolStripFit>()->sidePanel = s.bottom;

    auto* painter = strip->AddComponent<StagePainter>();
    painter->blocks = st.blocks;
    painter->palette = palette;
    painter->camera = st.camera;
    if (Node* players = w.FindNode("PlayersPanel", true)) painter->pausingPanels.emplace_back(players);
    const char* names[] = {"BrushTool", "EraserTool", "EyedropperTool", "FillTool", "ReplaceTool"};
    const char* captions[] = {"BRUSH", "ERASER", "PICK", "FILL", "REPLACE"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        painter->toolButtons.emplace_back(AddCaptionButton(w, strip, names[i], captions[i], WHITE, {0.0f, 0.5f},
                                                           {8.0f + TOOL_STEP * (static_cast<float>(i) + 0.5f), 0.0f},
                                                           TOOL_SIZE, 26.0f, INK));

    Node* swatchNode = Element(w, "ToolColor", strip);
    AddImage(*swatchNode, WHITE, nullptr, false);
    Node* swatchFace = Element(w, "Color", swatchNode);
    AtOffset(*swatchFace, {0.5f, 0.5f}, {0.0f, 0.0f}, {TOOL_SIZE.y - 8.0f, TOOL_SIZE.y - 8.0f});
    auto* follower = swatchNode->AddComponent<ToolColorSwatch>();
    follower->palette = palette;
    follower->swatch = AddImage(*swatchFace, WHITE, nullptr, false);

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
