/*
 * Draws the UI's icons from formulas instead of image files. Each picture is a signed distance
 * function, negative inside the shape and positive outside, built from a few primitives; min joins
 * shapes, and max with a negated distance cuts one out of another. Mask turns one shape into a
 * white picture to be tinted, Picture stacks colored layers, and both hand a painting function to
 * the texture to run later. PaintByBlocks does the painting, evaluating large blocks once where no
 * edge is near and single pixels where one is. The public getters keep one texture per picture for
 * the life of the program, while Gradient makes a new one on each call.
 */
#include "Scenes/UiIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "engine/Vector.h"

namespace Quorvel {

namespace {

using Engine::Color;
using Engine::Vector2;

constexpr float PI = 3.14159265358979f;

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vector2 a) { return std::sqrt(Dot(a, a)); }
// Zero counts as positive, so the result is never 0 and can't wipe out a distance it is multiplied
// with.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// ---- signed distances in icon units: the texture spans -1..1 on both axes, y up ---------------

float Circle(Vector2 p, Vector2 c, float r) { return Length(p - c) - r; }

// Measures in a space where the ellipse is a unit circle, then scales back by the smaller radius.
// The sign is exact but the value may fall short of the true distance: with radii 0.84 and 0.76, a
// point 1.68 to the side gives 0.76, not 0.84. It never changes faster than a distance, as
// Classify needs.
float Ellipse(Vector2 p, Vector2 c, float rx, float ry) {
    const Vector2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    return (Length(q) - 1.0f) * std::min(rx, ry);
}

// `half` reaches to the outer edge, rounded corners included, so `radius` should not exceed the
// smaller half. With half 0.27 and radius 0.1, a point 0.37 to the side of the centre gives q.x =
// 0.2, and 0.2 - 0.1 = 0.1 is its distance.
float Box(Vector2 p, Vector2 c, Vector2 half, float radius) {
    const Vector2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // The first term counts outside the inner box, the second inside it; one of them is always 0.
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A thick line with round ends. The two ends must differ, since the squared length of the segment
// is a divisor.
float Capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a;
    const Vector2 ba = b - a;
    // The nearest point of the segment as a share of the way from a to b; the clamp keeps it from
    // running past the ends.
    const float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Length(pa - ba * h) - r;
}

// Takes the nearest of the three edges for the distance and the side of the edges for the sign.
// Callers subtract a small number from the result, which grows the triangle by that much and
// rounds its corners.
float Triangle(Vector2 p, Vector2 p0, Vector2 p1, Vector2 p2) {
    const Vector2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const Vector2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    const Vector2 pq0 = v0 - e0 * std::clamp(Dot(v0, e0) / Dot(e0, e0), 0.0f, 1.0f);
    const Vector2 pq1 = v1 - e1 * std::clamp(Dot(v1, e1) / Dot(e1, e1), 0.0f, 1.0f);
    const Vector2 pq2 = v2 - e2 * std::clamp(Dot(v2, e2) / Dot(e2, e2), 0.0f, 1.0f);
    // The winding of the corners, so that they may be given clockwise or anticlockwise.
    const float s = Sign(e0.x * e2.y - e0.y * e2.x);
    const float d = std::min({Dot(pq0, pq0), Dot(pq1, pq1), Dot(pq2, pq2)});
    // Positive only when the point is on the inner side of all three edges.
    const float inside = std::min(
        {s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x), s * (v2.x * e2.y - v2.y * e2.x)});
    return -std::sqrt(d) * Sign(inside);
}

/// A band of a ring between the angles -halfAngle and +halfAngle around `facing` (radians).
float Arc(Vector2 p, Vector2 c, float radius, float thickness, float facing, float halfAngle) {
    const Vector2 q = p - c;
    // `thickness` is half the band's width: radius 0.6 with thickness 0.12 covers 0.48 to 0.72
    // from the centre.
    const float ring = std::fabs(Length(q) - radius) - thickness;
    const float angle = std::atan2(q.y, q.x) - facing;
    // Brings the difference back to -PI..PI, so `facing` may go past PI. Facing 255 degrees, a
    // point that atan2 puts at -105 differs by -360, which becomes 0: the middle of the arc.
    const float wrapped = std::remainder(angle, 2.0f * PI);
    // The angle past the end times the radius gives a length along the ring, comparable with
    // `ring`.
    const float wedge = (std::fabs(wrapped) - halfAngle) * radius;
    return std::max(ring, wedge);
}

// A five-pointed star with one point up. Its points reach r from the centre, its notches r *
// inner: 0.86 and 0.45 put them at 0.387. The mirrorings fold the plane onto one half of one
// point, so a single edge stands for all ten.
float StarShape(Vector2 p, float r, float inner) {
    const Vector2 k1{0.809016994f, -0.587785252f};
    const Vector2 k2{-k1.x, k1.y};
    p.x = std::fabs(p.x);
    // Mirrors only points on the far side of the fold line; the max leaves the others where they
    // are.
    p = p - k1 * (2.0f * std::max(Dot(k1, p), 0.0f));
    p = p - k2 * (2.0f * std::max(Dot(k2, p), 0.0f));
    p.x = std::fabs(p.x);
    // From here the origin is the tip, and `ba` leads from it to the notch, which is reached at h
    // = r.
    p.y -= r;
    const Vector2 ba = Vector2{-k1.y, k1.x} * inner - Vector2{0.0f, 1.0f};
    const float h = std::clamp(Dot(p, ba) / Dot(ba, ba), 0.0f, r);
    return Length(p - ba * h) * Sign(p.y * ba.x - p.x * ba.y);
}

// The list must not be empty, as std::min needs at least one value.
float Union(std::initializer_list<float> ds) { return std::min(ds); }

// ---- painting ------------------------------------------------------------------------------

using Shape = std::function<float(Vector2)>;
using Fill = UiIcons::Fill;

/// Coverage of one pixel of `size` by a shape, from its distance (one pixel of soft edge).
float Coverage(float distance, int size) {
    // The texture is 2 units wide, so distance * size / 2 is the distance in pixels. Half a pixel
    // outside gives 0, on the edge 0.5, half a pixel inside 1.
    return std::clamp(0.5f - distance * static_cast<float>(size) * 0.5f, 0.0f, 1.0f);
}

/// The centre of pixel (x, y) of a `size` picture in icon units.
Vector2 PixelPoint(float x, float y, int size) {
    // Takes fractions too, so that the middle of a block may fall between pixels. For size 4 the
    // centres lie at -0.75, -0.25, 0.25 and 0.75.
    return {(x + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f, (y + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f};
}

/// Side of the largest blocks of pixels that Fill::Blocks settles at once; a block that a shape's
/// edge may cross is split in four, down to single pixels.
constexpr int BLOCK = 16;
/// How much faster than the distance itself a shape's value may change. The shapes are true
/// distances (or, as the ellipse's, change more slowly than one), except an arc's angular ends,
/// which near the inside of a ring change up to about 1.6 times as fast.
constexpr float STEEPEST = 2.0f;

/// Where a shape stands over one block of pixels.
enum class Reach { Outside, Inside, Edge };

/// A block of pixels and the distance from its middle within which a shape's value decides
/// every pixel of it.
struct Block {
    int x0, y0, x1, y1;  // pixels x0..x1-1, y0..y1-1
    Vector2 centre;
    float reach;
};

// Clips the block to the picture, whose size need not be a multiple of BLOCK. The middle and the
// half extents are taken between pixel centres, because only those are sampled.
Block MakeBlock(int x0, int y0, int side, int size) {
    Block b{x0, y0, std::min(x0 + side, size), std::min(y0 + side, size), {}, 0.0f};
    const float midX = static_cast<float>(b.x0 + b.x1 - 1) * 0.5f;
    const float midY = static_cast<float>(b.y0 + b.y1 - 1) * 0.5f;
    b.centre = PixelPoint(midX, midY, size);
    const float pixel = 2.0f / static_cast<float>(size);
    // For a 16-pixel block of a 128-pixel picture: 7.5 * 2 / 128 = 0.117 each way, 0.166 to the
    // corner, and a reach of 2 * 0.166 + 0.0078 + 0.0001, about 0.339. For a single pixel the half
    // extents are 0.
    const float halfX = static_cast<float>(b.x1 - b.x0 - 1) * 0.5f * pixel;
    const float halfY = static_cast<float>(b.y1 - b.y0 - 1) * 0.5f * pixel;
    // Coverage is 0 from one pixel outside the edge, 1 from one pixel inside; a little more for
    // the shapes' rounding.
    b.reach = STEEPEST * std::sqrt(halfX * halfX + halfY * halfY) + 1.0f / static_cast<float>(size) + 1e-4f;
    return b;
}

// Beyond the reach no pixel of the block can come near enough to the edge to be partly covered, so
// the whole block is fully outside or fully inside. A value in between proves nothing and leaves
// the block to be split.
Reach Classify(float distanceAtCentre, const Block& block) {
    if (distanceAtCentre >= block.reach) return Reach::Outside;
    if (distanceAtCentre <= -block.reach) return Reach::Inside;
    return Reach::Edge;
}

/// Paints a `size` x `size` picture of `count` shapes (row-major, bottom row first, as Texture2D
/// keeps them), settling the shapes block by block: `distance(i, point)` is shape i's distance at
/// a point, `color(x, y, reaches)` the color of one pixel knowing which shapes are settled there
/// (Edge: its own distance decides). A block where every shape is settled takes one color. With
/// Fill::EveryPixel every shape is Edge everywhere.
template <class D, class C>
std::vector<Color> PaintByBlocks(int size, std::size_t count, Fill fill, D&& distance, C&& color) {
    std::vector<Color> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    const auto at = [&](int x, int y) -> Color& {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
    };
    // Splitting 16, 8, 4, 2, 1 uses five of the eight rows. A BLOCK above 128 would need more rows
    // than there are and write past the end.
    std::vector<Reach> reaches(count * 8, Reach::Edge);  // one row of reaches per level of splitting
    // The lambda gets itself as `self` to recurse. Blocks are finished depth first, so siblings
    // can share the row of their level while the parent's row below it stays intact.
    const auto visit = [&](auto&& self, int x0, int y0, int side, std::size_t level) -> void {
        const Block b = MakeBlock(x0, y0, side, size);
        Reach* mine = reaches.data() + level * count;
        const Reach* parent = level > 0 ? mine - count : nullptr;
        bool edge = false;
        for (std::size_t i = 0; i < count; ++i) {
            // A shape settled for the parent is settled for every part of it, so its distance
            // isn't computed again.
            mine[i] = parent ? parent[i] : Reach::Edge;
            // Single pixels are not classified: their exact coverage is needed, and `color`
            // computes it for the shapes still marked Edge.
            if (fill == Fill::Blocks && side > 1 && mine[i] == Reach::Edge) mine[i] = Classify(distance(i, b.centre), b);
            edge = edge || mine[i] == Reach::Edge;
        }
        if (!edge) {
            // With no Edge left, the color depends only on the reaches, so the block's first pixel
            // speaks for all.
            const Color settled = color(b.x0, b.y0, mine);
            for (int y = b.y0; y < b.y1; ++y)
                for (int x = b.x0; x < b.x1; ++x) at(x, y) = settled;
            return;
        }
        // The loops stop at the clipped bounds, so no child starts outside the picture. In a
        // picture 20 wide, the block at 16 has 4 columns and gets children at x = 16 only.
        if (side > 1 && fill == Fill::Blocks) {
            const int half = side / 2;
            for (int y = b.y0; y < b.y1; y += half)
                for (int x = b.x0; x < b.x1; x += half) self(self, x, y, half, level + 1);
            return;
        }
        // Reached by a single pixel with a shape still on Edge, or by a whole block under
        // Fill::EveryPixel.
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) at(x, y) = color(x, y, mine);
    };
    for (int y = 0; y < size; y += BLOCK)
        for (int x = 0; x < size; x += BLOCK) visit(visit, x, y, BLOCK, 0);
    return pixels;
}

/// A white mask of one shape's coverage.
std::vector<Color> PaintMaskPixels(const Shape& shape, int size, Fill fill) {
    // Color stays white even where alpha is 0, so a blend of neighbouring pixels at the edge
    // doesn't darken the tint.
    return PaintByBlocks(
        size, 1, fill, [&](std::size_t, Vector2 p) { return shape(p); },
        [&](int x, int y, const Reach* reach) {
            float alpha = reach[0] == Reach::Inside ? 1.0f : 0.0f;
            if (reach[0] == Reach::Edge)
                alpha = Coverage(shape(PixelPoint(static_cast<float>(x), static_cast<float>(y), size)), size);
            return Color{1.0f, 1.0f, 1.0f, alpha};
        });
}

/// A white mask of one shape: the image color tints it. Painted when first shown, so that a
/// screen pays only for the pictures it draws (and a headless run for none).
std::shared_ptr<Engine::Texture2D> Mask(const std::string& name, Fill fill, Shape shape, int size = UiIcons::ICON_SIZE) {
    // The painter holds the shape, size and fill by value, because it runs after this call has
    // returned.
    return Engine::Texture2D::CreatePainted(name, size, size, [shape = std::move(shape), size, fill] {
        return PaintMaskPixels(shape, size, fill);
    });
}

// One shape and its fill. The color's alpha multiplies the coverage, so a layer can be
// translucent.
struct Layer {
    Shape shape;
    Color color;
};

/// Colored shapes painted over each other in order (straight alpha, "over" compositing).
std::vector<Color> PaintLayerPixels(const std::vector<Layer>& layers, int size, Fill fill) {
    // A margin all round: images are drawn with rounded corners, which would clip a full picture.
    constexpr float CONTENT = 0.88f;
    // Dividing the point by CONTENT shrinks the shapes about the centre: what a shape has at 1.0
    // is drawn at 0.88. Multiplying the result by CONTENT turns it back into texture units;
    // without that the soft edge would not be one pixel wide.
    return PaintByBlocks(
        size, layers.size(), fill,
        [&](std::size_t i, Vector2 texel) { return layers[i].shape(texel / CONTENT) * CONTENT; },
        [&](int x, int y, const Reach* reaches) {
            const Vector2 p = PixelPoint(static_cast<float>(x), static_cast<float>(y), size) / CONTENT;
            Color out = Color::Clear();
            for (std::size_t i = 0; i < layers.size(); ++i) {
                const Layer& layer = layers[i];
                if (reaches[i] == Reach::Outside) continue;
                const float a = reaches[i] == Reach::Inside
                                    ? layer.color.a
                                    : Coverage(layer.shape(p) * CONTENT, size) * layer.color.a;
                // Skipping empty coverage also keeps outA above 0, which `mix` divides by.
                if (a <= 0.0f) continue;
                // The blush with alpha 0.45 over opaque pink gives outA = 0.45 + 0.55 = 1 and a
                // green of 0.4 * 0.45 + 0.62 * 0.55 = 0.521.
                const float outA = a + out.a * (1.0f - a);
                const auto mix = [&](float src, float dst) { return (src * a + dst * out.a * (1.0f - a)) / outA; };
                // All four values are computed before `out` is replaced, which matters because
                // `mix` is fed from the old `out`.
                out = {mix(layer.color.r, out.r), mix(layer.color.g, out.g), mix(layer.color.b, out.b), outA};
            }
            return out;
        });
}

/// A full-color picture of layers, painted when it is first shown.
std::shared_ptr<Engine::Texture2D> Picture(const std::string& name, Fill fill, std::vector<Layer> layers,
                                           int size = UiIcons::ICON_SIZE * 2) {
    // The layers are moved into the painter, which owns them until it runs.
    return Engine::Texture2D::CreatePainted(name, size, size, [layers = std::move(layers), size, fill] {
        return PaintLayerPixels(layers, size, fill);
    });
}

}  // namespace

// ---- the pictures ----------------------------------------------------------------------------

namespace {

std::shared_ptr<Engine::Texture2D> PaintHome(Fill fill) {
    return Mask("IconHome", fill, [](Vector2 p) {
        const float roof = Triangle(p, {-0.86f, 0.02f}, {0.86f, 0.02f}, {0.0f, 0.8f}) - 0.05f;
        const float chimney = Box(p, {0.5f, 0.5f}, {0.1f, 0.22f}, 0.03f);
        const float body = Box(p, {0.0f, -0.38f}, {0.58f, 0.45f}, 0.08f);
        const float door = Box(p, {0.0f, -0.56f}, {0.17f, 0.3f}, 0.08f);
        // The max with the negated door cuts a transparent hole, through which the background
        // shows.
        return std::max(Union({roof, chimney, body}), -door);
    });
}

std::shared_ptr<Engine::Texture2D> PaintSpeaker(bool on, Fill fill) {
    return Mask(on ? "IconSoundOn" : "IconSoundOff", fill, [on](Vector2 p) {
        const Vector2 s{-0.28f, 0.0f};  // the speaker sits left, its waves or cross right
        const float box = Box(p, s + Vector2{-0.32f, 0.0f}, {0.18f, 0.22f}, 0.05f);
        // The cone is a four-sided shape made of two triangles that share a diagonal. Both are
        // grown by 0.04 below, so they overlap along it and no seam shows.
        const float coneA =
            Triangle(p, s + Vector2{-0.2f, 0.22f}, s + Vector2{0.2f, 0.6f}, s + Vector2{0.2f, -0.6f});
        const float coneB =
            Triangle(p, s + Vector2{-0.2f, 0.22f}, s + Vector2{0.2f, -0.6f}, s + Vector2{-0.2f, -0.22f});
        const float speaker = Union({box, coneA - 0.04f, coneB - 0.04f});
        if (on) {
            // Both waves are centred on the cone's wide end and open 0.85 radians to each side of
            // straight right.
            const float near = Arc(p, s + Vector2{0.2f, 0.0f}, 0.3f, 0.07f, 0.0f, 0.85f);
            const float far = Arc(p, s + Vector2{0.2f, 0.0f}, 0.62f, 0.07f, 0.0f, 0.85f);
            return Union({speaker, near, far});
        }
        // The cross is centred at 0.58 and reaches 0.58 + 0.24 + 0.08 = 0.9, still within the
        // picture.
        const Vector2 c{0.58f, 0.0f};
        const float crossA = Capsule(p, c + Vector2{-0.24f, -0.24f}, c + Vector2{0.24f, 0.24f}, 0.08f);
        const float crossB = Capsule(p, c + Vector2{-0.24f, 0.24f}, c + Vector2{0.24f, -0.24f}, 0.08f);
        return Union({speaker, crossA, crossB});
    });
}

std::shared_ptr<Engine::Texture2D> PaintHand(Fill fill) {
    return Mask("IconHand", fill, [](Vector2 p) {
        // The palm spans -0.36 to 0.52 across and -0.8 to 0.04 up. The fingers and the thumb all
        // start inside it, so the union has no gaps.
        const float palm = Box(p, {0.08f, -0.38f}, {0.44f, 0.42f}, 0.2f);
        const float f1 = Capsule(p, {-0.25f, -0.15f}, {-0.27f, 0.52f}, 0.12f);
        const float f2 = Capsule(p, {0.0f, -0.1f}, {0.0f, 0.72f}, 0.12f);
        const float f3 = Capsule(p, {0.25f, -0.1f}, {0.26f, 0.64f}, 0.12f);
        const float f4 = Capsule(p, {0.46f, -0.2f}, {0.5f, 0.4f}, 0.11f);
        const float thumb = Capsule(p, {-0.22f, -0.45f}, {-0.7f, -0.02f}, 0.13f);
        return Union({palm, f1, f2, f3, f4, thumb});
    });
}

std::shared_ptr<Engine::Texture2D> PaintShuffle(Fill fill) {
    return Mask("IconShuffle", fill, [](Vector2 p) {
        const float r = 0.085f;
        // Consecutive strokes share an end point, and their round ends close the bends. `b` is the
        // same path mirrored top to bottom, so the two cross at height 0.
        const float a = Union({Capsule(p, {-0.82f, -0.48f}, {-0.42f, -0.48f}, r),
                               Capsule(p, {-0.42f, -0.48f}, {0.16f, 0.48f}, r),
                               Capsule(p, {0.16f, 0.48f}, {0.5f, 0.48f}, r)});
        const float b = Union({Capsule(p, {-0.82f, 0.48f}, {-0.42f, 0.48f}, r),
                               Capsule(p, {-0.42f, 0.48f}, {0.16f, -0.48f}, r),
                               Capsule(p, {0.16f, -0.48f}, {0.5f, -0.48f}, r)});
        // The heads start at 0.42, before the strokes end at 0.5, so each stroke runs into its
        // head.
        const float headA = Triangle(p, {0.42f, 0.78f}, {0.42f, 0.18f}, {0.9f, 0.48f}) - 0.03f;
        const float headB = Triangle(p, {0.42f, -0.18f}, {0.42f, -0.78f}, {0.9f, -0.48f}) - 0.03f;
        return Union({a, b, headA, headB});
    });
}

std::shared_ptr<Engine::Texture2D> PaintStar(Fill fill) {
    return Mask("IconStar", fill, [](Vector2 p) {
        // Subtracting an offset from the point moves the shape by that offset. A star reaches
        // higher than it does low, so it is moved down by 0.06: it then spans about -0.81 to 0.85.
        return StarShape(p - Vector2{0.0f, -0.06f}, 0.86f, 0.45f) - 0.05f;
    });
}

std::shared_ptr<Engine::Texture2D> PaintTray(Fill fill) {
    return Mask("IconTray", fill, [](Vector2 p) {
        const float base = Box(p, {0.0f, -0.5f}, {0.78f, 0.13f}, 0.08f);
        const float lipL = Capsule(p, {-0.78f, -0.42f}, {-0.9f, -0.2f}, 0.07f);
        const float lipR = Capsule(p, {0.78f, -0.42f}, {0.9f, -0.2f}, 0.07f);
        // The plus ends at 0.02 - 0.11 = -0.09, clear of the base's top at -0.37.
        const float plusV = Capsule(p, {0.0f, 0.02f}, {0.0f, 0.74f}, 0.11f);
        const float plusH = Capsule(p, {-0.36f, 0.38f}, {0.36f, 0.38f}, 0.11f);
        return Union({base, lipL, lipR, plusV, plusH});
    });
}

std::shared_ptr<Engine::Texture2D> PaintCheck(Fill fill) {
    return Mask("IconCheck", fill, [](Vector2 p) {
        // Both strokes meet at (-0.18, -0.42), where their round ends make a smooth corner.
        return Union({Capsule(p, {-0.58f, 0.02f}, {-0.18f, -0.42f}, 0.14f),
                      Capsule(p, {-0.18f, -0.42f}, {0.62f, 0.5f}, 0.14f)});
    });
}

std::shared_ptr<Engine::Texture2D> PaintGrid(Fill fill) {
    return Mask("IconGrid", fill, [](Vector2 p) {
        const float h = 0.27f, r = 0.1f;
        // Centres at 0.36 and half sides of 0.27 leave a gap of 0.18 between the squares.
        return Union({Box(p, {-0.36f, 0.36f}, {h, h}, r), Box(p, {0.36f, 0.36f}, {h, h}, r),
                      Box(p, {-0.36f, -0.36f}, {h, h}, r), Box(p, {0.36f, -0.36f}, {h, h}, r)});
    });
}

std::shared_ptr<Engine::Texture2D> PaintPlay(Fill fill) {
    return Mask("IconPlay", fill, [](Vector2 p) {
        return Triangle(p, {-0.5f, 0.7f}, {-0.5f, -0.7f}, {0.75f, 0.0f}) - 0.08f;
    });
}

std::shared_ptr<Engine::Texture2D> PaintPencil(Fill fill) {
    return Mask("IconPencil", fill, [](Vector2 p) {
        // A pencil lying from the bottom left to the top right: the body with the eraser's band
        // cut out near its top end, and the sharpened tip, set apart by a thin gap.
        const Vector2 axis{0.7071f, 0.7071f};
        // The position along the pencil, measured from the picture's centre. Both cuts are slabs
        // across this axis: the band from 0.385 to 0.455, the tip's gap from -0.27 to -0.21.
        const float along = Dot(p, axis);
        const float body = Capsule(p, {-0.16f, -0.16f}, {0.5f, 0.5f}, 0.2f);
        const float band = std::fabs(along - 0.42f) - 0.035f;
        const float tipGap = std::fabs(along + 0.24f) - 0.03f;
        const float tip = Triangle(p, {-0.68f, -0.68f}, {-0.31f, -0.03f}, {-0.03f, -0.31f});
        return Union({std::max(std::max(body, -band), -tipGap), std::max(tip, -tipGap)});
    });
}

std::shared_ptr<Engine::Texture2D> PaintArrow(bool right, Fill fill) {
    return Mask(right ? "IconArrowRight" : "IconArrowLeft", fill, [right](Vector2 p) {
        // Mirroring the point mirrors the picture, so one chevron serves both directions.
        if (!right) p.x = -p.x;
        // A chevron pointing right.
        return Union({Capsule(p, {-0.22f, 0.55f}, {0.3f, 0.0f}, 0.13f),
                      Capsule(p, {-0.22f, -0.55f}, {0.3f, 0.0f}, 0.13f)});
    });
}

std::shared_ptr<Engine::Texture2D> PaintRetry(Fill fill) {
    return Mask("IconRetry", fill, [](Vector2 p) {
        // A ring open at the top right; it runs anticlockwise into the arrowhead at its end.
        const Vector2 c{0.0f, -0.08f};
        // Facing 255 degrees with 150 to each side, the ring runs from 105 round to 405, that is
        // 45, and stays open between 45 and 105.
        const float ring = Arc(p, c, 0.6f, 0.12f, PI * 75.0f / 180.0f + PI, PI * 150.0f / 180.0f);
        // The middle of the band at 45 degrees, where the ring ends. The head's tip lies 0.36
        // further along the tangent, and its base is 0.3 to each side against the band's 0.12.
        const Vector2 end = c + Vector2{0.6f * 0.7071f, 0.6f * 0.7071f};
        const Vector2 along{-0.7071f, 0.7071f};
        const Vector2 out{0.7071f, 0.7071f};
        const float head = Triangle(p, end + along * 0.36f, end + out * 0.3f, end - out * 0.3f) - 0.02f;
        return Union({ring, head});
    });
}

std::shared_ptr<Engine::Texture2D> PaintEye(bool open, Fill fill) {
    // An almond (two overlapping disks) with a pupil; closed, a bar strikes it through.
    return Mask(open ? "EyeOpen" : "EyeClosed", fill, [open](Vector2 p) {
        // The max keeps what both disks cover: half a unit high on each side of the middle and
        // about 0.93 wide.
        const float almond = std::max(Circle(p, {0.0f, -0.62f}, 1.12f), Circle(p, {0.0f, 0.62f}, 1.12f));
        // Zero or less where `almond` is between -0.16 and 0: a rim 0.16 thick, lying inside the
        // almond's edge.
        const float outline = std::fabs(almond + 0.08f) - 0.08f;
        const float pupil = Circle(p, {0.0f, 0.0f}, 0.3f);
        const float eye = Union({outline, pupil});
        if (open) return eye;
        // A wider stroke is cut out first, so the bar of half width 0.1 has a clear gap of 0.1 on
        // each side.
        return Union({std::max(eye, -(Capsule(p, {-0.8f, 0.8f}, {0.8f, -0.8f}, 0.2f))),
                      Capsule(p, {-0.8f, 0.8f}, {0.8f, -0.8f}, 0.1f)});
    });
}

std::shared_ptr<Engine::Texture2D> PaintDisk(Fill fill) {
    // Stops at 0.96 to leave room for the soft edge inside the picture.
    return Mask("Disk", fill, [](Vector2 p) { return Circle(p, {0.0f, 0.0f}, 0.96f); });
}

std::shared_ptr<Engine::Texture2D> PaintPigFace(bool sad, Fill fill) {
    const Color pink{1.0f, 0.62f, 0.76f, 1.0f};
    const Color darkPink{0.93f, 0.42f, 0.6f, 1.0f};
    const Color snout{1.0f, 0.5f, 0.67f, 1.0f};
    const Color ink{0.25f, 0.14f, 0.2f, 1.0f};
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const Color blush{1.0f, 0.4f, 0.55f, 0.45f};
    // Order matters, from back to front: the head covers the lower part of the ears, and the
    // nostrils need the snout beneath them. The eyes are added last.
    std::vector<Layer> layers = {
        {[](Vector2 p) {
             return Triangle(p, {-0.82f, 0.86f}, {-0.78f, 0.2f}, {-0.2f, 0.55f}) - 0.06f;
         },
         darkPink},
        {[](Vector2 p) {
             return Triangle(p, {0.82f, 0.86f}, {0.78f, 0.2f}, {0.2f, 0.55f}) - 0.06f;
         },
         darkPink},
        {[](Vector2 p) {
             return Ellipse(p, {0.0f, -0.08f}, 0.84f, 0.76f);
         },
         pink},
        {[](Vector2 p) {
             return Ellipse(p, {-0.5f, -0.28f}, 0.14f, 0.09f);
         },
         blush},
        {[](Vector2 p) {
             return Ellipse(p, {0.5f, -0.28f}, 0.14f, 0.09f);
         },
         blush},
        {[](Vector2 p) {
             return Ellipse(p, {0.0f, -0.3f}, 0.34f, 0.24f);
         },
         snout},
        {[](Vector2 p) {
             return Ellipse(p, {-0.12f, -0.3f}, 0.06f, 0.1f);
         },
         ink},
        {[](Vector2 p) {
             return Ellipse(p, {0.12f, -0.3f}, 0.06f, 0.1f);
         },
         ink},
    };
    if (sad) {
        // Eyes squeezed shut under worried brows, and a tear.
        layers.push_back({[](Vector2 p) {
                              // Facing straight up, the arc is the top of a circle: a closed eye.
                              return Arc(p, {-0.32f, 0.22f}, 0.11f, 0.03f, PI * 0.5f, 1.1f);
                          },
                          ink});
        layers.push_back({[](Vector2 p) {
                              return Arc(p, {0.32f, 0.22f}, 0.11f, 0.03f, PI * 0.5f, 1.1f);
                          },
                          ink});
        // The brow's inner end, at 0.48, is higher than its outer end at 0.4; the next line
        // mirrors it for the other eye.
        layers.push_back({[](Vector2 p) { return Capsule(p, {-0.46f, 0.4f}, {-0.2f, 0.48f}, 0.03f); }, ink});
        layers.push_back({[](Vector2 p) { return Capsule(p, {0.46f, 0.4f}, {0.2f, 0.48f}, 0.03f); }, ink});
        layers.push_back({[](Vector2 p) {
                              // A drop: a disk with a triangle on top, whose base is as wide as
                              // the disk.
                              return Union({Circle(p, {-0.42f, 0.0f}, 0.07f),
                                            Triangle(p, {-0.49f, 0.0f}, {-0.35f, 0.0f}, {-0.42f, 0.15f})});
                          },
                          {0.45f, 0.75f, 1.0f, 1.0f}});
    } else {
        layers.push_back({[](Vector2 p) { return Circle(p, {-0.32f, 0.2f}, 0.11f); }, ink});
        layers.push_back({[](Vector2 p) { return Circle(p, {0.32f, 0.2f}, 0.11f); }, ink});
        // Both highlights sit 0.04 right and 0.05 up from their eye's centre, so the light seems
        // to come from one side.
        layers.push_back({[](Vector2 p) { return Circle(p, {-0.28f, 0.25f}, 0.035f); }, white});
        layers.push_back({[](Vector2 p) { return Circle(p, {0.36f, 0.25f}, 0.035f); }, white});
    }
    return Picture(sad ? "PigFaceSad" : "PigFace", fill, layers);
}

std::shared_ptr<Engine::Texture2D> PaintCoin(Fill fill) {
    const Color gold{1.0f, 0.78f, 0.18f, 1.0f};
    const Color rim{0.93f, 0.58f, 0.08f, 1.0f};
    const Color shine{1.0f, 0.93f, 0.55f, 1.0f};
    return Picture("Coin", fill, {
                               {[](Vector2 p) {
                                    return Circle(p, {0.0f, 0.0f}, 0.95f);
                                },
                                rim},
                               {[](Vector2 p) {
                                    // Raised by 0.04, the face leaves 0.07 of rim at the top and
                                    // 0.15 at the bottom, which makes the coin look thick.
                                    return Circle(p, {0.0f, 0.04f}, 0.84f);
                                },
                                gold},
                               {[](Vector2 p) {
                                    // The absolute value turns the disk into a ring, from 0.62 to
                                    // 0.7 from its centre.
                                    return std::fabs(Circle(p, {0.0f, 0.04f}, 0.66f)) - 0.04f;
                                },
                                rim},
                               {[](Vector2 p) {
                                    return StarShape(p - Vector2{0.0f, 0.0f}, 0.42f, 0.45f) - 0.03f;
                                },
                                shine},
                           });
}

// Fills its pixels at once, unlike the icons, and returns null when no texture could be created.
// The color changes only with the row, so both columns are alike.
std::shared_ptr<Engine::Texture2D> PaintGradient(Color bottom, Color top) {
    constexpr int HEIGHT = 64;
    auto texture = Engine::Texture2D::Create("Gradient", 2, HEIGHT);
    if (!texture) return nullptr;
    for (int y = 0; y < HEIGHT; ++y) {
        // Dividing by HEIGHT - 1 gives the last row exactly the top color: row 0 is 0, row 21 a
        // third, row 63 is 1.
        const float t = static_cast<float>(y) / static_cast<float>(HEIGHT - 1);
        const Color c = Color::Lerp(bottom, top, t);
        texture->SetPixel(0, y, c);
        texture->SetPixel(1, y, c);
    }
    return texture;
}

}  // namespace

// The local static is set up on the first call, and later calls share that texture. The getters
// below work the same way.
std::shared_ptr<const Engine::Texture2D> UiIcons::Check() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintCheck(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Grid() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintGrid(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Home() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintHome(Fill::Blocks);
    return texture;
}

// The first call creates the textures for both states whichever is asked for, but their pixels are
// left to the deferred painter.
std::shared_ptr<const Engine::Texture2D> UiIcons::Speaker(bool on) {
    static const std::shared_ptr<const Engine::Texture2D> onTexture = PaintSpeaker(true, Fill::Blocks);
    static const std::shared_ptr<const Engine::Texture2D> offTexture = PaintSpeaker(false, Fill::Blocks);
    return on ? onTexture : offTexture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Hand() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintHand(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Shuffle() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintShuffle(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Star() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintStar(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Tray() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintTray(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Pencil() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintPencil(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Arrow(bool right) {
    static const std::shared_ptr<const Engine::Texture2D> rightTexture = PaintArrow(true, Fill::Blocks);
    static const std::shared_ptr<const Engine::Texture2D> leftTexture = PaintArrow(false, Fill::Blocks);
    return right ? rightTexture : leftTexture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Play() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintPlay(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Retry() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintRetry(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Eye(bool open) {
    static const std::shared_ptr<const Engine::Texture2D> openTexture = PaintEye(true, Fill::Blocks);
    static const std::shared_ptr<const Engine::Texture2D> closedTexture = PaintEye(false, Fill::Blocks);
    return open ? openTexture : closedTexture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Disk() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintDisk(Fill::Blocks);
    return texture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::PigFace(bool sad) {
    static const std::shared_ptr<const Engine::Texture2D> happyTexture = PaintPigFace(false, Fill::Blocks);
    static const std::shared_ptr<const Engine::Texture2D> sadTexture = PaintPigFace(true, Fill::Blocks);
    return sad ? sadTexture : happyTexture;
}

std::shared_ptr<const Engine::Texture2D> UiIcons::Coin() {
    static const std::shared_ptr<const Engine::Texture2D> texture = PaintCoin(Fill::Blocks);
    return texture;
}

// Creates a fresh set with the given fill, apart from the textures the getters keep. The order is
// fixed, so sets made with different fills match entry by entry. Gradient is not among them.
std::vector<std::shared_ptr<const Engine::Texture2D>> UiIcons::PaintAll(Fill fill) {
    std::vector<std::shared_ptr<const Engine::Texture2D>> all = {
        PaintHome(fill),       PaintSpeaker(true, fill), PaintSpeaker(false, fill), PaintHand(fill),
        PaintShuffle(fill),    PaintStar(fill),          PaintTray(fill),           PaintPencil(fill),
        PaintArrow(true, fill), PaintArrow(false, fill), PaintCheck(fill),          PaintGrid(fill),
        PaintPlay(fill),       PaintRetry(fill),         PaintEye(true, fill),      PaintEye(false, fill),
        PaintDisk(fill),       PaintPigFace(false, fill), PaintPigFace(true, fill), PaintCoin(fill)};
    // Asks for the pixels now, since painting is otherwise put off. Entries that are null are
    // skipped here but stay in the list.
    for (const auto& texture : all)
        if (texture) texture->GetPixelData();
    return all;
}

// Not kept between calls, because the picture depends on the two colors; a caller that needs it
// repeatedly should hold on to the result.
std::shared_ptr<const Engine::Texture2D> UiIcons::Gradient(Color bottom, Color top) {
    return PaintGradient(bottom, top);
}

}  // namespace Quorvel
