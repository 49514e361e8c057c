#pragma once
// Where content sits inside a rectangle: text in its label, children in a layout group.

namespace Engine {

/// Nine placements, row by row from the top: upper, middle, lower; each left, centre, right.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// Horizontal place as a fraction of the free width: 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor anchor) { return static_cast<int>(anchor) % 3 * 0.5f; }
/// Vertical place as a fraction of the free height, counted from the top: 0 upper, 0.5, 1 lower.
constexpr float VerticalFraction(TextAnchor anchor) { return static_cast<int>(anchor) / 3 * 0.5f; }

}  // namespace Engine
