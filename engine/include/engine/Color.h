#pragma once
// RGBA colors as four floats, nominally 0..1 each. Equality is exact on all four components.

#include <string>
#include <string_view>

namespace Engine {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr bool operator==(const Color&) const = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    /// (1, 235/255, 4/255, 1): the warm yellow used across the game, not pure (1, 1, 0).
    static constexpr Color Yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Grey() { return Gray(); }
    /// Fully transparent black.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    /// Component-wise blend with t clamped to 0..1.
    static Color Lerp(Color a, Color b, float t);
    /// Component-wise blend for any t.
    static Color LerpUnclamped(Color a, Color b, float t);

    /// Hue, saturation and value, each 0..1 (hue 0 for greys, saturation 0 for black); alpha ignored.
    static void RGBToHSV(Color color, float& h, float& s, float& v);
    /// Opaque color of hue h (wrapped into 0..1), saturation s and value v; results are not clamped.
    static Color HSVToRGB(float h, float s, float v);

    /// Reads "#RRGGBB" or "#RRGGBBAA" (the '#' optional, any letter case; alpha 1 when absent).
    /// Anything else fails and leaves `out` untouched.
    static bool ParseHtmlString(std::string_view text, Color& out);
    /// Same as ParseHtmlString.
    static bool TryParseHex(std::string_view text, Color& out);
    /// "#RRGGBBAA" in upper case: each channel clamped to 0..1, times 255, halves rounded to even.
    static std::string ToHexRGBA(Color color);
};

}  // namespace Engine
