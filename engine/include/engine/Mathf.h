#pragma once
// Scalar helpers. Rounding of halves goes to the even neighbour everywhere (0.5 -> 0, 1.5 -> 2).

#include <cmath>
#include <limits>

namespace Engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float DEG2RAD = PI / 180.0f;  ///< degrees to radians factor
    static constexpr float RAD2DEG = 180.0f / PI;  ///< radians to degrees factor
    static constexpr float Deg2Rad = DEG2RAD;      ///< alias of DEG2RAD
    static constexpr float Rad2Deg = RAD2DEG;      ///< alias of RAD2DEG

    /// value limited to min..max.
    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    /// value limited to min..max.
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    /// value limited to 0..1.
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    /// a + (b - a) * t with t clamped to 0..1.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    /// a + (b - a) * t for any t.
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where value lies between a and b, clamped to 0..1; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    /// Steps current towards target by at most maxDelta, landing exactly on target.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    /// True when a and b differ by less than a millionth of the larger magnitude (or are both ~0).
    static bool Approximately(float a, float b) {
        float scale = std::fmax(std::fabs(a), std::fabs(b));
        return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
    }

    /// Nearest whole number, halves to the even neighbour (-0.5 -> 0, 2.5 -> 2).
    static float RoundHalfEven(float value) {
        if (!std::isfinite(value)) return value;
        float lower = std::floor(value);
        float fraction = value - lower;  // exact: both operands share the value's exponent range
        if (fraction > 0.5f) return lower + 1.0f;
        if (fraction < 0.5f) return lower;
        return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }
    /// RoundHalfEven as an int; saturates outside the int range and gives 0 for NaN.
    static int RoundToInt(float value) {
        if (std::isnan(value)) return 0;
        float r = RoundHalfEven(value);
        // 2^31 is exactly representable; anything at or beyond it does not fit.
        if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (r < -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(r);
    }

    /// t wrapped into 0..length (length > 0), also for negative t.
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    /// t bounced back and forth between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    /// 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
    /// Shortest signed difference from angle current to angle target, in -180..180 degrees.
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        return delta > 180.0f ? delta - 360.0f : delta;
    }
};

}  // namespace Engine
