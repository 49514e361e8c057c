#include "UI/SliderValueField.h"

#include <cmath>
#include <cstdlib>

#include "engine/InputField.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace Quorvel {

std::optional<float> SliderValueField::ParseNumber(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    if (begin == end || end - begin > 32) return std::nullopt;
    std::string number(text.substr(begin, end - begin));
    bool digit = false, point = false;
    for (std::size_t i = 0; i < number.size(); ++i) {
        char& c = number[i];
        if (c == ',') c = '.';
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else if (!((c == '-' || c == '+') && i == 0)) {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    // Only digits, one point and a leading sign are left: strtod reads them the same in any locale
    // whose decimal point is '.', which the program keeps ("C").
    const double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return static_cast<float>(value);
}

void SliderValueField::Start() {
    if (Engine::Text* text = label.Get()) text->SetEnabled(false);  // the field shows it
    if (Engine::InputField* input = field.Get()) {
        const Engine::Handle<SliderValueField> self(this);
        input->onValueChanged.AddListener([self](std::string text) {
            if (SliderValueField* me = self.Get()) {
                me->typed = std::move(text);
                me->hasTyped = true;
            }
        });
        input->onEndEdit.AddListener([self](std::string) {
            if (SliderValueField* me = self.Get()) me->OnEndEdit();
        });
    }
}

void SliderValueField::Update() {
    Engine::InputField* input = field.Get();
    const Engine::Text* text = label.Get();
    if (!input || !text || hasTyped) return;
    if (input->GetText() != text->text) input->SetTextWithoutNotify(text->text);
}

void SliderValueField::OnEndEdit() {
    const bool had = hasTyped;
    hasTyped = false;
    if (!had) return;
    if (Engine::Slider* s = slider.Get(); s && s->IsInteractable())
        if (const std::optional<float> value = ParseNumber(typed)) s->SetValue(*value);
    // The field shows the slider's value as its label has it now (the next frame's Update).
}

}  // namespace Quorvel
