#pragma once
// The color creator: hue, saturation and brightness sliders (brightness is the HSV value) and a
// hexadecimal field give a color, shown in a preview image and announced through an event. Taking
// a color over moves the controls to it without changing it: the color changes only when the
// author moves a slider or types a new color. The scene connects the three sliders' value changes
// to UpdateColor(); the creator wires its hex field itself.

#include <string>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace Engine {
class Image;
class InputField;
class Slider;
}  // namespace Engine

namespace Quorvel {

class CreateColor : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Slider> hueSlider;         ///< 0 to 1
    Engine::Handle<Engine::Slider> saturationSlider;  ///< 0 to 1; full saturation while absent
    Engine::Handle<Engine::Slider> brightnessSlider;  ///< 0 to 1, the HSV value
    Engine::Handle<Engine::InputField> hexField;      ///< "#RRGGBB" (optional)
    Engine::Handle<Engine::Image> previewImage;       ///< may be absent (the edited color's button)
    Engine::Handle<Engine::Image> swatchImage;        ///< the creator's own swatch; may be absent
    Engine::Color finalColor;                         ///< the color on show
    Engine::Event<Engine::Color> OnColorChanged;
    /// Raised whenever the color on show changes, taking a color over included (for ramps and
    /// swatches that follow the controls; OnColorChanged is for what the color changes).
    Engine::Event<Engine::Color> OnColorShown;

    /// The one-slider color model of BlockColorPicker: hue h and brightness b (both 0..1) run from
    /// black (b 0) through the pure hue (0.5) to white (1).
    static Engine::Color ColorFromHueBrightness(float hue, float brightness);
    /// The creator's model: the opaque HSV color of hue, saturation and brightness (each clamped to 0..1).
    static Engine::Color ColorFromHsb(float hue, float saturation, float brightness);

    /// Wires the hex field: a complete color typed there takes effect at once; leaving the field
    /// with anything else shows the color on show again.
    void Start() override;
    /// Takes over a color: the controls move to it without raising anything; finalColor is the
    /// color itself, exactly.
    void SetColor(Engine::Color color, Engine::Image* targetImage);
    /// Computes the color from the sliders, stores it, tints the preview, shows its hex, raises
    /// OnColorChanged.
    void UpdateColor();
    /// A color typed as "#RRGGBB" (the '#' optional): the sliders follow it silently, it is stored,
    /// previewed and announced; false (and nothing changed) for anything else.
    bool SetHex(const std::string& text);
    void SetPreviewImage(Engine::Image* prvIm);
    /// Hue, then brightness, to independent uniform random values.
    void RandomizeColors();

private:
    void MoveControls(Engine::Color color);
    void Show();
};

}  // namespace Quorvel
