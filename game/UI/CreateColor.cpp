/*
 * Keeps three sliders, a hex field, a preview and a swatch in step with one stored color. Input
 * comes in two ways: UpdateColor reads the sliders, and SetHex takes typed text; both store
 * finalColor, refresh the widgets through Show and then raise OnColorChanged. SetColor stores and
 * shows a color as well but does not raise that event. Refreshes use the WithoutNotify setters, so
 * that a widget being updated does not come back as new input.
 */
#include "UI/CreateColor.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Mathf.h"
#include "engine/Random.h"
#include "engine/Slider.h"

namespace Quorvel {

namespace {
// "#RRGGBB": the field shows colors without alpha, as authors write them.
std::string HexRgb(Engine::Color color) { return Engine::Color::ToHexRGBA(color).substr(0, 7); }

// Checks the length alone: "#12AB3F" has seven characters, less one for the '#', which leaves six.
// Whether these are hexadecimal digits is for TryParseHex to tell. Eight digits fail here, so
// alpha cannot be typed.
bool IsHexRgb(const std::string& text) {
    const std::size_t digits = text.size() - (!text.empty() && text[0] == '#' ? 1 : 0);
    return digits == 6;
}
}  // namespace

Engine::Color CreateColor::ColorFromHueBrightness(float hue, float brightness) {
    const Engine::Color c = Engine::Color::HSVToRGB(hue, 1.0f, 1.0f);
    // The lower half fades the pure hue from black: for red, brightness 0.25 gives t = 0.5 and
    // (0.5, 0, 0).
    if (brightness < 0.5f) {
        const float t = Engine::Mathf::Clamp01(brightness * 2.0f);
        return {c.r * t, c.g * t, c.b * t, 1.0f};
    }
    // The upper half fades on to white: for red, brightness 0.75 gives t = 0.5 and (1, 0.5, 0.5).
    // At exactly 0.5 t is 0, the pure hue, so the halves meet without a jump.
    const float t = Engine::Mathf::Clamp01((brightness - 0.5f) * 2.0f);
    return {c.r + (1.0f - c.r) * t, c.g + (1.0f - c.g) * t, c.b + (1.0f - c.b) * t, 1.0f};
}

Engine::Color CreateColor::ColorFromHsb(float hue, float saturation, float brightness) {
    Engine::Color c = Engine::Color::HSVToRGB(Engine::Mathf::Clamp01(hue), Engine::Mathf::Clamp01(saturation),
                                              Engine::Mathf::Clamp01(brightness));
    c.a = 1.0f;
    return c;
}

void CreateColor::Start() {
    Engine::InputField* field = hexField.Get();
    if (!field) return;
    const Engine::Handle<CreateColor> self(this);
    field->onValueChanged.AddListener([self](std::string text) {
        // Text still being typed, such as "#12A", is passed over without touching the field, so
        // the author can go on typing.
        if (CreateColor* creator = self.Get(); creator && IsHexRgb(text)) creator->SetHex(text);
    });
    field->onEndEdit.AddListener([self](std::string text) {
        CreateColor* creator = self.Get();
        if (!creator) return;
        // A color typed in full took effect as it was typed.
        Engine::Color typed;
        // Without this check, leaving the field would announce the same color a second time. It
        // compares RGB only, so a color taken over with alpha 0.5 also keeps its alpha when the
        // field is left untouched; SetHex would make it opaque.
        if (IsHexRgb(text) && Engine::Color::TryParseHex(text, typed) &&
            HexRgb(typed) == HexRgb(creator->finalColor))
            return;
        if (!creator->SetHex(text))
            if (Engine::InputField* f = creator->hexField.Get())
                f->SetTextWithoutNotify(HexRgb(creator->finalColor));
    });
}

void CreateColor::MoveControls(Engine::Color color) {
    float h = 0.0f, s = 0.0f, v = 0.0f;
    Engine::Color::RGBToHSV(color, h, s, v);
    if (hueSlider) hueSlider->SetValueWithoutNotify(h);
    if (saturationSlider) saturationSlider->SetValueWithoutNotify(s);
    if (brightnessSlider) brightnessSlider->SetValueWithoutNotify(v);
}

void CreateColor::Show() {
    if (previewImage) previewImage->color = finalColor;
    // The swatch shows the color as the stage draws a block of it: solid.
    if (swatchImage) swatchImage->color = {finalColor.r, finalColor.g, finalColor.b, 1.0f};
    // A notifying setter would send this complete hex text straight back into SetHex, which calls
    // Show again.
    if (Engine::InputField* field = hexField.Get()) field->SetTextWithoutNotify(HexRgb(finalColor));
    if (OnColorShown.HasListeners()) OnColorShown.Invoke(finalColor);
}

void CreateColor::SetColor(Engine::Color color, Engine::Image* targetImage) {
    // A null target keeps the preview image already set; SetPreviewImage is the way to clear it.
    if (targetImage) previewImage = targetImage;
    // Opening on a color must not change it: the controls follow the color, not the other way.
    MoveControls(color);
    // Stored from the argument and not read back from the sliders, because the trip through HSV
    // can round the channels.
    finalColor = color;
    Show();
}

void CreateColor::UpdateColor() {
    // Hue and brightness are both required; with either slider absent the color stays as it is and
    // nothing is raised.
    if (!hueSlider || !brightnessSlider) return;
    const float saturation = saturationSlider ? saturationSlider->GetValue() : 1.0f;
    finalColor = ColorFromHsb(hueSlider->GetValue(), saturation, brightnessSlider->GetValue());
    Show();
    if (OnColorChanged.HasListeners()) OnColorChanged.Invoke(finalColor);
}

bool CreateColor::SetHex(const std::string& text) {
    Engine::Color color;
    // Both checks come before any control or field is written, so a refused text leaves everything
    // as it was.
    if (!IsHexRgb(text) || !Engine::Color::TryParseHex(text, color)) return false;
    color.a = 1.0f;
    MoveControls(color);
    finalColor = color;
    Show();
    if (OnColorChanged.HasListeners()) OnColorChanged.Invoke(finalColor);
    return true;
}

void CreateColor::SetPreviewImage(Engine::Image* prvIm) { previewImage = prvIm; }

void CreateColor::RandomizeColors() {
    const float hue = Engine::Random::Value();
    const float brightness = Engine::Random::Value();
    // SetValue notifies, and those notifications are what bring UpdateColor into play; finalColor
    // is not written here. Saturation stays where the author left it.
    if (hueSlider) hueSlider->SetValue(hue);
    if (brightnessSlider) brightnessSlider->SetValue(brightness);
}

}  // namespace Quorvel
