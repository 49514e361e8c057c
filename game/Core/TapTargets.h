#pragma once
// Where a finger may press for each thing the match lets it tap: the front pig of every deck column
// and every holding slot. A press anywhere inside a column's rectangle means that column's front
// pig, and one inside a slot's rectangle means the pig standing on it, even where the tap ray meets
// the crate, the pig behind or nothing at all; the ray still decides wherever it meets a pig that
// is no front pig's neighbour (the hand picker's any single pig, a pig on the belt). The rectangles
// are window pixels (origin top-left, y down), found from the current camera: each spans its
// column's or slot's whole pitch across and the height of its pig (a front pig's reaching well
// into the pig behind it), the deck's and the holding row's shared edge split halfway, so no two
// of them overlap.

#include <vector>

#include "engine/Rect.h"
#include "engine/Vector.h"

namespace Engine {
class Camera;
}

namespace Quorvel {

class GameManager;
class PigController;

/// The press rectangles of the match's deck columns and holding slots.
class TapTargets {
public:
    /// Entry c: the rectangle of deck column c (empty when the column is); entry i of `slots`:
    /// holding slot i, for every slot with a visible holding cube.
    struct Layout {
        std::vector<Engine::Rect> columns;
        std::vector<Engine::Rect> slots;
    };

    /// The rectangles seen through `camera`, in its window's pixels.
    static Layout Compute(const GameManager& gm, const Engine::Camera& camera);
    /// The pig a press at `point` means by the rectangles alone: the front pig of the column whose
    /// rectangle holds it, or the pig on the slot whose rectangle does; nullptr for none.
    static PigController* PigAt(const GameManager& gm, const Layout& layout, Engine::Vector2 point);
    /// The deck column whose rectangle holds `point`, or -1.
    static int ColumnAt(const Layout& layout, Engine::Vector2 point);
};

}  // namespace Quorvel
