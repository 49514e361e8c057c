#pragma once
// Painting by hand on the editor's stage. A press on the block grid starts a stroke with the
// selected tool: the brush paints every cell the pointer passes over with the palette's selected
// color (an empty cell gets its block back), the eraser empties them (the block is hidden, as the
// painter's empty tool leaves a cell), the eyedropper makes the pressed block's color the selected
// one, the fill paints the connected blocks of the pressed block's color, and the replace paints
// every block of that color. A stroke ends when the pointer lifts: the editor's undo takes it as
// one step. Presses that the UI takes, and presses while the pig setup shows, paint nothing.
//
// Cells are found geometrically (the pointer's ray meets the plane of the blocks' tops), so empty
// cells take the brush as well as full ones.

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Engine {
class Button;
class Camera;
}  // namespace Engine

namespace Quorvel {

class BlockContainerEdit;
class ColorPaletteManager;

class StagePainter : public Engine::Behaviour {
public:
    enum class Tool { Brush, Eraser, Eyedropper, Fill, Replace };
    /// Every tool, in the order of the tool strip.
    static constexpr Tool TOOLS[] = {Tool::Brush, Tool::Eraser, Tool::Eyedropper, Tool::Fill, Tool::Replace};
    /// "brush", "eraser", "eyedropper", "fill", "replace" (the state snapshot's names).
    static const char* ToolName(Tool tool);

    Engine::Handle<BlockContainerEdit> blocks;    ///< the grid painted on (required)
    Engine::Handle<ColorPaletteManager> palette;  ///< holds the selected color (required for painting)
    Engine::Handle<Engine::Camera> camera;        ///< the stage camera; the main camera when unset
    std::vector<Engine::Handle<Engine::Node>> pausingPanels;  ///< while one shows, the stage is not painted
    std::vector<Engine::Handle<Engine::Button>>
        toolButtons;                                    ///< one per TOOLS entry; the selected one is marked
    Engine::Color markedFace{1.0f, 0.82f, 0.3f, 1.0f};  ///< face of the selected tool's button
    Engine::Color unmarkedFace{1.0f, 1.0f, 1.0f, 1.0f};
    float blockTop = 0.28f;  ///< height of the blocks' top faces in the grid's local units
    Tool tool = Tool::Brush;

    /// Marks the selected tool.
    void Start() override;
    /// Turns the frame's pointer presses, moves and releases into strokes, in their order.
    void Update() override;

    /// Selects a tool and marks its button.
    void SelectTool(Tool selected);
    /// The grid cell under a window pixel; false when the pointer's ray meets no cell.
    bool CellAt(Engine::Vector2 screenPixel, int& row, int& col) const;
    /// The world point at the middle of a cell's top face.
    Engine::Vector3 CellTop(int row, int col) const;

    /// A stroke by hand: the press, the pointer's later places, the release.
    void BeginStroke(Engine::Vector2 screenPixel);
    void ContinueStroke(Engine::Vector2 screenPixel);
    void EndStroke();
    /// Takes the stroke under way back (a pinch or pan began with it); nothing when none is.
    void CancelStroke();
    bool IsStroking() const { return stroking; }

    /// The tools on one cell (row 0 at the bottom, as the grid counts), each false when the cell is
    /// outside the grid or there is nothing to do. Fill and replace return the cells they painted.
    bool PaintCell(int row, int col, Engine::Color color);
    bool EraseCell(int row, int col);
    bool PickCell(int row, int col);
    int FillFrom(int row, int col, Engine::Color color);
    int ReplaceFrom(int row, int col, Engine::Color color);

private:
    struct CellState {
        bool shown = false;
        Engine::Color color;
    };
    int Rows() const;
    int Cols() const;
    // The block of cell k, cloned into place when its node is gone; nullptr outside the grid.
    Engine::Node* BlockAt(int row, int col);
    // Whether the cell shows a block, and its color.
    CellState StateOf(int row, int col) const;
    void ApplyAt(int row, int col);
    void MarkTool();
    bool Paused() const;

    bool stroking = false;
    int lastRow = -1, lastCol = -1;
    std::vector<CellState> before;  // the grid at the stroke's start, for CancelStroke
};

}  // namespace Quorvel
