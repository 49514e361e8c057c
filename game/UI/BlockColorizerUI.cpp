/*
 * Keeps a panel of sliders, toggles and labels in step with a BlockColorizer, in both directions.
 * Control events write into the colorizer's fields through the handlers, and UpdateUIFromColorizer
 * copies the fields back into the controls. Update runs that copy when the color count or the
 * transparency switch no longer agrees with its control. isUpdatingUI keeps the two directions
 * apart: while the copy runs, every handler returns at once.
 */
#include "UI/BlockColorizerUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Game/BlockColorizer.h"
#include "Utils/Format.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace Quorvel {

namespace {

void SetLabel(const Engine::Handle<Engine::Text>& label, std::string value) {
    if (Engine::Text* text = label.Get()) text->text = std::move(value);
}

// Shared by Update and OnMaxColorsChanged so that both round alike. A slider at 4.6 stores 5 if
// the limits allow it, and the next Update also reads 5 and has nothing to mirror.
int RoundedCount(float value) { return Engine::Mathf::RoundToInt(value); }

}  // namespace

void BlockColorizerUI::Start() {
    // Returning here leaves the handlers unregistered, so a colorizer assigned later is not driven
    // by the controls unless Start runs again.
    if (!blockColorizer) {
        Engine::Log::Error("BlockColorizer reference missing!");
        return;
    }
    // Comes before the listeners are added, so the first mirroring cannot reach the handlers
    // registered below.
    UpdateUIFromColorizer();

    const Engine::Handle<BlockColorizerUI> self(this);
    // Builds a listener from a member function, so all five sliders share one wrapper. The handle
    // is resolved on each event, and the event is dropped when it yields no panel.
    auto onSlider = [self](void (BlockColorizerUI::*handler)(float)) {
        return [self, handler](float value) {
            if (BlockColorizerUI* panel = self.Get()) (panel->*handler)(value);
        };
    };
    if (Engine::Slider* slider = maxColorsSlider.Get())
        slider->onValueChanged.AddListener(onSlider(&BlockColorizerUI::OnMaxColorsChanged));
    for (const Engine::Handle<Engine::Slider>* handle : {&offsetXSlider, &offsetYSlider})
        if (Engine::Slider* slider = handle->Get())
            slider->onValueChanged.AddListener(onSlider(&BlockColorizerUI::OnOffsetChanged));
    for (const Engine::Handle<Engine::Slider>* handle : {&scaleXSlider, &scaleYSlider})
        if (Engine::Slider* slider = handle->Get())
            slider->onValueChanged.AddListener(onSlider(&BlockColorizerUI::OnScaleChanged));
    if (Engine::Button* button = pickNewColorsButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self] {
            if (BlockColorizerUI* panel = self.Get()) panel->OnPickNewColorsClicked();
        });
    }
    if (Engine::Toggle* toggle = canColorizeToggle.Get()) {
        toggle->onValueChanged.AddListener([self](bool value) {
            if (BlockColorizerUI* panel = self.Get()) panel->OnCanColorizeChanged(value);
        });
    }
    if (Engine::Toggle* toggle = transparentIsEmptyToggle.Get()) {
        toggle->onValueChanged.AddListener([self](bool value) {
            if (BlockColorizerUI* panel = self.Get()) panel->OnTransparentIsEmptyChanged(value);
        });
    }
}

void BlockColorizerUI::Update() {
    if (isUpdatingUI) return;
    const BlockColorizer* colorizer = blockColorizer.Get();
    const Engine::Slider* slider = maxColorsSlider.Get();
    if (!colorizer || !slider) return;
    const Engine::Toggle* transparent = transparentIsEmptyToggle.Get();
    // A new picture sets its own default for the switch.
    if (colorizer->maxColors != RoundedCount(slider->GetValue()) ||
        (transparent && transparent->GetIsOn() != colorizer->transparentIsEmpty))
        UpdateUIFromColorizer();
}

void BlockColorizerUI::UpdateUIFromColorizer() {
    BlockColorizer* colorizer = blockColorizer.Get();
    if (!colorizer) return;
    // The writes below fire this panel's own handlers; the flag keeps them from writing back.
    isUpdatingUI = true;

    if (Engine::Slider* slider = maxColorsSlider.Get())
        slider->SetValue(static_cast<float>(colorizer->maxColors));
    SetLabel(maxColorsText, std::to_string(colorizer->maxColors));

    // Offsets are negated on the way out and again in OnOffsetChanged, so they survive the round
    // trip: an overlayOffset.x of -0.3 puts the slider at 0.3, which writes -0.3 back.
    if (Engine::Slider* slider = offsetXSlider.Get()) slider->SetValue(-colorizer->overlayOffset.x);
    if (Engine::Slider* slider = offsetYSlider.Get()) slider->SetValue(-colorizer->overlayOffset.y);
    SetLabel(offsetXText, FormatF2(-colorizer->overlayOffset.x));
    SetLabel(offsetYText, FormatF2(-colorizer->overlayOffset.y));

    // The sign of the scale is dropped: 2 and -2 both put the slider at 5.1 - 2 = 3.1.
    // OnScaleChanged turns 3.1 back into 2.
    if (Engine::Slider* slider = scaleXSlider.Get())
        slider->SetValue(SCALE_MIRROR - std::fabs(colorizer->overlayScale.x));
    if (Engine::Slider* slider = scaleYSlider.Get())
        slider->SetValue(SCALE_MIRROR - std::fabs(colorizer->overlayScale.y));
    // The labels show what the sliders hold, so a value clamped by a slider's range shows clamped.
    SetLabel(scaleXText, FormatF2(scaleXSlider ? scaleXSlider->GetValue() : 1.0f));
    // Without a slider there is nothing to read back, so the label falls back to 1, as it does in
    // OnScaleChanged.
    SetLabel(scaleYText, FormatF2(scaleYSlider ? scaleYSlider->GetValue() : 1.0f));

    if (Engine::Toggle* toggle = canColorizeToggle.Get()) toggle->SetIsOn(colorizer->canColorize);
    if (Engine::Toggle* toggle = transparentIsEmptyToggle.Get())
        toggle->SetIsOn(colorizer->transparentIsEmpty);

    // The only early return comes before the flag is raised, so it cannot stay set. Left true, it
    // would stop Update and every handler.
    isUpdatingUI = false;
}

void BlockColorizerUI::OnMaxColorsChanged(float value) {
    if (isUpdatingUI) return;
    BlockColorizer* colorizer = blockColorizer.Get();
    if (!colorizer) return;
    // If the clamp changes the count, slider and colorizer disagree, and the next Update mirrors
    // the stored count back to the slider.
    colorizer->maxColors =
        std::clamp(RoundedCount(value), BlockColorizer::MIN_COLORS, BlockColorizer::MAX_COLORS);
    SetLabel(maxColorsText, std::to_string(colorizer->maxColors));
}

// Serves both offset sliders. The argument does not tell which one moved, so both are read again.
// An axis without a slider keeps its offset, and its label shows 0.
void BlockColorizerUI::OnOffsetChanged(float /*value*/) {
    if (isUpdatingUI) return;
    BlockColorizer* colorizer = blockColorizer.Get();
    if (!colorizer) return;
    if (offsetXSlider) colorizer->overlayOffset.x = -offsetXSlider->GetValue();
    if (offsetYSlider) colorizer->overlayOffset.y = -offsetYSlider->GetValue();
    SetLabel(offsetXText, FormatF2(offsetXSlider ? offsetXSlider->GetValue() : 0.0f));
    SetLabel(offsetYText, FormatF2(offsetYSlider ? offsetYSlider->GetValue() : 0.0f));
}

// Works like OnOffsetChanged, reading both sliders whichever moved. An axis without a slider keeps
// its scale.
void BlockColorizerUI::OnScaleChanged(float /*value*/) {
    if (isUpdatingUI) return;
    BlockColorizer* colorizer = blockColorizer.Get();
    if (!colorizer) return;
    if (scaleXSlider) colorizer->overlayScale.x = SCALE_MIRROR - scaleXSlider->GetValue();
    if (scaleYSlider) colorizer->overlayScale.y = SCALE_MIRROR - scaleYSlider->GetValue();
    SetLabel(scaleXText, FormatF2(scaleXSlider ? scaleXSlider->GetValue() : 1.0f));
    SetLabel(scaleYText, FormatF2(scaleYSlider ? scaleYSlider->GetValue() : 1.0f));
}

void BlockColorizerUI::OnPickNewColorsClicked() {
    if (isUpdatingUI) return;
    // Only raises a request on the colorizer; no color is picked during the click itself.
    if (BlockColorizer* colorizer = blockColorizer.Get()) colorizer->pickNewColors = true;
}

void BlockColorizerUI::OnCanColorizeChanged(bool value) {
    if (isUpdatingUI) return;
    BlockColorizer* colorizer = blockColorizer.Get();
    if (!colorizer) return;
    // Stored before ApplyColors so that the call already sees the switch on. Switching off only
    // stores the value and makes no call.
    colorizer->canColorize = value;
    if (value) colorizer->ApplyColors();
}

}  // namespace Quorvel

namespace Quorvel {

void BlockColorizerUI::OnTransparentIsEmptyChanged(bool value) {
    if (isUpdatingUI) return;
    // Once stored, the value equals the toggle's, so the comparison in Update does not trigger a
    // mirroring for this click.
    if (BlockColorizer* colorizer = blockColorizer.Get()) colorizer->transparentIsEmpty = value;
}

}  // namespace Quorvel
