/*
 * Converts between a color and two slider positions. SetColor() projects a color onto the sliders,
 * and UpdateColor() reads them back, stores and previews the result, then raises the event, so
 * listeners receive the projected color rather than the one passed in.
 */
#include "UI/CreateColor.h"

#include "engine/Image.h"
#include "engine/Mathf.h"
#include "engine/Random.h"
#include "engine/Slider.h"

namespace Quorvel {

namespace {
// Colors of value 0.99 or more count as tints of white rather than shades of their hue.
constexpr float FULL_VALUE = 0.99f;
}  // namespace

// The lower half scales the pure hue down to black, the upper half blends it toward white. For red
// (hue 0), brightness 0.25 gives t = 0.5 and (0.5, 0, 0); 0.75 also gives t = 0.5, but (1, 0.5,
// 0.5).
Engine::Color CreateColor::ColorFromHueBrightness(float hue, float brightness) {
    const Engine::Color c = Engine::Color::HSVToRGB(hue, 1.0f, 1.0f);
    if (brightness < 0.5f) {
        const float t = Engine::Mathf::Clamp01(brightness * 2.0f);
        return {c.r * t, c.g * t, c.b * t, 1.0f};
    }
    const float t = Engine::Mathf::Clamp01((brightness - 0.5f) * 2.0f);
    return {c.r + (1.0f - c.r) * t, c.g + (1.0f - c.g) * t, c.b + (1.0f - c.b) * t, 1.0f};
}

void CreateColor::SetColor(Engine::Color color, Engine::Image* targetImage) {
    // Null keeps the preview image set earlier.
    if (targetImage) previewImage = targetImage;
    float h = 0.0f, s = 0.0f, v = 0.0f;
    Engine::Color::RGBToHSV(color, h, s, v);
    if (hueSlider) hueSlider->SetValue(h);
    // Reverses the two halves: v = 0.6 gives 0.3, a pure hue (s = 1, v = 1) gives 0.5, and white
    // (s = 0) gives 1. Below FULL_VALUE the saturation is dropped.
    const float brightness = v < FULL_VALUE ? v * 0.5f : (1.0f - s) * 0.5f + 0.5f;
    if (brightnessSlider) brightnessSlider->SetValue(brightness);
    UpdateColor();
}

void CreateColor::UpdateColor() {
    if (!hueSlider || !brightnessSlider) return;
    finalColor = ColorFromHueBrightness(hueSlider->GetValue(), brightnessSlider->GetValue());
    if (previewImage) previewImage->color = finalColor;
    if (OnColorChanged.HasListeners()) OnColorChanged.Invoke(finalColor);
}

void CreateColor::SetPreviewImage(Engine::Image* prvIm) { previewImage = prvIm; }

void CreateColor::RandomizeColors() {
    const float hue = Engine::Random::Value();
    const float brightness = Engine::Random::Value();
    if (hueSlider) hueSlider->SetValue(hue);
    if (brightnessSlider) brightnessSlider->SetValue(brightness);
}

}  // namespace Quorvel
