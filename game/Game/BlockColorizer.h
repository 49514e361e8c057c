#pragma once
// Paints the editor's block grid after a source image: one bilinear sample per block, the opaque
// samples reduced to at most maxColors colors by k-means from a seeded random start, every block
// given the palette color nearest to its sample. Cells over transparent parts of the image, or
// outside it, get a dark translucent color. Sits on the block container beside BlockContainerEdit.

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Engine {
class Texture2D;
}

namespace Quorvel {

class BlockContainerEdit;

class BlockColorizer : public Engine::Behaviour {
public:
    /// Samples with alpha below this are transparent and stored as (0, 0, 0, 0).
    static constexpr float TRANSPARENT_ALPHA = 0.1f;
    /// The color of a block over a transparent or uncovered cell.
    static constexpr Engine::Color EMPTY_COLOR{0.1f, 0.1f, 0.1f, 0.2f};
    /// Sampling coordinates beyond -OVERLAY_MARGIN .. 1 + OVERLAY_MARGIN lie outside the image.
    static constexpr float OVERLAY_MARGIN = 0.001f;
    static constexpr int MAX_ROUNDS = 20;            ///< k-means rounds at most
    static constexpr float MOVE_THRESHOLD = 0.001f;  ///< a centroid moves only beyond this distance
    static constexpr int MIN_COLORS = 1;
    static constexpr int MAX_COLORS = 32;

    std::shared_ptr<const Engine::Texture2D> sourceImage;  ///< the image to paint after
    int maxColors = 5;                                     ///< the palette size, 1 to 32
    bool canColorize = false;                              ///< master switch; while false nothing is painted
    bool pickNewColors = false;                            ///< request: new random start on the next frame
    Engine::Vector2 overlayOffset{0.0f, 0.0f};  ///< shift of the sampled window, image widths / heights
    Engine::Vector2 overlayScale{1.0f, 1.0f};   ///< size of the sampled window relative to the grid
    Engine::Handle<BlockContainerEdit> containerEdit;      ///< the grid on the same node, found at start
    Engine::Vector2 lastOffset{0.0f, 0.0f};                ///< overlayOffset at the last application
    Engine::Vector2 lastScale{0.0f, 0.0f};                 ///< overlayScale at the last application
    int lastMaxColors = 0;                                 ///< maxColors at the last application
    std::shared_ptr<const Engine::Texture2D> lastTexture;  ///< sourceImage at the last application
    int colorSeed = 0;                                     ///< seed of the clustering's random start
    /// Cells over transparent parts of the picture (or beyond it) are left empty, their blocks
    /// hidden, instead of painted EMPTY_COLOR; on by default for a cut-out picture.
    bool transparentIsEmpty = false;
    bool lastTransparentIsEmpty = false;  ///< transparentIsEmpty at the last application
    /// The blocks the picture's transparent parts hid; they come back when the switch goes off.
    std::vector<Engine::Handle<Engine::Node>> hiddenByPicture;

    /// Finds the grid, records the current settings and draws the first seed.
    void Start() override;
    /// Change detection: a requested new seed, then changed settings, repaint.
    void Update() override;
    /// Paints the grid now.
    void ApplyColors();
    /// Where grid cell `index` (row index / cols, column index % cols) of a rows x cols grid samples
    /// an image of aspect width / height: the cell centre with the picture fitted into the grid
    /// (proportions kept, centred), then overlayOffset and overlayScale, not yet clamped. rows and
    /// cols are at least 1.
    Engine::Vector2 SamplePoint(int index, int rows, int cols, float imageAspect) const;
    /// The sample of grid cell `index`: the bilinear sample at SamplePoint, or (0, 0, 0, 0) beyond
    /// the picture or where it is transparent.
    Engine::Color SampleAt(int index, int rows, int cols, float imageAspect) const;
    /// Whether a picture is a cut-out: some pixels count as transparent (alpha below
    /// TRANSPARENT_ALPHA) and some do not.
    static bool IsCutOut(const Engine::Texture2D& picture);
    /// The palette: at most k colors from the opaque samples (k-means, seeded by colorSeed).
    std::vector<Engine::Color> QuantizeColors(const std::vector<Engine::Color>& pixels, int k);
    /// The palette entry nearest to target (the target itself when the palette is empty).
    static Engine::Color FindNearestColor(Engine::Color target, const std::vector<Engine::Color>& palette);
    /// Squared distance over r, g and b.
    static float ColorDistance(Engine::Color a, Engine::Color b);
};

}  // namespace Quorvel
