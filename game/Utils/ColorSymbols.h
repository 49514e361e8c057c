#pragma once
// A shape for every color code, so that the game can be played without telling colors apart: a
// circle, triangle, square, diamond, star, cross, heart, hourglass, saltire, crescent, ring and arrow
// for codes 1 to 12 (code 13 takes the circle again). Each is a white shape with a dark rim, which
// reads on any block or pig color. All twelve live in one small texture atlas, so every block
// and pig shows its symbol through one of twelve shared quads (drawn instanced) and the UI takes
// the same pictures as icons. Shown while the preference "ColorSymbols" is 1 (off by default).

#include <memory>

#include "engine/Vector.h"

namespace Engine {
class Mesh;
class Node;
class Texture2D;
class World;
}  // namespace Engine

namespace Quorvel {

/// The color symbols: the setting, their shapes, their pictures and the marks on blocks and pigs.
class ColorSymbols {
public:
    static constexpr int SHAPE_COUNT = 12;
    static constexpr const char* PREFS_KEY = "ColorSymbols";

    /// Whether symbols are shown (the preference, 0 when absent).
    static bool IsOn();
    /// Stores the choice (and saves the preferences) and shows or hides every mark in `world`.
    static void SetOn(bool on, Engine::World* world);
    /// The shape of a color code (0 .. SHAPE_COUNT - 1), or -1 for an empty or negative code.
    static int ShapeOf(int colorCode);
    /// Signed distance to the shape's edge, negative inside, at p in -1..1 (y up).
    static float Distance(int shape, Engine::Vector2 p);
    /// The atlas of all shapes (SHAPE_COUNT cells in a row of 4 columns).
    static std::shared_ptr<Engine::Texture2D> Atlas();
    /// A flat 1 x 1 quad in the x-y plane facing -z, showing shape `shape` of the atlas.
    static std::shared_ptr<const Engine::Mesh> Quad(int shape);
    /// The shape alone as a picture, for UI images.
    static std::shared_ptr<const Engine::Texture2D> Icon(int shape);

    /// Adds a hidden mark (a child "ColorSymbol" of `parent`, in a block's or pig's template) placed
    /// by `position`, `angles` (degrees) and `size` in the parent's space; it takes its shape from
    /// the block's or pig's color code when the clone starts.
    static Engine::Node* AddMark(Engine::Node& parent, float size, Engine::Vector3 position,
                                 Engine::Vector3 angles);
    /// Shows or hides the mark of a block or pig and gives it the shape of its color code.
    static void UpdateMark(Engine::Node& mark);
    /// UpdateMark for every mark in the world.
    static void UpdateAll(Engine::World& world);
};

}  // namespace Quorvel
