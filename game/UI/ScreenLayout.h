#pragma once
// Lays the screens out for the window's shape. A screen is made of blocks: UI nodes of a fixed
// design size (canvas units) whose children are placed inside them once, at build time. Every
// frame the layout puts each block into a region of its parent (a full-screen panel, or the canvas),
// scaled uniformly to fit it (never above its design size), so nothing runs off the window and
// blocks in regions that do not overlap never overlap; a filling block takes its region's size
// instead (backgrounds, the free rectangle of the scene). A block has one region for tall windows
// (phones held upright) and one for wide ones (square and landscape windows), and may show in one
// kind of window only.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Quorvel {

/// A rectangle of the canvas: anchors as fractions of the canvas (0,0 bottom-left, 1,1 top-right)
/// moved by offsets in canvas units, as a RectTransform's anchors and offsets are.
struct ScreenRegion {
    Engine::Vector2 anchorMin{0.0f, 0.0f};
    Engine::Vector2 anchorMax{1.0f, 1.0f};
    Engine::Vector2 offsetMin{0.0f, 0.0f};  ///< added to the lower-left corner
    Engine::Vector2 offsetMax{0.0f, 0.0f};  ///< added to the upper-right corner
    Engine::Vector2 align{0.5f, 0.5f};      ///< where the block sits in the region (0.5, 0.5: centred)
};

/// Places the blocks of the screens on the canvas it sits on.
class ScreenLayout : public Engine::Behaviour {
public:
    /// In which windows a block shows.
    enum class Show { Always, TallOnly, WideOnly };

    /// One block and where it goes.
    struct Block {
        Engine::Handle<Engine::Node> node;  ///< UI node with a RectTransform; its size is set to designSize
        Engine::Vector2 designSize;         ///< its size at scale 1, canvas units
        ScreenRegion tall;                  ///< its region in a tall window
        ScreenRegion wide;                  ///< its region in a wide window
        Show show = Show::Always;
        bool fill = false;  ///< takes the region's size (at scale 1) instead of its design size
    };

    /// Width / height from which a window counts as wide.
    float wideFrom = 0.75f;
    std::vector<Block> blocks;  ///< placed in this order

    /// Adds a block placed by the same region in every window.
    Block& Add(Engine::Node* node, Engine::Vector2 designSize, const ScreenRegion& region);
    /// Adds a block with a region for tall windows and another for wide ones.
    Block& Add(Engine::Node* node, Engine::Vector2 designSize, const ScreenRegion& tall,
               const ScreenRegion& wide);
    /// Adds a block that fills its region, shown as `show` says.
    Block& AddFill(Engine::Node* node, const ScreenRegion& tall, const ScreenRegion& wide,
                   Show show = Show::Always);

    /// Places the blocks at once.
    void Start() override;
    /// Places the blocks again (the window may have changed).
    void Update() override;

    /// Whether the window is wide now.
    bool IsWide() const;
    /// Places every block for the canvas's current size.
    void Apply();
    /// The scale a block of designSize gets in a region of regionSize: the largest that fits, at most 1.
    static float FitScale(Engine::Vector2 designSize, Engine::Vector2 regionSize);
};

}  // namespace Quorvel
