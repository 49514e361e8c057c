#pragma once
// The colorizer's control panel: number of colors, overlay offset and scale, a new-colors button
// the master switch and the
// "transparent is empty" switch. Writes the author's choices into BlockColorizer and shows the values.
//
// Mapping: offset slider = -overlayOffset; scale slider = 5.1 - |overlayScale| (so a growing
// slider moves the picture towards higher columns / rows and enlarges it). Labels show the
// slider values.

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace Engine

namespace Quorvel {

class BlockColorizer;

class BlockColorizerUI : public Engine::Behaviour {
public:
    /// The scale sliders show SCALE_MIRROR - scale.
    static constexpr float SCALE_MIRROR = 5.1f;

    Engine::Handle<BlockColorizer> blockColorizer;  ///< the colorizer to drive (required)
    Engine::Handle<Engine::Slider> maxColorsSlider;
    Engine::Handle<Engine::Text> maxColorsText;
    Engine::Handle<Engine::Slider> offsetXSlider;
    Engine::Handle<Engine::Slider> offsetYSlider;
    Engine::Handle<Engine::Slider> scaleXSlider;
    Engine::Handle<Engine::Slider> scaleYSlider;
    Engine::Handle<Engine::Text> offsetXText;
    Engine::Handle<Engine::Text> offsetYText;
    Engine::Handle<Engine::Text> scaleXText;
    Engine::Handle<Engine::Text> scaleYText;
    Engine::Handle<Engine::Button> pickNewColorsButton;
    Engine::Handle<Engine::Toggle> canColorizeToggle;
    Engine::Handle<Engine::Toggle> transparentIsEmptyToggle;  ///< the colorizer's transparentIsEmpty
    bool isUpdatingUI = false;  ///< true while the panel writes its own controls

    /// Mirrors the colorizer once, then registers the handlers.
    void Start() override;
    /// Re-mirrors the panel when the colorizer's maxColors changed elsewhere.
    void Update() override;
    /// Writes every control and label from the colorizer's current values.
    void UpdateUIFromColorizer();
    void OnMaxColorsChanged(float value);
    void OnOffsetChanged(float value);
    void OnScaleChanged(float value);
    void OnPickNewColorsClicked();
    void OnCanColorizeChanged(bool value);
    /// Sets transparentIsEmpty; the colorizer repaints on its next frame.
    void OnTransparentIsEmptyChanged(bool value);
};

}  // namespace Quorvel
