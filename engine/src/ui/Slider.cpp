/*
 * Keeps a slider's number inside its range and on its steps. Every change made here ends in Set,
 * which clamps, compares and then notifies, so a changed limit or step passes the current value
 * through it again. UiModule drags through TrackSpan and SetNormalizedValue, and its arrow keys
 * move by KeyStep.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/Node.h"

namespace Engine {

namespace {
// NaN fails every comparison, so it would slip past the clamp and count as a change on each Set.
bool RefuseNaN(const Slider& slider, float input, const char* what) {
    if (!std::isnan(input)) return false;
    Log::Warning(std::string("Slider ") +
                 (slider.GetNode() ? slider.GetNode()->GetName() : std::string("?")) + " ignores a " + what +
                 " that is not a number");
    return true;
}
}  // namespace

float Slider::ClampValue(float input) const {
    float v = input;
    if (v < minValue)
        v = minValue;
    else if (v > maxValue)
        v = maxValue;
    if (step > 0.0f && maxValue > minValue) {
        // Snapped from the minimum, so that both ends of a range that is no multiple stay reachable
        // by a press at the end: the top snaps to the last whole step or to max itself.
        const float snapped = minValue + std::round((v - minValue) / step) * step;
        v = std::min(maxValue, std::max(minValue, snapped));
        // With range 0 to 10 and step 3, an input of 10 snaps to 9 and is lifted to 10 here; 9.9
        // stays at 9.
        if (maxValue - v < step * 0.5f && input >= maxValue) v = maxValue;
    }
    return wholeNumbers ? Mathf::RoundHalfEven(v) : v;
}

void Slider::SetStep(float v) {
    if (v == step || RefuseNaN(*this, v, "step")) return;
    step = v;
    Set(value, true);
}

float Slider::KeyStep() const {
    if (step > 0.0f) return step;
    if (wholeNumbers) return 1.0f;
    return (maxValue - minValue) / 100.0f;
}

void Slider::Set(float input, bool notify) {
    if (RefuseNaN(*this, input, "value")) return;
    float v = ClampValue(input);
    if (v == value) return;
    // Stored before the event, so listeners that read the slider see the new value.
    value = v;
    if (notify) onValueChanged.Invoke(value);
}

void Slider::SetMinValue(float v) {
    if (v == minValue || RefuseNaN(*this, v, "minimum")) return;
    minValue = v;
    Set(value, true);
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue || RefuseNaN(*this, v, "maximum")) return;
    maxValue = v;
    Set(value, true);
}

void Slider::SetWholeNumbers(bool v) {
    if (v == wholeNumbers) return;
    wholeNumbers = v;
    Set(value, true);
}

float Slider::GetNormalizedValue() const {
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::TrackSpan(float width, float height, float& from, float& to) {
    if (width <= 0.0f) {
        from = 0.0f;
        to = 1.0f;
        return;
    }
    // A 200 by 20 track gives a knob of 10 and a span of 0.05 to 0.95; the quarter-width cap keeps
    // at least half the width usable on short sliders.
    const float knob = std::min(height * 0.5f, width * 0.25f);
    from = knob / width;
    to = 1.0f - knob / width;
}

void Slider::SetNormalizedValue(float fraction) {
    if (RefuseNaN(*this, fraction, "value")) return;
    SetValue(Mathf::Lerp(minValue, maxValue, fraction));
}

}  // namespace Engine
