/*
 * Shows a row of cubes whose number and gaps follow two sliders, centred on the parent's local x =
 * 0. Start gathers the child nodes, clones the first until the maximum count is there, then sets
 * up the sliders. Each slider change goes through its listener to UpdateLayout, which reads both
 * sliders afresh, so the row depends on no earlier layout.
 */
#include "Game/HoldingContainerEdit.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Utils/Format.h"
#include "engine/Mathf.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {}  // namespace

void HoldingContainerEdit::Start() {
    Engine::Node* node = GetNode();
    Engine::World* world = GetWorld();
    for (Engine::Node* child : node->GetChildren()) children.emplace_back(child);

    // The first cube designed in the scene is the model for the missing ones.
    if (world && !children.empty() && children.front()) {
        Engine::Node* model = children.front().Get();
        while (static_cast<int>(children.size()) < countMax) {
            Engine::Node* copy = world->Instantiate(*model, node);
            // Without this break a failed copy would loop forever, since the list would not grow.
            if (!copy) break;
            copy->SetLocalPosition(model->GetLocalPosition());
            copy->SetLocalRotation(model->GetLocalRotation());
            copy->SetLocalScale(model->GetLocalScale());
            children.emplace_back(copy);
        }
    }

    // The listeners hold a handle, not a bare this, and check it before each call.
    const Engine::Handle<HoldingContainerEdit> self(this);
    if (Engine::Slider* slider = countSlider.Get()) {
        slider->SetMinValue(static_cast<float>(countMin));
        slider->SetMaxValue(static_cast<float>(countMax));
        slider->SetWholeNumbers(true);
        slider->onValueChanged.AddListener([self](float value) {
            if (self) self->OnCountChanged(value);
        });
        slider->SetValue(static_cast<float>(countDefault));
    }
    if (Engine::Slider* slider = spacingSlider.Get()) {
        slider->SetMinValue(spacingMin);
        slider->SetMaxValue(spacingMax);
        slider->SetWholeNumbers(false);
        slider->onValueChanged.AddListener([self](float value) {
            if (self) self->OnSpacingChanged(value);
        });
        slider->SetValue(spacingDefault);
    }
    // Lays out once with both sliders set, whether or not SetValue called the listeners.
    UpdateLayout();
}

void HoldingContainerEdit::OnCountChanged(float) { UpdateLayout(); }

void HoldingContainerEdit::OnSpacingChanged(float) { UpdateLayout(); }

void HoldingContainerEdit::UpdateLayout() {
    if (!countSlider || !spacingSlider) return;
    const int n = Engine::Mathf::RoundToInt(countSlider->GetValue());
    const float spacing = spacingSlider->GetValue();
    if (countText) countText->text = std::to_string(n);
    if (spacingText) spacingText->text = FormatF2(spacing);

    int m = 0;
    for (std::size_t k = 0; k < children.size(); ++k) {
        Engine::Node* cube = children[k].Get();
        if (!cube) continue;
        // The index counts empty handles too, so a lost cube leaves fewer than n shown; m counts
        // the cubes really shown.
        const bool shown = static_cast<int>(k) < n;
        cube->SetActive(shown);
        if (shown) ++m;
    }

    const float q = cubeWidth + spacing;
    int e = 0;
    for (const Engine::Handle<Engine::Node>& handle : children) {
        Engine::Node* cube = handle.Get();
        if (!cube || !cube->IsActiveSelf()) continue;
        Engine::Vector3 position = cube->GetLocalPosition();
        // Subtracting half the row's span centres it: with q = 1.5 and m = 3, x is -1.5, 0 and
        // 1.5.
        position.x = q * static_cast<float>(e) - (q * static_cast<float>(m - 1)) * 0.5f;
        cube->SetLocalPosition(position);
        ++e;
    }
}

}  // namespace Quorvel
