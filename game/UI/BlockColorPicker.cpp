/*
 * Turns two slider values into one color, which goes to the preview image and to OnColorChanged
 * listeners. Slider changes arrive through the handlers registered in Start, while SetColor works
 * the other way and moves the sliders to match a color.
 */
#include "UI/BlockColorPicker.h"

#include "UI/CreateColor.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/Slider.h"

namespace Quorvel {

void BlockColorPicker::Start() {
    const Engine::Handle<BlockColorPicker> self(this);
    auto handler = [self](float) {
        if (self) self->UpdateColor();
    };
    if (hueSlider) hueSlider->onValueChanged.AddListener(handler);
    if (brightnessSlider) brightnessSlider->onValueChanged.AddListener(handler);
}

void BlockColorPicker::SetColor(Engine::Color color, Engine::Image* targetImage) {
    if (targetImage) previewImage = targetImage;
    float h = 0.0f, s = 0.0f, v = 0.0f;
    Engine::Color::RGBToHSV(color, h, s, v);
    if (hueSlider) hueSlider->SetValue(h);
    // This picker shows the pure hue of the given color, whatever its brightness.
    if (brightnessSlider) brightnessSlider->SetValue(0.5f);
    // Refreshes explicitly, so the preview and listeners are updated even when the slider writes
    // notified nobody, for example before Start has registered the handlers.
    UpdateColor();
}

void BlockColorPicker::UpdateColor() {
    if (!hueSlider || !brightnessSlider) return;
    const Engine::Color color =
        CreateColor::ColorFromHueBrightness(hueSlider->GetValue(), brightnessSlider->GetValue());
    if (previewImage) previewImage->color = color;
    if (OnColorChanged.HasListeners()) OnColorChanged.Invoke(color);
}

void BlockColorPicker::RandomizeColors() {
    const float hue = Engine::Random::Value();
    const float brightness = Engine::Random::Value();
    // UpdateColor is not called here; the new color gets out only through the slider handlers from
    // Start.
    if (hueSlider) hueSlider->SetValue(hue);
    if (brightnessSlider) brightnessSlider->SetValue(brightness);
}

}  // namespace Quorvel
