#pragma once
// A slider's value label that takes a typed number: the field shows what the label says (the
// label is written by whoever owns the slider, and stays hidden behind the field), and a number
// typed into it goes to the slider when the field is left (clamped and snapped as the slider
// does). Text that is no number leaves the slider as it was and the field shows its value again.

#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class InputField;
class Slider;
class Text;
}  // namespace Engine

namespace Quorvel {

class SliderValueField : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Slider> slider;
    Engine::Handle<Engine::Text> label;      ///< the value as its owner writes it
    Engine::Handle<Engine::InputField> field;

    void Start() override;
    /// Shows the label's text in the field while nothing typed waits.
    void Update() override;
    /// The field was left: a typed number goes to the slider.
    void OnEndEdit();

    /// A decimal number with optional white space around it (a comma counts as a decimal point);
    /// none for anything else.
    static std::optional<float> ParseNumber(std::string_view text);

private:
    std::string typed;
    bool hasTyped = false;
};

}  // namespace Quorvel
