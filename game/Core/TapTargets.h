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

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Camera.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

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

    /// Compute's rectangles kept between taps: worked out again only when the camera (its pose,
    /// settings or screen), the deck or holding container, a holding cube or the deck's size and
    /// spacings changed; which columns are empty is read afresh every time.
    class Cache {
    public:
        /// Equal to Compute(gm, camera); valid until the next call.
        const Layout& Get(const GameManager& gm, const Engine::Camera& camera);

    private:
        struct Cube {
            std::uint64_t id = 0;
            std::uint64_t stamp = 0;
            bool active = false;
        };
        // Everything Compute reads apart from the columns' emptiness.
        struct Key {
            Engine::Camera::ScreenProjection view;
            std::uint64_t deck = 0, deckStamp = 0, holding = 0, holdingStamp = 0;
            std::size_t columns = 0;
            float deckColSpacing = 0.0f, deckRowSpacing = 0.0f, holdingSpacing = 0.0f;
            std::vector<Cube> cubes;  // up to and with the first one Compute stops at
        };
        static void Read(const GameManager& gm, const Engine::Camera& camera, Key& key);
        static bool Same(const Key& a, const Key& b);

        bool valid = false;
        Key key, probe;
        Layout full;    // every column's rectangle, empty ones too
        Layout layout;  // what Get hands out
    };

private:
    static Layout ComputeAll(const GameManager& gm, const Engine::Camera& camera);
};

}  // namespace Quorvel
