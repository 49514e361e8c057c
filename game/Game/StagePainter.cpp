/*
 * Turns pointer input over the block grid into edits of the grid's block nodes. Update hands
 * presses, moves and releases to BeginStroke, ContinueStroke and EndStroke; the first two find a
 * cell with CellAt and give it to ApplyAt, which runs the selected tool. No separate model of the
 * cells is kept: StateOf reads a cell back from its block's active flag and renderer color, and
 * PaintCell and EraseCell change just these. The snapshot that BeginStroke takes lives until
 * EndStroke and is what CancelStroke puts back.
 */
#include "Game/StagePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Game/BlockContainerEdit.h"
#include "UI/ColorPaletteManager.h"
#include "Utils/Preview.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Quaternion.h"
#include "engine/Slider.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

// StateOf reads and PaintCell writes through this same lookup, so the color compared is the color
// that was set.
Engine::MeshRenderer* ColorRenderer(const Engine::Node& block) {
    return block.GetComponentInChildren<Engine::MeshRenderer>(true);
}

// An unset handle, a node waiting for destruction and a hidden block all count as an empty cell.
// The node's own flag is asked, so hiding a parent does not make the cells read as empty.
bool Shown(const Engine::Node* block) { return block && !block->IsDestroyPending() && block->IsActiveSelf(); }

}  // namespace

const char* StagePainter::ToolName(Tool tool) {
    switch (tool) {
        case Tool::Brush:
            return "brush";
        case Tool::Eraser:
            return "eraser";
        case Tool::Eyedropper:
            return "eyedropper";
        case Tool::Fill:
            return "fill";
        case Tool::Replace:
            return "replace";
    }
    return "brush";
}

void StagePainter::Start() {
    // The listeners hold a handle, not `this`: a click that comes after the painter is gone finds
    // null and does nothing.
    const Engine::Handle<StagePainter> self(this);
    // Button i stands for TOOLS[i]; the double bound allows a strip with fewer or more buttons
    // than tools.
    for (std::size_t i = 0; i < toolButtons.size() && i < std::size(TOOLS); ++i)
        if (Engine::Button* button = toolButtons[i].Get()) {
            const Tool t = TOOLS[i];
            button->onClick.AddListener([self, t] {
                if (StagePainter* painter = self.Get()) painter->SelectTool(t);
            });
        }
    MarkTool();
}

void StagePainter::SelectTool(Tool selected) {
    tool = selected;
    MarkTool();
}

void StagePainter::MarkTool() {
    // Every button's face is written again, so the earlier tool loses its mark without having to
    // be remembered.
    for (std::size_t i = 0; i < toolButtons.size() && i < std::size(TOOLS); ++i)
        if (Engine::Button* button = toolButtons[i].Get())
            if (auto* face = button->GetNode()->GetComponent<Engine::Image>())
                face->color = TOOLS[i] == tool ? markedFace : unmarkedFace;
}

bool StagePainter::Paused() const {
    // A panel that is active itself but sits under a hidden parent does not pause. Update asks
    // this at a press only, so a panel that opens later does not stop a stroke under way.
    for (const Engine::Handle<Engine::Node>& panel : pausingPanels)
        if (const Engine::Node* node = panel.Get(); node && node->IsActiveInHierarchy()) return true;
    return false;
}

void StagePainter::Update() {
    Engine::World* world = GetWorld();
    if (!world) return;
    const Engine::UiModule& ui = world->GetModule<Engine::UiModule>();
    // Handling the events in order lets a press and a release that fall into the same frame still
    // make a complete stroke.
    for (const Engine::PointerEvent& e : world->PointerEventsThisFrame()) {
        switch (e.kind) {
            case Engine::PointerEvent::Kind::Down:
                // A press the UI takes (a button, a slider, a panel over the stage) paints nothing.
                if (!Paused() && !ui.IsPointerOverUi(e.position)) BeginStroke(e.position);
                break;
            case Engine::PointerEvent::Kind::Move:
                // The UI is not asked here: a stroke that began on the stage goes on while the
                // pointer crosses a button.
                if (stroking) ContinueStroke(e.position);
                break;
            case Engine::PointerEvent::Kind::Up:
                if (stroking) {
                    // The release may lie beyond the last move, so the stretch up to it is painted
                    // before the stroke closes.
                    ContinueStroke(e.position);
                    EndStroke();
                }
                break;
        }
    }
}

// ---- the grid ----------------------------------------------------------------------------------

int StagePainter::Rows() const {
    const BlockContainerEdit* grid = blocks.Get();
    // The sliders hold the grid's size. Without a grid or slider the size is 0, which CellAt,
    // BlockAt and the two fills take as a grid with no cells.
    return grid && grid->rowsSlider ? Engine::Mathf::RoundToInt(grid->rowsSlider->GetValue()) : 0;
}

int StagePainter::Cols() const {
    const BlockContainerEdit* grid = blocks.Get();
    return grid && grid->colsSlider ? Engine::Mathf::RoundToInt(grid->colsSlider->GetValue()) : 0;
}

bool StagePainter::CellAt(Engine::Vector2 screenPixel, int& row, int& col) const {
    const BlockContainerEdit* grid = blocks.Get();
    const Engine::Camera* cam = camera ? camera.Get() : Engine::Camera::Main();
    const int rows = Rows(), cols = Cols();
    if (!grid || !cam || rows <= 0 || cols <= 0) return false;
    const Engine::Ray ray = cam->ScreenPointToRay(screenPixel);
    const Engine::Node* container = grid->GetNode();
    // In the grid's own space the blocks' tops are the plane y = blockTop.
    const Engine::Vector3 origin = container->InverseTransformPoint(ray.origin);
    // Transforming two points and subtracting applies the container's rotation and scale to the
    // direction but cancels its translation.
    const Engine::Vector3 direction = container->InverseTransformPoint(ray.origin + ray.direction) - origin;
    // A ray parallel to the plane of the tops never meets it, and the division below would give
    // infinity or NaN.
    if (std::fabs(direction.y) < 1e-6f) return false;
    const float t = (blockTop - origin.y) / direction.y;
    // Rejects a plane behind the ray's start; written as a negation so that NaN fails too.
    if (!(t > 0.0f)) return false;
    const Engine::Vector3 p = origin + direction * t;
    const float s = grid->blockSpacing;
    if (!(s > 0.0f)) return false;
    // Cell edges: the grid is centred on the container's origin.
    const float c = std::floor(p.x / s + static_cast<float>(cols) * 0.5f);
    const float r = std::floor(p.z / s + static_cast<float>(rows) * 0.5f);
    // Checked while still float, because casting NaN or a value too large for int is undefined.
    // With 10 columns at spacing 0.5, x = -2.3 gives floor(-4.6 + 5) = 0, the first column, while
    // x = 2.6 gives floor(5.2 + 5) = 10 and is refused.
    if (!(c >= 0.0f && c < static_cast<float>(cols) && r >= 0.0f && r < static_cast<float>(rows)))
        return false;
    row = static_cast<int>(r);
    col = static_cast<int>(c);
    return true;
}

Engine::Vector3 StagePainter::CellTop(int row, int col) const {
    const BlockContainerEdit* grid = blocks.Get();
    if (!grid) return {};
    // The reverse of CellAt: with 10 columns at spacing 0.5, column 0 gives x = 0.25 - 2.5 =
    // -2.25, which CellAt maps back to floor(-4.5 + 5) = 0. The cell is not range-checked; one
    // outside the grid gives a point beyond its edge.
    const float s = grid->blockSpacing;
    const float x = s * (static_cast<float>(col) + 0.5f) - s * static_cast<float>(Cols()) * 0.5f;
    const float z = s * (static_cast<float>(row) + 0.5f) - s * static_cast<float>(Rows()) * 0.5f;
    return grid->GetNode()->TransformPoint({x, blockTop, z});
}

Engine::Node* StagePainter::BlockAt(int row, int col) {
    BlockContainerEdit* grid = blocks.Get();
    const int rows = Rows(), cols = Cols();
    // Both axes are checked before the index is formed, since a column equal to `cols` would
    // otherwise land on the first cell of the next row.
    if (!grid || row < 0 || col < 0 || row >= rows || col >= cols) return nullptr;
    // The list is row by row: with 10 columns, row 2, column 3 is entry 23.
    const std::size_t k =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
    // The sliders can ask for more cells than the list holds; such cells have no block and get
    // none.
    if (k >= grid->spawnedBlocks.size()) return nullptr;
    if (Engine::Node* block = grid->spawnedBlocks[k].Get(); block && !block->IsDestroyPending()) return block;

    // The cell's block was destroyed (its color removed): a fresh one takes its place in the list
    // and among the container's children, so grid order and child order stay the same.
    Engine::World* world = GetWorld();
    const Engine::Node* model = grid->blockTemplate.Get();
    if (!world || !model) return nullptr;
    Engine::Node* container = grid->GetNode();
    Engine::Node* clone = world->Instantiate(*model, container);
    if (!clone) return nullptr;
    DisableBehaviours(*clone);
    // Looks for the first later entry whose node is still a child of the container; the clone
    // takes its index and so stands just before it. If entry 5 is gone too, the clone for entry 4
    // goes before entry 6. When nothing follows, the clone stays where Instantiate put it.
    int sibling = -1;
    for (std::size_t j = k + 1; j < grid->spawnedBlocks.size() && sibling < 0; ++j)
        if (const Engine::Node* next = grid->spawnedBlocks[j].Get(); next && next->GetParent() == container)
            sibling = next->GetSiblingIndex();
    if (sibling >= 0) clone->SetSiblingIndex(sibling);
    const float s = grid->blockSpacing;
    // The middle of the cell, the same x and z as in CellTop, but at height 0 in the container's
    // space.
    clone->SetLocalPositionAndRotation(
        {s * 0.5f - s * static_cast<float>(cols) * 0.5f + s * static_cast<float>(col), 0.0f,
         s * 0.5f - s * static_cast<float>(rows) * 0.5f + s * static_cast<float>(row)},
        Engine::Quaternion::Identity());
    // Handed back hidden, so the cell still counts as empty until PaintCell has given it a color.
    clone->SetActive(false);
    grid->spawnedBlocks[k] = clone;
    return clone;
}

StagePainter::CellState StagePainter::StateOf(int row, int col) const {
    // Unlike BlockAt this never clones a block, so whole-grid scans can call it freely.
    const BlockContainerEdit* grid = blocks.Get();
    const int cols = Cols();
    const std::size_t k =
        static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(col);
    if (!grid || k >= grid->spawnedBlocks.size()) return {};
    const Engine::Node* block = grid->spawnedBlocks[k].Get();
    if (!Shown(block)) return {};
    const Engine::MeshRenderer* renderer = ColorRenderer(*block);
    // A shown block without a renderer reads as white.
    return {true, renderer ? renderer->GetColor() : Engine::Color::White()};
}

// ---- the tools -----------------------------------------------------------------------------------

bool StagePainter::PaintCell(int row, int col, Engine::Color color) {
    const CellState state = StateOf(row, col);
    // A cell that already has the color reports false, so the fill and replace counts include
    // changed cells only. It also returns before BlockAt could clone anything.
    if (state.shown && state.color == color) return false;
    Engine::Node* block = BlockAt(row, col);
    Engine::MeshRenderer* renderer = block ? ColorRenderer(*block) : nullptr;
    if (!renderer) return false;
    // The color goes on before the block is shown, because a hidden block still carries the color
    // it had when it was erased.
    renderer->SetColor(color);
    block->SetActive(true);
    return true;
}

bool StagePainter::EraseCell(int row, int col) {
    // Asked first so that BlockAt does not clone a block merely to hide it.
    if (!StateOf(row, col).shown) return false;
    Engine::Node* block = BlockAt(row, col);
    if (!block) return false;
    // Hidden, not destroyed: the list entry and child order stay, and PaintCell can show the block
    // again.
    block->SetActive(false);
    return true;
}

bool StagePainter::PickCell(int row, int col) {
    const CellState state = StateOf(row, col);
    ColorPaletteManager* colors = palette.Get();
    // An empty cell has no color to give; the false result makes ApplyAt keep the eyedropper
    // selected.
    if (!state.shown || !colors) return false;
    colors->SelectColor(state.color);
    return true;
}

int StagePainter::FillFrom(int row, int col, Engine::Color color) {
    const int rows = Rows(), cols = Cols();
    if (row < 0 || col < 0 || row >= rows || col >= cols) return 0;
    // A copy taken before painting, since the pressed cell is the first to change and later cells
    // are still compared with its old look.
    const CellState seed = StateOf(row, col);
    if (seed.shown && seed.color == color) return 0;
    // Two empty cells match whatever color they carry; shown cells must have equal colors.
    auto same = [&](int r, int c) {
        const CellState s = StateOf(r, c);
        return s.shown == seed.shown && (!s.shown || s.color == seed.color);
    };
    // Four-connected flood over the cells that look like the pressed one (an empty cell fills the
    // empty region round it).
    std::vector<char> seen(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0);
    std::vector<std::pair<int, int>> todo{{row, col}};
    // Cells are marked when listed, not when painted, so none is listed twice. In a 2 x 2 grid of
    // one color, pressing (0,0) lists (1,0) and (0,1); both touch (1,1), but only the one taken
    // first lists it, and the result is 4.
    seen[static_cast<std::size_t>(row * cols + col)] = 1;
    int painted = 0;
    while (!todo.empty()) {
        const auto [r, c] = todo.back();
        todo.pop_back();
        if (PaintCell(r, c, color)) ++painted;
        const std::pair<int, int> next[] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& [nr, nc] : next) {
            // Must come before the index is formed: column -1 would otherwise mean the last cell
            // of the row before.
            if (nr < 0 || nc < 0 || nr >= rows || nc >= cols) continue;
            char& mark = seen[static_cast<std::size_t>(nr * cols + nc)];
            if (mark || !same(nr, nc)) continue;
            mark = 1;
            todo.emplace_back(nr, nc);
        }
    }
    return painted;
}

int StagePainter::ReplaceFrom(int row, int col, Engine::Color color) {
    const int rows = Rows(), cols = Cols();
    if (row < 0 || col < 0 || row >= rows || col >= cols) return 0;
    const CellState seed = StateOf(row, col);
    if (seed.shown && seed.color == color) return 0;
    // Matches are gathered from the whole grid, connected or not, before the first is painted.
    // Pressing an empty cell therefore fills every empty cell.
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const CellState s = StateOf(r, c);
            if (s.shown == seed.shown && (!s.shown || s.color == seed.color)) cells.emplace_back(r, c);
        }
    int painted = 0;
    for (const auto& [r, c] : cells)
        if (PaintCell(r, c, color)) ++painted;
    return painted;
}

// ---- strokes -------------------------------------------------------------------------------------

void StagePainter::ApplyAt(int row, int col) {
    ColorPaletteManager* colors = palette.Get();
    // The brush paints with the selected color; without one, the first color of the row is taken.
    auto brushColor = [&](Engine::Color& out) {
        // Without a palette the brush, fill and replace do nothing; the eraser does not need one.
        if (!colors) return false;
        if (!colors->hasSelectedColor) {
            if (colors->uniqueColors.empty()) return false;
            colors->SelectColor(colors->uniqueColors.front());
        }
        out = colors->selectedColor;
        return true;
    };
    Engine::Color color;
    switch (tool) {
        case Tool::Brush:
            if (brushColor(color)) PaintCell(row, col, color);
            break;
        case Tool::Eraser:
            EraseCell(row, col);
            break;
        case Tool::Eyedropper:
            // Having picked, the brush is back in hand.
            if (PickCell(row, col)) SelectTool(Tool::Brush);
            break;
        case Tool::Fill:
            if (brushColor(color)) FillFrom(row, col, color);
            break;
        case Tool::Replace:
            if (brushColor(color)) ReplaceFrom(row, col, color);
            break;
    }
}

void StagePainter::BeginStroke(Engine::Vector2 screenPixel) {
    int row = 0, col = 0;
    // A press beside the grid starts no stroke, so Update ignores the moves and the release that
    // follow it.
    if (!CellAt(screenPixel, row, col)) return;
    const int rows = Rows(), cols = Cols();
    // The whole grid is recorded, because fill and replace can change cells far from the press.
    // This has to happen before ApplyAt makes the first change.
    before.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), CellState{});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) before[static_cast<std::size_t>(r * cols + c)] = StateOf(r, c);
    stroking = true;
    lastRow = row;
    lastCol = col;
    ApplyAt(row, col);
}

void StagePainter::ContinueStroke(Engine::Vector2 screenPixel) {
    if (!stroking) return;
    // Only the brush and the eraser follow the pointer; the other tools act once, at the press.
    if (tool != Tool::Brush && tool != Tool::Eraser) return;
    int row = 0, col = 0;
    // While the pointer is off the grid the last cell is kept, so coming back in draws a line from
    // there to the new cell.
    if (!CellAt(screenPixel, row, col)) return;
    if (row == lastRow && col == lastCol) return;
    // Every cell on the way, even when the pointer jumped several cells since the last event.
    const int steps = std::max(std::abs(row - lastRow), std::abs(col - lastCol));
    // Starts at 1 because the last cell has had its turn. From (2,3) to (4,8) takes max(2, 5) = 5
    // steps: the columns run 4 to 8 and the rows 2.4, 2.8, 3.2, 3.6 and 4 round to 2, 3, 3, 4, 4.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const int r = static_cast<int>(
            std::lround(static_cast<float>(lastRow) + t * static_cast<float>(row - lastRow)));
        const int c = static_cast<int>(
            std::lround(static_cast<float>(lastCol) + t * static_cast<float>(col - lastCol)));
        ApplyAt(r, c);
    }
    lastRow = row;
    lastCol = col;
}

void StagePainter::EndStroke() {
    // The edits stay; with the snapshot dropped, the stroke can no longer be taken back by
    // CancelStroke.
    stroking = false;
    before.clear();
}

void StagePainter::CancelStroke() {
    if (!stroking) return;
    const int rows = Rows(), cols = Cols();
    // If the number of cells has changed since the press, the snapshot's indexes no longer fit;
    // nothing is restored and the stroke just ends.
    if (before.size() == static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // PaintCell and EraseCell skip cells that already look as recorded, so only those
                // the stroke changed are touched.
                const CellState& was = before[static_cast<std::size_t>(r * cols + c)];
                if (was.shown)
                    PaintCell(r, c, was.color);
                else
                    EraseCell(r, c);
            }
    }
    EndStroke();
}

}  // namespace Quorvel
