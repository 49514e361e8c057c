/*
 * Turns a picture into block colors in stages: sample the cells, reduce the opaque samples to a
 * palette, then color or hide the blocks. Start stores the current settings, and Update compares
 * against them each frame so that ApplyColors runs only after a change or a request for new
 * colors. ApplyColors drives the rest: SampleAt reads the picture where SamplePoint puts a cell,
 * QuantizeColors builds the palette from colorSeed, and FindNearestColor picks from it. The list
 * hiddenByPicture carries over from one painting to the next, so blocks the picture hid can be
 * found and shown again.
 */
#include "Game/BlockColorizer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "Game/BlockContainerEdit.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Slider.h"
#include "engine/Texture.h"

namespace Quorvel {

namespace {

// Settings closer than this (squared) to the last applied ones count as unchanged.
constexpr float SETTINGS_EPSILON_SQR = 9.99999944e-11f;
constexpr int SEED_RANGE = 10000;

// Left squared to compare directly with SETTINGS_EPSILON_SQR, about 1e-10, which is a distance of
// 0.00001. Moving overlayOffset.x by 0.001 gives 1e-6 and counts as a change.
float SqrDistance(Engine::Vector2 a, Engine::Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// With the settings recorded here, the first Update sees no difference, so starting up paints
// nothing by itself.
void BlockColorizer::Start() {
    containerEdit = GetComponent<BlockContainerEdit>();
    lastTexture = sourceImage;
    lastOffset = overlayOffset;
    lastScale = overlayScale;
    lastMaxColors = maxColors;
    lastTransparentIsEmpty = transparentIsEmpty;
    colorSeed = Engine::Random::Range(0, SEED_RANGE);
}

void BlockColorizer::Update() {
    if (pickNewColors) {
        // Cleared before painting, so one request gives one new seed even when ApplyColors returns
        // early.
        pickNewColors = false;
        colorSeed = Engine::Random::Range(0, SEED_RANGE);
        ApplyColors();
    }
    // The picture is compared by pointer: another texture triggers a repaint, new pixels inside
    // the same texture do not.
    const bool unchanged = SqrDistance(overlayOffset, lastOffset) < SETTINGS_EPSILON_SQR &&
                           SqrDistance(overlayScale, lastScale) < SETTINGS_EPSILON_SQR &&
                           maxColors == lastMaxColors && sourceImage == lastTexture &&
                           transparentIsEmpty == lastTransparentIsEmpty;
    if (unchanged) return;
    // The settings are recorded below even if ApplyColors returned early. A missing picture is
    // therefore logged once per change, not every frame, and switching canColorize on later needs
    // its own repaint request.
    ApplyColors();
    lastTexture = sourceImage;
    lastOffset = overlayOffset;
    lastScale = overlayScale;
    lastMaxColors = maxColors;
    lastTransparentIsEmpty = transparentIsEmpty;
}

// Stops at the first pixel that completes the pair. A picture that is wholly opaque, wholly
// transparent or without pixels gives false.
bool BlockColorizer::IsCutOut(const Engine::Texture2D& picture) {
    bool transparent = false, opaque = false;
    for (const Engine::Color& pixel : picture.GetPixelData()) {
        (pixel.a < TRANSPARENT_ALPHA ? transparent : opaque) = true;
        if (transparent && opaque) return true;
    }
    return false;
}

// Samples every cell before touching a block, because the palette depends on all samples together.
// Each early return leaves colors, visibility and hiddenByPicture as they were.
void BlockColorizer::ApplyColors() {
    BlockContainerEdit* grid = containerEdit.Get();
    if (!grid || !canColorize || grid->spawnedBlocks.empty()) return;
    if (!sourceImage) {
        Engine::Log::Warning("BlockColorizer: No Source Image assigned!");
        return;
    }
    if (!sourceImage->IsReadable()) {
        Engine::Log::Error("BlockColorizer: Texture '" + sourceImage->GetName() +
                           "' is not readable. Please enable 'Read/Write' in its Import Settings.");
        return;
    }
    if (!grid->rowsSlider || !grid->colsSlider) return;
    const int rows = Engine::Mathf::RoundToInt(grid->rowsSlider->GetValue());
    const int cols = Engine::Mathf::RoundToInt(grid->colsSlider->GetValue());
    if (rows <= 0 || cols <= 0) return;

    // Every block samples its own cell (index k is row k / cols, column k % cols), whatever stands
    // empty before it: a gap left by an eraser, a removed color or an opened level must not shift
    // the picture under the blocks after it.
    struct Cell {
        Engine::Node* block;
        Engine::MeshRenderer* renderer;
        Engine::Color sample;
    };
    // Blocks beyond rows * cols are left alone, and a list shorter than the grid ends the loop
    // early. The casts come before the product so that it is not computed in int.
    const std::size_t cellCount =
        std::min(grid->spawnedBlocks.size(), static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    const float imageAspect =
        static_cast<float>(sourceImage->GetWidth()) / static_cast<float>(sourceImage->GetHeight());
    std::vector<Cell> cells;
    cells.reserve(cellCount);
    for (std::size_t k = 0; k < cellCount; ++k) {
        Engine::Node* block = grid->spawnedBlocks[k].Get();
        if (!block || block->IsDestroyPending()) continue;
        // While transparent parts count as empty, the picture decides which cells hold a block, so
        // hidden blocks take part too; otherwise only the blocks on show are painted.
        const bool hiddenHere = std::find(hiddenByPicture.begin(), hiddenByPicture.end(),
                                          Engine::Handle<Engine::Node>(block)) != hiddenByPicture.end();
        // A block hidden by an earlier painting is inactive, so without hiddenHere it would be
        // skipped once transparentIsEmpty is off and never be shown again.
        if (!transparentIsEmpty && !block->IsActiveInHierarchy() && !hiddenHere) continue;
        Engine::MeshRenderer* renderer = block->GetComponentInChildren<Engine::MeshRenderer>(true);
        if (!renderer) continue;
        cells.push_back({block, renderer, SampleAt(static_cast<int>(k), rows, cols, imageAspect)});
    }
    if (cells.empty()) return;

    // Transparent samples stay out, since their black would otherwise pull palette colors towards
    // it.
    std::vector<Engine::Color> pixels;
    pixels.reserve(cells.size());
    for (const Cell& cell : cells)
        if (cell.sample.a > TRANSPARENT_ALPHA) pixels.push_back(cell.sample);
    const std::vector<Engine::Color> palette = QuantizeColors(pixels, maxColors);

    // Cleared only now because the sampling loop above still reads the previous list.
    hiddenByPicture.clear();
    for (const Cell& cell : cells) {
        const bool transparent = cell.sample.a <= TRANSPARENT_ALPHA;
        // With transparentIsEmpty off this is true for every cell, which brings hidden blocks
        // back.
        cell.block->SetActive(!(transparentIsEmpty && transparent));
        if (transparentIsEmpty && transparent) hiddenByPicture.emplace_back(cell.block);
        if (transparent) {
            if (!transparentIsEmpty) cell.renderer->SetColor(EMPTY_COLOR);
            continue;
        }
        cell.renderer->SetColor(FindNearestColor(cell.sample, palette));
    }
}

Engine::Color BlockColorizer::SampleAt(int index, int rows, int cols, float imageAspect) const {
    const Engine::Vector2 uv = SamplePoint(index, rows, cols, imageAspect);
    // Tested before clamping, or cells beyond the picture would repeat its edge pixels. The margin
    // absorbs rounding: u = 1.0005 is clamped to 1 and sampled, u = 1.002 is outside.
    const bool outside = uv.x < -OVERLAY_MARGIN || uv.y > 1.0f + OVERLAY_MARGIN ||
                         uv.x > 1.0f + OVERLAY_MARGIN || uv.y < -OVERLAY_MARGIN;
    if (outside) return Engine::Color::Clear();
    const Engine::Color sample =
        sourceImage->GetPixelBilinear(Engine::Mathf::Clamp01(uv.x), Engine::Mathf::Clamp01(uv.y));
    return sample.a < TRANSPARENT_ALPHA ? Engine::Color::Clear() : sample;
}

// Example: a square picture on 2 rows and 4 columns has gridAspect 2 and imageAspect 1. Cell 0
// starts at u = 0.125 and spreads to -0.25, outside the picture; cell 1 goes from 0.375 to 0.25,
// inside. The picture so covers the two middle columns.
Engine::Vector2 BlockColorizer::SamplePoint(int index, int rows, int cols, float imageAspect) const {
    const int r = index / cols;
    const int c = index % cols;
    const float gridAspect = static_cast<float>(cols) / static_cast<float>(rows);
    float u = (static_cast<float>(c) + 0.5f) / static_cast<float>(cols);
    float v = (static_cast<float>(r) + 0.5f) / static_cast<float>(rows);
    // The picture keeps its proportions and sits in the middle of the grid: along the axis on which
    // the grid is relatively longer, the grid reaches beyond the picture on both sides, so the
    // coordinate along that axis spreads by the ratio of the two aspects.
    if (gridAspect > imageAspect)
        u = (u - 0.5f) * (gridAspect / imageAspect) + 0.5f;
    else
        v = (v - 0.5f) * (imageAspect / gridAspect) + 0.5f;
    // Scaling works around the centre and comes before the shift, so the offset is not scaled: u =
    // 0.25 with scale 2 and offset 0.1 gives 0 and then 0.1.
    u = overlayOffset.x + ((u - 0.5f) * overlayScale.x + 0.5f);
    v = overlayOffset.y + ((v - 0.5f) * overlayScale.y + 0.5f);
    return {u, v};
}

std::vector<Engine::Color> BlockColorizer::QuantizeColors(const std::vector<Engine::Color>& pixels, int k) {
    if (pixels.empty()) return {};
    k = std::clamp(k, MIN_COLORS, MAX_COLORS);
    const std::size_t centroidCount = static_cast<std::size_t>(k);

    // With no more samples than palette places, the exact colors are kept without clustering: red,
    // red, blue with k = 5 gives red and blue.
    if (pixels.size() <= centroidCount) {
        std::vector<Engine::Color> distinct;
        for (const Engine::Color& pixel : pixels)
            if (std::find(distinct.begin(), distinct.end(), pixel) == distinct.end())
                distinct.push_back(pixel);
        return distinct;
    }

    // Restarting from colorSeed makes equal samples and an equal k give an equal palette on each
    // repaint.
    Engine::Random::InitState(static_cast<std::uint32_t>(colorSeed));
    const int count = static_cast<int>(std::min<std::size_t>(pixels.size(), std::numeric_limits<int>::max()));
    std::vector<Engine::Color> centroids;
    centroids.reserve(centroidCount);
    // Draws may repeat a color, so the starting centroids need not be distinct.
    for (std::size_t j = 0; j < centroidCount; ++j)
        centroids.push_back(pixels[static_cast<std::size_t>(Engine::Random::Range(0, count))]);

    // Each cluster is kept as its running sums; adding the members in pixel order gives the same
    // sums as collecting the members first and adding them afterwards.
    std::vector<Engine::Color> sums(centroidCount);
    std::vector<int> members(centroidCount);
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        std::fill(sums.begin(), sums.end(), Engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
        std::fill(members.begin(), members.end(), 0);
        for (const Engine::Color& pixel : pixels) {
            std::size_t best = 0;
            float bestDistance = std::numeric_limits<float>::max();
            for (std::size_t j = 0; j < centroidCount; ++j) {
                const float distance = ColorDistance(pixel, centroids[j]);
                // The strict comparison gives ties to the earlier centroid, so a later duplicate
                // gets no members.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = j;
                }
            }
            Engine::Color& sum = sums[best];
            sum.r += pixel.r;
            sum.g += pixel.g;
            sum.b += pixel.b;
            sum.a += pixel.a;
            ++members[best];
        }

        bool changed = false;
        for (std::size_t j = 0; j < centroidCount; ++j) {
            // An empty cluster keeps its centroid, which avoids dividing by zero and leaves that
            // color in the palette.
            if (members[j] == 0) continue;
            const float n = static_cast<float>(members[j]);
            const Engine::Color mean{sums[j].r / n, sums[j].g / n, sums[j].b / n, sums[j].a / n};
            // ColorDistance is squared: a shift of 0.03 in red gives 0.0009 and the centroid
            // stays, while 0.04 gives 0.0016 and it moves to the mean.
            if (ColorDistance(mean, centroids[j]) > MOVE_THRESHOLD) {
                centroids[j] = mean;
                changed = true;
            }
        }
        // With no centroid moved, another round would form the same clusters.
        if (!changed) break;
    }
    return centroids;
}

Engine::Color BlockColorizer::FindNearestColor(Engine::Color target,
                                               const std::vector<Engine::Color>& palette) {
    if (palette.empty()) return target;
    float bestDistance = std::numeric_limits<float>::max();
    Engine::Color result = Engine::Color::Black();
    for (const Engine::Color& candidate : palette) {
        const float distance = ColorDistance(target, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            result = candidate;
        }
    }
    return result;
}

// The square root is not needed to rank distances. Alpha is ignored here, though QuantizeColors
// does average it into the palette colors.
float BlockColorizer::ColorDistance(Engine::Color a, Engine::Color b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    return (dr * dr + dg * dg) + db * db;
}

}  // namespace Quorvel
