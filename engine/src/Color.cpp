/*
 * Blends colours and converts them to and from HSV and hexadecimal text. Channels are floats with
 * 1 as full intensity, and hue is a fraction of a full turn rather than degrees.
 */
#include "engine/Color.h"

#include <algorithm>
#include <cmath>

#include "engine/Mathf.h"

namespace Engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A NaN channel passes the clamp unchanged and RoundToInt turns it into 0.
int ToByte(float channel) { return Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f); }

}  // namespace

// A t outside 0 to 1 extrapolates: from 0 to 1 with t = 1.5 gives 1.5.
Color Color::LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

void Color::RGBToHSV(Color color, float& h, float& s, float& v) {
    const float max = std::max({color.r, color.g, color.b});
    const float min = std::min({color.r, color.g, color.b});
    const float delta = max - min;
    v = max;
    // Black has no saturation; the test avoids dividing by zero.
    s = max > 0.0f ? delta / max : 0.0f;
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    // The largest channel picks the third of the colour wheel, and the other two give the offset
    // in it. For (1, 0, 0.5) the sector is -0.5, so h is about -0.083 and wraps to 0.917.
    float sector;
    if (max == color.r)
        sector = (color.g - color.b) / delta;
    else if (max == color.g)
        sector = 2.0f + (color.b - color.r) / delta;
    else
        sector = 4.0f + (color.r - color.g) / delta;
    h = sector / 6.0f;
    if (h < 0.0f) h += 1.0f;
    // A hue a hair below zero wraps to exactly 1; 1 and 0 are the same hue, keep the range half-open.
    if (h >= 1.0f) h = 0.0f;
}

// Hue wraps around, while s and v are not clamped. With h = 0.5, s = 1 and v = 1, h6 is 3, f is 0,
// p is 0 and q is 1, which gives (0, 1, 1).
Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    float h6 = Mathf::Repeat(h, 1.0f) * 6.0f;
    int sector = static_cast<int>(std::floor(h6));
    float f = h6 - static_cast<float>(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (sector % 6) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

// Takes six or eight hex digits with an optional '#'. out is written only on success, and six
// digits leave alpha at 1.
bool Color::ParseHtmlString(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]);
        int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool Color::TryParseHex(std::string_view text, Color& out) { return ParseHtmlString(text, out); }

// Always writes '#' and eight digits, alpha included. A byte of 200 becomes "C8": 200 >> 4 is 12
// and 200 & 15 is 8.
std::string Color::ToHexRGBA(Color color) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    const int bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    std::string text = "#";
    for (int byte : bytes) {
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0xF];
    }
    return text;
}

}  // namespace Engine
