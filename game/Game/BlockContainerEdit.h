#pragma once
// The editor stage's block grid: rows, columns and block size from three sliders. Every change of
// a slider re-lays the grid at once, reusing the blocks already on the stage (they keep their
// colors), cloning missing ones at the end and destroying surplus ones from the end, and then asks
// the colorizer on the same node to repaint.
//
// Grid order: spawnedBlocks[k] stands in row k / cols and column k % cols. Columns run along the
// container's local +x, rows along its local +z, every block at local height 0, the grid centred on
// the container's origin.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Slider;
class Text;
}  // namespace Engine

namespace Quorvel {

class BlockColorizer;

class BlockContainerEdit : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Slider> rowsSlider;  ///< number of rows (required)
    Engine::Handle<Engine::Slider> colsSlider;  ///< number of columns (required)
    Engine::Handle<Engine::Slider>
        sizeSlider;  ///< block size, applied as the container's x and z scale (required)
    Engine::Handle<Engine::Text> rowsText;       ///< shows the row count (optional)
    Engine::Handle<Engine::Text> colsText;       ///< shows the column count (optional)
    Engine::Handle<Engine::Text> sizeText;       ///< shows the size, "F2" (optional)
    Engine::Handle<Engine::Node> blockTemplate;  ///< the block cloned for each cell (required)
    float blockSpacing = 0.6f;                   ///< distance between neighbouring cell centres, local units
    int rowsMin = 1;                             ///< lower bound of the rows slider
    int rowsMax = 10;                            ///< upper bound of the rows slider
    int colsMin = 1;                             ///< lower bound of the columns slider
    int colsMax = 10;                            ///< upper bound of the columns slider
    float sizeMin = 0.5f;                        ///< lower bound of the size slider
    float sizeMax = 2.0f;                        ///< upper bound of the size slider
    std::vector<Engine::Handle<Engine::Node>> spawnedBlocks;  ///< the blocks, in grid order
    Engine::Handle<BlockColorizer> colorizer;  ///< the colorizer on the same node, found at start

    /// Clears the stage, finds the colorizer, sets up the three sliders and lays the grid out.
    void Start() override;
    /// Value-changed handler of all three sliders: ignores the value and re-lays the grid.
    void OnSliderChanged(float value);
    /// Rebuilds and places the grid from the sliders, then asks the colorizer to repaint.
    void UpdateLayout();
};

}  // namespace Quorvel
