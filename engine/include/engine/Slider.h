#pragma once
// A value between minValue and maxValue, optionally whole numbers.
//
// Every way of setting the value stores ClampValue(input): clamped into minValue..maxValue (a
// value below min becomes min, else one above max becomes max), then, with wholeNumbers, rounded
// to the nearest integer with halves to the even neighbour (2.5 -> 2, 3.5 -> 4). onValueChanged
// is raised with the stored value only when the stored value changed. Changing minValue, maxValue
// or wholeNumbers re-applies these rules to the current value, raising the event if it moved.
// A value that is not a number is refused with a warning. A positive step snaps every stored value
// to min + k x step (the nearest, then clamped again). The user's ways in (UiModule): a press on the
// drawn track and a drag, the arrow keys while the slider has the focus (the last control pressed),
// and a double press, which restores the default value when the slider has one.

#include "engine/Event.h"
#include "engine/Selectable.h"

namespace Engine {

class Slider : public Selectable {
public:
    Event<float> onValueChanged;

    float GetValue() const { return value; }
    /// Stores ClampValue(input); raises onValueChanged when the stored value changed.
    void SetValue(float input) { Set(input, true); }
    /// Stores ClampValue(input) without raising onValueChanged.
    void SetValueWithoutNotify(float input) { Set(input, false); }

    float GetMinValue() const { return minValue; }
    void SetMinValue(float value);
    float GetMaxValue() const { return maxValue; }
    void SetMaxValue(float value);
    bool GetWholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool value);

    /// The value as a fraction 0..1 of the range (0 when the range is empty).
    float GetNormalizedValue() const;
    /// Sets min + fraction x (max - min), fraction clamped to 0..1 (with the event).
    void SetNormalizedValue(float fraction);
    /// The value `input` would be stored as.
    float ClampValue(float input) const;

    float GetStep() const { return step; }
    /// 0 (or less): no snapping beyond wholeNumbers. Re-applies the rules to the current value.
    void SetStep(float value);
    /// The value a double press restores; none unless set.
    void SetDefaultValue(float value) { defaultValue = value; hasDefault = true; }
    bool HasDefaultValue() const { return hasDefault; }
    float GetDefaultValue() const { return defaultValue; }
    /// How far one arrow key moves the value: the step, else 1 for whole numbers, else a
    /// hundredth of the range.
    float KeyStep() const;

    /// The part of a slider's rectangle that its track spans, as fractions of the rectangle's
    /// width from its left edge: the knob's radius (half the height, at most a quarter of the
    /// width) is kept free at both ends, so that the knob drawn at either end stays inside. A press
    /// maps onto this span: the drawn ends give the range's ends.
    static void TrackSpan(float width, float height, float& from, float& to);

private:
    void Set(float input, bool notify);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    float step = 0.0f;
    float defaultValue = 0.0f;
    bool hasDefault = false;
};

}  // namespace Engine
