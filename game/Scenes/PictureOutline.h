#pragma once
// The colorizer's picture as an outline on the stage while the author moves or zooms it: four thin
// bars round the part of the grid the picture covers (offset, zoom and the fit into the grid
// included), shown while the overlay changes and for a moment after, so that the picture's place
// shows even where it falls between or beyond the blocks. The bars stand in the block grid's space
// but are no children of it (the grid's children are its blocks).

#include <array>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Quorvel {

class BlockColorizer;
class BlockContainerEdit;

class PictureOutline : public Engine::Behaviour {
public:
    /// Seconds the outline stays after the overlay last changed.
    static constexpr float LINGER_SECONDS = 1.5f;
    /// Bar thickness, in the grid's local units.
    static constexpr float BAR_WIDTH = 0.08f;

    Engine::Handle<BlockColorizer> colorizer;
    Engine::Handle<BlockContainerEdit> blocks;
    float height = 0.32f;  ///< above the blocks' tops, in the grid's local units

    /// Builds the four bars, hidden.
    void Start() override;
    /// Follows the grid's place and the overlay; shows while it changes.
    void LateUpdate() override;
    /// Whether the outline shows now.
    bool IsShowing() const;
    /// The picture's corners on the grid, in its local x and z: (left, near) and (right, far), for a
    /// grid of rows x cols cells spaced `spacing`; false when the picture has no extent.
    static bool PictureRect(const BlockColorizer& colorizer, int rows, int cols, float spacing,
                            Engine::Vector2& low, Engine::Vector2& high);

private:
    std::array<Engine::Handle<Engine::Node>, 4> bars;
    Engine::Vector2 lastOffset, lastScale;
    bool seen = false;
    bool changedThisPress = false;
    double lastChange = -1e9;
};

}  // namespace Quorvel
