/*
 * Measures how different two sRGB colors look to a viewer with a color-vision deficiency, and
 * picks out the pairs of a palette that come too close. A color is decoded to linear RGB,
 * multiplied by the deficiency's matrix and encoded again; the simulated colors then go through
 * XYZ to Lab, where CIEDE2000 compares them. ConfusablePairs runs that chain on each pair and
 * deficiency, and Describe turns a result into text. The only shared data are constant tables, so
 * calls may come in any order.
 */
#include "Utils/ColorVision.h"

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

constexpr float PI = 3.14159265358979f;

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
constexpr float PROTANOPIA[9] = {0.152286f, 1.052583f,  -0.204868f, 0.114503f, 0.786281f,
                                 0.099216f, -0.003882f, -0.048116f, 1.051998f};
// Rows of these matrices sum to 1 within rounding (0.367322 + 0.860646 - 0.227968 = 1), so greys
// stay grey under simulation. An edited coefficient must keep that sum.
constexpr float DEUTERANOPIA[9] = {0.367322f, 0.860646f,  -0.227968f, 0.280085f, 0.672501f,
                                   0.047413f, -0.011820f, 0.042940f,  0.968881f};
constexpr float TRITANOPIA[9] = {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f,
                                 0.147602f, 0.004733f,  0.691367f,  0.303900f};

float ToLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToGamma(float c) {
    // The matrices have negative entries and entries above 1, so a simulated channel can leave
    // 0..1: pure green seen with protanopia gives a red of 1.052583, pure blue one of -0.204868.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

void ToLab(Engine::Color color, float& l, float& a, float& b) {
    const float r = ToLinear(color.r), g = ToLinear(color.g), bl = ToLinear(color.b);
    // sRGB primaries, D65 white.
    const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * bl) / 0.95047f;
    const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * bl;
    const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * bl) / 1.08883f;
    // Cube root with a straight line near black. Both branches give 6/29 at the threshold
    // 216/24389, and t = 0 gives 16/116, which makes l exactly the black level of 0 up to
    // rounding.
    auto f = [](float t) {
        return t > 216.0f / 24389.0f ? std::cbrt(t) : (24389.0f / 27.0f * t + 16.0f) / 116.0f;
    };
    const float fx = f(x), fy = f(y), fz = f(z);
    l = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

float Degrees(float radians) { return radians * 180.0f / PI; }
float Radians(float degrees) { return degrees * PI / 180.0f; }

}  // namespace

const char* ColorVision::Name(Deficiency deficiency) {
    switch (deficiency) {
        case Deficiency::Protanopia:
            return "protanopia";
        case Deficiency::Deuteranopia:
            return "deuteranopia";
        case Deficiency::Tritanopia:
            return "tritanopia";
    }
    return "deficiency";
}

const float* ColorVision::Matrix(Deficiency deficiency) {
    switch (deficiency) {
        case Deficiency::Protanopia:
            return PROTANOPIA;
        case Deficiency::Deuteranopia:
            return DEUTERANOPIA;
        case Deficiency::Tritanopia:
            return TRITANOPIA;
    }
    // Reached only by a value outside the enumerators; Simulate indexes the result at once, so a
    // null pointer must not come back.
    return DEUTERANOPIA;
}

Engine::Color ColorVision::Simulate(Engine::Color color, Deficiency deficiency) {
    const float* m = Matrix(deficiency);
    const float r = ToLinear(color.r), g = ToLinear(color.g), b = ToLinear(color.b);
    return {ToGamma(m[0] * r + m[1] * g + m[2] * b), ToGamma(m[3] * r + m[4] * g + m[5] * b),
            ToGamma(m[6] * r + m[7] * g + m[8] * b), color.a};
}

float ColorVision::DeltaE2000Lab(float l1, float a1, float b1, float l2, float a2, float b2) {
    // Sharma, Wu and Dalal's statement of the formula.
    const float c1 = std::hypot(a1, b1), c2 = std::hypot(a2, b2);
    const float cMean = (c1 + c2) * 0.5f;
    const float c7 = std::pow(cMean, 7.0f);
    // Stretches the a axis for dull colors: g is 0.5 at zero chroma and falls towards 0 as chroma
    // grows.
    const float g = 0.5f * (1.0f - std::sqrt(c7 / (c7 + std::pow(25.0f, 7.0f))));
    const float ap1 = (1.0f + g) * a1, ap2 = (1.0f + g) * a2;
    const float cp1 = std::hypot(ap1, b1), cp2 = std::hypot(ap2, b2);
    auto hue = [](float b, float ap) {
        // A grey has no hue; 0 stands in for it, and the mean hue below relies on that.
        if (b == 0.0f && ap == 0.0f) return 0.0f;
        const float h = Degrees(std::atan2(b, ap));
        return h < 0.0f ? h + 360.0f : h;
    };
    const float hp1 = hue(b1, ap1), hp2 = hue(b2, ap2);
    const float dL = l2 - l1, dC = cp2 - cp1;
    float dh = 0.0f;
    if (cp1 * cp2 != 0.0f) {
        dh = hp2 - hp1;
        // Takes the short way round the hue circle: from 350 to 10 the raw difference is -340,
        // which becomes 20.
        if (dh > 180.0f) dh -= 360.0f;
        if (dh < -180.0f) dh += 360.0f;
    }
    const float dH = 2.0f * std::sqrt(cp1 * cp2) * std::sin(Radians(dh * 0.5f));
    const float lMean = (l1 + l2) * 0.5f, cpMean = (cp1 + cp2) * 0.5f;
    // With a grey in the pair the sum is left unhalved: the grey adds 0, so it is already the
    // other color's hue. Otherwise hues 350 and 20 are 330 apart, and their sum 370 becomes (370 -
    // 360) / 2 = 5, not 185.
    float hMean = hp1 + hp2;
    if (cp1 * cp2 != 0.0f) {
        if (std::fabs(hp1 - hp2) <= 180.0f)
            hMean *= 0.5f;
        else
            hMean = hMean < 360.0f ? (hMean + 360.0f) * 0.5f : (hMean - 360.0f) * 0.5f;
    }
    const float t = 1.0f - 0.17f * std::cos(Radians(hMean - 30.0f)) +
                    0.24f * std::cos(Radians(2.0f * hMean)) + 0.32f * std::cos(Radians(3.0f * hMean + 6.0f)) -
                    0.20f * std::cos(Radians(4.0f * hMean - 63.0f));
    const float dTheta = 30.0f * std::exp(-std::pow((hMean - 275.0f) / 25.0f, 2.0f));
    const float cp7 = std::pow(cpMean, 7.0f);
    const float rc = 2.0f * std::sqrt(cp7 / (cp7 + std::pow(25.0f, 7.0f)));
    const float l50 = (lMean - 50.0f) * (lMean - 50.0f);
    const float sl = 1.0f + 0.015f * l50 / std::sqrt(20.0f + l50);
    const float sc = 1.0f + 0.045f * cpMean;
    const float sh = 1.0f + 0.015f * cpMean * t;
    const float rt = -std::sin(Radians(2.0f * dTheta)) * rc;
    const float x = dL / sl, y = dC / sc, z = dH / sh;
    // The rotation term can be negative, but rc stays below 2 and the sine at or below sin 60
    // degrees, so it cannot outweigh y * y + z * z and the root's argument stays non-negative
    // apart from rounding.
    return std::sqrt(x * x + y * y + z * z + rt * y * z);
}

float ColorVision::DeltaE2000(Engine::Color a, Engine::Color b) {
    float l1, a1, b1, l2, a2, b2;
    ToLab(a, l1, a1, b1);
    ToLab(b, l2, a2, b2);
    return DeltaE2000Lab(l1, a1, b1, l2, a2, b2);
}

float ColorVision::DeltaESeenBy(Engine::Color a, Engine::Color b, Deficiency deficiency) {
    return DeltaE2000(Simulate(a, deficiency), Simulate(b, deficiency));
}

std::vector<ColorVision::Pair> ColorVision::ConfusablePairs(const std::vector<Engine::Color>& colors) {
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < colors.size(); ++i)
        for (std::size_t j = i + 1; j < colors.size(); ++j) {
            // The huge start value lets the first computed difference win. The strict comparison
            // below leaves a tie with the deficiency listed earlier in ALL.
            Pair closest{static_cast<int>(i), static_cast<int>(j), Deficiency::Protanopia, 1e9f};
            for (Deficiency d : ALL) {
                const float e = DeltaESeenBy(colors[i], colors[j], d);
                if (e < closest.deltaE) {
                    closest.deltaE = e;
                    closest.deficiency = d;
                }
            }
            if (closest.deltaE < CONFUSABLE_DELTA_E) pairs.push_back(closest);
        }
    return pairs;
}

std::string ColorVision::Describe(const Pair& pair, const std::vector<Engine::Color>& colors) {
    auto hex = [&](int k) {
        // The index is tested for a negative value before the cast, which would turn it into a
        // huge one. The cut to seven characters keeps the # and six digits and drops alpha.
        return k >= 0 && static_cast<std::size_t>(k) < colors.size()
                   ? Engine::Color::ToHexRGBA(colors[k]).substr(0, 7)
                   : std::string("?");
    };
    return hex(pair.a) + " and " + hex(pair.b) + " look alike with " + Name(pair.deficiency);
}

}  // namespace Quorvel
