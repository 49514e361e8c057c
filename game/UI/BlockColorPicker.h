#pragma once
// A second control with the color creator's model that wires its own sliders. SetColor shows the
// pure hue of the given color (brightness 0.5); UpdateColor needs both sliders and stores nothing.

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace Engine {
class Image;
class Slider;
}  // namespace Engine

namespace Quorvel {

class BlockColorPicker : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Slider> hueSlider;
    Engine::Handle<Engine::Slider> brightnessSlider;
    Engine::Handle<Engine::Image> previewImage;
    Engine::Event<Engine::Color> OnColorChanged;

    /// Registers UpdateColor() on both sliders' value changes.
    void Start() override;
    void SetColor(Engine::Color color, Engine::Image* targetImage);
    void UpdateColor();
    void RandomizeColors();
};

}  // namespace Quorvel
