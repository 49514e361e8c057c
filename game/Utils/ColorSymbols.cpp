/*
 * Gives each positive color code a shape and shows it on blocks and pigs as a small textured quad.
 * Distance describes the shapes as signed distances, and Atlas paints them from it into one
 * texture. Quad addresses one cell of that texture and Icon copies one out, so all three must keep
 * the same cell layout. AddMark builds a hidden mark; UpdateMark then sets its shape and
 * visibility from the owner's code and the stored setting.
 */
#include "Utils/ColorSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Game/BlockController.h"
#include "Game/PigController.h"
#include "Utils/ColorSymbolMark.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Texture.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

constexpr float PI = 3.14159265358979f;
constexpr int CELL = 64;  // atlas pixels per shape
constexpr int ATLAS_COLUMNS = 4;
constexpr int ATLAS_ROWS = 3;
constexpr float RIM = 0.16f;  // the dark rim's width in shape units
constexpr Color FILL{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color INK{0.1f, 0.09f, 0.12f, 1.0f};

float Length(Vector2 p) { return std::sqrt(p.x * p.x + p.y * p.y); }

/// Signed distance to a closed polygon (any shape, even with dents), negative inside.
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the edge that closes the polygon is
    // measured too.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vector2 e{v[j].x - v[i].x, v[j].y - v[i].y};
        const Vector2 w{p.x - v[i].x, p.y - v[i].y};
        // t is the position of the nearest point along the edge, clamped to stay between its two
        // corners. Neighbouring corners must differ, or the edge's squared length, the divisor, is
        // zero.
        const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        d = std::min(d, Length({w.x - e.x * t, w.y - e.y * t}));
        // Each edge crossed by a ray from p towards +x flips the flag, so an odd number of
        // crossings means inside. The first test also leaves out horizontal edges, which would
        // make the division below one by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

// Corners run counter-clockwise from the angle turn, in radians: with PI / 2 the first one is at
// the top.
std::vector<Vector2> Regular(int corners, float radius, float turn) {
    std::vector<Vector2> v;
    for (int k = 0; k < corners; ++k) {
        const float a = turn + 2.0f * PI * static_cast<float>(k) / static_cast<float>(corners);
        v.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return v;
}

// Ten points, 36 degrees apart from the top: even k gives a tip at radius 0.95, odd k a notch at
// 0.42.
std::vector<Vector2> StarPoints() {
    std::vector<Vector2> v;
    for (int k = 0; k < 10; ++k) {
        const float a = PI * 0.5f + PI * static_cast<float>(k) / 5.0f;
        const float r = k % 2 == 0 ? 0.95f : 0.42f;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

// The twelve corners of a plus whose bars are 2 * arm thick and end at reach from the centre,
// rotated by turn radians; PI / 4 makes it an X.
std::vector<Vector2> CrossPoints(float arm, float reach, float turn) {
    const std::vector<Vector2> plus = {{-arm, reach}, {arm, reach},   {arm, arm},    {reach, arm},
                                       {reach, -arm}, {arm, -arm},    {arm, -reach}, {-arm, -reach},
                                       {-arm, -arm},  {-reach, -arm}, {-reach, arm}, {-arm, arm}};
    std::vector<Vector2> v;
    for (const Vector2& p : plus)
        v.push_back(
            {p.x * std::cos(turn) - p.y * std::sin(turn), p.x * std::sin(turn) + p.y * std::cos(turn)});
    return v;
}

// Shapes count from 0 but names from 1: shape 0 is "ColorSymbol1".
std::string Name(int shape) { return "ColorSymbol" + std::to_string(shape + 1); }

}  // namespace

bool ColorSymbols::IsOn() { return Engine::Prefs::GetInt(PREFS_KEY, 0) == 1; }

void ColorSymbols::SetOn(bool on, Engine::World* world) {
    Engine::Prefs::SetInt(PREFS_KEY, on ? 1 : 0);
    Engine::Prefs::Save();
    // Without a world only the setting is stored; marks that start later read it in UpdateMark.
    if (world) UpdateAll(*world);
}

// Codes of 0 or less have no shape (-1). Codes above SHAPE_COUNT reuse the shapes from the start:
// SHAPE_COUNT + 1 gets shape 0, as code 1 does.
int ColorSymbols::ShapeOf(int colorCode) { return colorCode <= 0 ? -1 : (colorCode - 1) % SHAPE_COUNT; }

float ColorSymbols::Distance(int shape, Vector2 p) {
    // The corner lists are built on the first call and kept, since painting the atlas calls this
    // for each pixel.
    static const std::vector<Vector2> triangle = Regular(3, 0.98f, PI * 0.5f);
    static const std::vector<Vector2> square = Regular(4, 1.05f, PI * 0.25f);
    static const std::vector<Vector2> diamond = Regular(4, 0.98f, 0.0f);
    static const std::vector<Vector2> star = StarPoints();
    static const std::vector<Vector2> plus = CrossPoints(0.3f, 0.92f, 0.0f);
    static const std::vector<Vector2> hourglass = {{-0.85f, 0.9f}, {0.85f, 0.9f},   {0.14f, 0.0f},
                                                   {0.85f, -0.9f}, {-0.85f, -0.9f}, {-0.14f, 0.0f}};
    static const std::vector<Vector2> saltire = CrossPoints(0.26f, 0.95f, PI * 0.25f);
    static const std::vector<Vector2> arrow = {{0.0f, 0.95f},   {0.85f, 0.1f},  {0.32f, 0.1f}, {0.32f, -0.9f},
                                               {-0.32f, -0.9f}, {-0.32f, 0.1f}, {-0.85f, 0.1f}};
    switch (shape) {
        case 0:
            return Length(p) - 0.8f;  // circle
        case 1:
            // Adding to y moves the triangle down: its tip goes from 0.98 to 0.80 and its base
            // from -0.49 to -0.67.
            return Polygon({p.x, p.y + 0.18f}, triangle);
        case 2:
            return Polygon(p, square);
        case 3:
            return Polygon(p, diamond);
        case 4:
            return Polygon(p, star);
        case 5:
            return Polygon(p, plus);
        case 6: {  // heart: two lobes over a point
            const float lobes =
                std::min(Length({p.x + 0.42f, p.y - 0.3f}), Length({p.x - 0.42f, p.y - 0.3f})) - 0.46f;
            const float point = Polygon(p, {{-0.84f, 0.18f}, {0.84f, 0.18f}, {0.0f, -0.92f}});
            // The smaller distance joins the parts, so a point inside either the lobes or the
            // triangle is inside the heart.
            return std::min(lobes, point);
        }
        case 7:
            return Polygon(p, hourglass);
        case 8:
            return Polygon(p, saltire);
        case 9:  // crescent: a disk less a disk beside it
            // The larger value with the second distance negated cuts that disk out: at its centre
            // (0.42, -0.12) the result is max(-0.44, 0.7) = 0.7, so outside.
            return std::max(Length(p) - 0.88f, -(Length({p.x - 0.42f, p.y + 0.12f}) - 0.7f));
        case 10:
            // The band lies between radii 0.32 and 0.92; the centre gives 0.62 - 0.3 = 0.32,
            // outside.
            return std::fabs(Length(p) - 0.62f) - 0.3f;  // ring
        case 11:
            return Polygon(p, arrow);
        default:
            // Other indices are outside everywhere, so such a cell would be painted fully
            // transparent.
            return 1.0f;
    }
}

std::shared_ptr<Engine::Texture2D> ColorSymbols::Atlas() {
    // Painted when a symbol is first drawn or read: every scene's blocks and pigs carry the marks,
    // but they show only while the player has them on (the start of a page paid a tenth of its
    // scene building for the atlas).
    static const std::shared_ptr<Engine::Texture2D> atlas = Engine::Texture2D::CreatePainted(
        "ColorSymbols", CELL * ATLAS_COLUMNS, CELL * ATLAS_ROWS, [] {
            constexpr int WIDTH = CELL * ATLAS_COLUMNS;
            std::vector<Color> pixels(static_cast<std::size_t>(WIDTH) * CELL * ATLAS_ROWS, Color::Clear());
            for (int shape = 0; shape < SHAPE_COUNT; ++shape) {
                const int cx = (shape % ATLAS_COLUMNS) * CELL;
                // Pixel rows are counted from the bottom cell row here: shape 5 is in column 1 of
                // the middle row, so cx = 64 and cy = (3 - 1 - 1) * 64 = 64.
                const int cy = (ATLAS_ROWS - 1 - shape / ATLAS_COLUMNS) * CELL;  // shape 0 in the top row
                for (int y = 0; y < CELL; ++y)
                    for (int x = 0; x < CELL; ++x) {
                        // A margin of a few pixels keeps bilinear reads from bleeding into the next cell.
                        const Vector2 p{((x + 0.5f) / CELL * 2.0f - 1.0f) * 1.12f,
                                        ((y + 0.5f) / CELL * 2.0f - 1.0f) * 1.12f};
                        const float d = Distance(shape, p);
                        // One pixel in shape units: the cell spans -1.12 to 1.12, so 2.24 / 64 =
                        // 0.035.
                        const float pixel = 2.24f / CELL;
                        // Opacity fades over one pixel centred on the outline, where d = 0 gives
                        // 0.5, so the edge is smooth.
                        const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
                        // Blends from fill to ink over one pixel around d = -RIM: deeper inside
                        // stays white, and the strip from there to the outline is dark.
                        const float rim = std::clamp(0.5f + (d + RIM) / pixel, 0.0f, 1.0f);
                        Color c = Color::Lerp(FILL, INK, rim);
                        c.a = cover;
                        pixels[static_cast<std::size_t>(cy + y) * WIDTH + static_cast<std::size_t>(cx + x)] = c;
                    }
            }
            return pixels;
        });
    return atlas;
}

std::shared_ptr<const Engine::Mesh> ColorSymbols::Quad(int shape) {
    static const std::array<std::shared_ptr<const Engine::Mesh>, SHAPE_COUNT> quads = [] {
        std::array<std::shared_ptr<const Engine::Mesh>, SHAPE_COUNT> out;
        for (int s = 0; s < SHAPE_COUNT; ++s) {
            const float u0 = static_cast<float>(s % ATLAS_COLUMNS) / ATLAS_COLUMNS;
            // The row flip must match the one in Atlas: shape 0 starts at v = 2 / 3, the top row.
            const float v0 = static_cast<float>(ATLAS_ROWS - 1 - s / ATLAS_COLUMNS) / ATLAS_ROWS;
            const float du = 1.0f / ATLAS_COLUMNS, dv = 1.0f / ATLAS_ROWS;
            // The quad is one unit wide and centred on its origin, so the node's scale is the
            // symbol's size.
            out[static_cast<std::size_t>(s)] = Engine::Mesh::Create(
                Name(s), {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
                std::vector<Vector3>(4, Vector3::Back()),
                {{u0, v0}, {u0 + du, v0}, {u0, v0 + dv}, {u0 + du, v0 + dv}}, {0, 2, 1, 1, 2, 3});
        }
        return out;
    }();
    // An index out of range, including the -1 of ShapeOf, gives null instead of reading past the
    // array.
    return shape >= 0 && shape < SHAPE_COUNT ? quads[static_cast<std::size_t>(shape)] : nullptr;
}

std::shared_ptr<const Engine::Texture2D> ColorSymbols::Icon(int shape) {
    static const std::array<std::shared_ptr<const Engine::Texture2D>, SHAPE_COUNT> icons = [] {
        std::array<std::shared_ptr<const Engine::Texture2D>, SHAPE_COUNT> out;
        // The first call copies the cells of all shapes, whichever one is asked for; later calls
        // only look up the result.
        const auto atlas = Atlas();
        for (int s = 0; s < SHAPE_COUNT; ++s) {
            auto icon = Engine::Texture2D::Create(Name(s), CELL, CELL);
            const int cx = (s % ATLAS_COLUMNS) * CELL;
            const int cy = (ATLAS_ROWS - 1 - s / ATLAS_COLUMNS) * CELL;
            for (int y = 0; y < CELL; ++y)
                for (int x = 0; x < CELL; ++x) icon->SetPixel(x, y, atlas->GetPixel(cx + x, cy + y));
            out[static_cast<std::size_t>(s)] = icon;
        }
        return out;
    }();
    return shape >= 0 && shape < SHAPE_COUNT ? icons[static_cast<std::size_t>(shape)] : nullptr;
}

Engine::Node* ColorSymbols::AddMark(Engine::Node& parent, float size, Vector3 position, Vector3 angles) {
    // A parent that belongs to no world has none to create the node with, so its child comes from
    // CreateTemplateChild.
    Engine::Node* node = parent.GetWorld() ? parent.GetWorld()->CreateNode("ColorSymbol", &parent)
                                           : Engine::World::CreateTemplateChild(parent, "ColorSymbol");
    node->SetLocalPosition(position);
    node->SetLocalEulerAngles(angles);
    node->SetLocalScale({size, size, size});
    Engine::Material material;
    material.name = "ColorSymbol";
    material.mainTexture = Atlas();
    material.unlit = true;
    material.alphaClip = true;
    auto* renderer = node->AddComponent<Engine::MeshRenderer>(Quad(0), material);
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    // Shape 0 is only a placeholder, so the renderer stays off until UpdateMark has put in the
    // owner's shape.
    renderer->SetEnabled(false);
    node->AddComponent<ColorSymbolMark>();
    return node;
}

void ColorSymbols::UpdateMark(Engine::Node& mark) {
    auto* renderer = mark.GetComponent<Engine::MeshRenderer>();
    if (!renderer) return;
    // A mark under neither a block nor a pig keeps code 0, which has no shape, so it ends up
    // hidden. A block is looked for first and wins over a pig.
    int code = 0;
    if (const auto* block = mark.GetComponentInParent<BlockController>())
        code = block->colorCode;
    else if (const auto* pig = mark.GetComponentInParent<PigController>())
        code = pig->colorCode;
    const int shape = ShapeOf(code);
    // The mesh is set even while symbols are off; without a shape the old mesh stays, but the
    // renderer is disabled.
    if (shape >= 0) renderer->SetMesh(Quad(shape));
    renderer->SetEnabled(shape >= 0 && IsOn());
}

void ColorSymbols::UpdateAll(Engine::World& world) {
    // Marks are found by their ColorSymbolMark, so that component has to stay on the node after it
    // has disabled itself.
    for (ColorSymbolMark* mark : world.FindObjectsOfType<ColorSymbolMark>(true)) UpdateMark(*mark->GetNode());
}

}  // namespace Quorvel
