#pragma once
// The color creator: a hue slider and a brightness slider give a color from black (brightness 0)
// through the pure hue (0.5) to white (1), shown in a preview image and announced through an event.
// The scene connects both sliders' value changes to UpdateColor().

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace Engine {
class Image;
class Slider;
}  // namespace Engine

namespace Quorvel {

class CreateColor : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Slider> hueSlider;         ///< 0 to 1
    Engine::Handle<Engine::Slider> brightnessSlider;  ///< 0 to 1
    Engine::Handle<Engine::Image> previewImage;       ///< may be absent
    Engine::Color finalColor;                         ///< the last color computed
    Engine::Event<Engine::Color> OnColorChanged;

    /// The picker color model: hue h and brightness b (both 0..1) to an opaque color.
    static Engine::Color ColorFromHueBrightness(float hue, float brightness);

    /// Takes over a color: the sliders move to it (projected into the model), then UpdateColor().
    void SetColor(Engine::Color color, Engine::Image* targetImage);
    /// Computes the color from the sliders, stores it, tints the preview, raises OnColorChanged.
    void UpdateColor();
    void SetPreviewImage(Engine::Image* prvIm);
    /// Hue, then brightness, to independent uniform random values.
    void RandomizeColors();
};

}  // namespace Quorvel
