#pragma once
// Inner margins of a rectangle (layout group padding), in canvas units.

namespace Engine {

struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;

    constexpr bool operator==(const RectOffset&) const = default;
    constexpr float Horizontal() const { return left + right; }
    constexpr float Vertical() const { return top + bottom; }
};

}  // namespace Engine
