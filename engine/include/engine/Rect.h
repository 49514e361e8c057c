#pragma once
// Axis-aligned rectangles given by a corner and a size.

#include "engine/Vector.h"

namespace Engine {

/// A rectangle from (x, y) spanning width x height. In canvas units y grows upwards and (x, y) is
/// the bottom-left corner; in screen pixels y grows downwards and (x, y) is the top-left corner.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr bool operator==(const Rect&) const = default;

    static constexpr Rect MinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inclusive on the low edges, exclusive on the high ones, so touching rects share no point.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

}  // namespace Engine
