/*
 * Builds the preview deck from a column-count slider and a row of per-column sliders that it
 * creates itself. Changes in these, and in the holding container's spacing slider, run through
 * OnSliderChanged to UpdateLayout. That method works in a fixed order, since later steps use
 * earlier results: the per-column sliders, their places and values, the number of pigs, and last
 * the pigs' places. Both lists grow and shrink at their end, so the remaining entries keep their
 * order.
 */
#include "Game/DeckContainerEdit.h"

#include <algorithm>
#include <string>

#include "Game/HoldingContainerEdit.h"
#include "Game/PigController.h"
#include "Utils/Preview.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

// x of column j's centre line in the deck container's space.
float ColumnX(float pitch, int j, int cols) {
    // With the fallback spacing 2.44 and a pig width of 2 the pitch is 4.44, and 3 columns stand
    // at -4.44, 0 and 4.44. A single column stands at 0.
    return pitch * (static_cast<float>(j) + static_cast<float>(cols - 1) * -0.5f);
}

}  // namespace

void DeckContainerEdit::Start() {
    Engine::World* world = GetWorld();
    if (world)
        for (Engine::Node* child : GetNode()->GetChildren()) world->Destroy(child);
    spawnedPigs.clear();

    const Engine::Handle<DeckContainerEdit> self(this);
    auto handler = [self](float value) {
        if (self) self->OnSliderChanged(value);
    };
    if (Engine::Slider* slider = columnCountSlider.Get()) {
        slider->SetMinValue(static_cast<float>(colMin));
        slider->SetMaxValue(static_cast<float>(colMax));
        slider->SetWholeNumbers(true);
        slider->onValueChanged.RemoveAllListeners();
        slider->onValueChanged.AddListener(handler);
    }
    // The holding gap is part of the deck pitch; the holding container keeps its own handler too.
    if (HoldingContainerEdit* holding = holdingContainerEdit.Get())
        if (Engine::Slider* spacing = holding->spacingSlider.Get())
            spacing->onValueChanged.AddListener(handler);
    UpdateLayout();
}

void DeckContainerEdit::OnSliderChanged(float) { UpdateLayout(); }

float DeckContainerEdit::Pitch() const {
    float spacing = FALLBACK_SPACING;
    if (HoldingContainerEdit* holding = holdingContainerEdit.Get())
        if (Engine::Slider* slider = holding->spacingSlider.Get()) spacing = slider->GetValue();
    return spacing + pigWidth;
}

void DeckContainerEdit::UpdateLayout() {
    Engine::World* world = GetWorld();
    if (!world || !columnCountSlider || !slidersContainer || !pigTemplate || !pigCountSliderTemplate) return;
    Engine::Node* deck = GetNode();

    const int cols = Engine::Mathf::RoundToInt(columnCountSlider->GetValue());
    if (columnCountText) columnCountText->text = std::to_string(cols);
    // Read once for the whole pass, so that sliders and pigs are placed with the same pitch and a
    // slider lines up with its column.
    const float p = Pitch();

    // Must run before the loops below, which read one slider per column. It may stop short when a
    // clone fails, so those loops go by the list's size and not by cols.
    UpdateSliders(cols);

    for (std::size_t j = 0; j < pigCountSliders.size(); ++j) {
        Engine::Slider* slider = pigCountSliders[j].Get();
        if (!slider) continue;
        // The sliders hang under another parent than the pigs, so the column's point goes from
        // deck space to world space and into slidersContainer's space. Its x alone is used; y and
        // z are fixed.
        const Engine::Vector3 worldPoint =
            deck->TransformPoint({ColumnX(p, static_cast<int>(j), cols), 0.0f, 0.0f});
        const Engine::Vector3 local = slidersContainer->InverseTransformPoint(worldPoint);
        Engine::Node* node = slider->GetNode();
        node->SetLocalPosition({local.x, SLIDER_LOCAL_Y, SLIDER_LOCAL_Z});
        node->SetLocalScale({SLIDER_SCALE, SLIDER_SCALE, SLIDER_SCALE});
        node->SetLocalRotation(Engine::Quaternion::Identity());
    }

    std::vector<int> counts;
    counts.reserve(pigCountSliders.size());
    int total = 0;
    for (std::size_t j = 0; j < pigCountSliders.size(); ++j) {
        Engine::Slider* slider = pigCountSliders[j].Get();
        // A slider that is gone counts as 0 but still gets an entry, so counts[j] stays the count
        // of column j.
        const int count = slider ? Engine::Mathf::RoundToInt(slider->GetValue()) : 0;
        counts.push_back(count);
        // A column below one pig takes none, so it adds none to the deck either.
        total += std::max(count, 0);
        if (!slider) continue;
        if (Engine::Node* labelNode = slider->GetNode()->Find(PIGS_TEXT_NAME))
            if (Engine::Text* label = labelNode->GetComponent<Engine::Text>())
                label->text = "Col " + std::to_string(j + 1) + ": " + std::to_string(count);
    }

    std::erase_if(spawnedPigs, [](const Engine::Handle<Engine::Node>& pig) { return pig == nullptr; });
    while (static_cast<int>(spawnedPigs.size()) < total) {
        Engine::Node* pig = world->Instantiate(*pigTemplate, deck);
        if (!pig) break;
        DisableBehaviours(*pig);
        if (PigController* controller = pig->GetComponent<PigController>())
            if (Engine::TextLabel* label = controller->ammoText.Get()) {
                // Done after DisableBehaviours, so that the label is on whatever that call
                // switched off.
                label->SetEnabled(true);
                label->GetNode()->SetActive(true);
                label->color.a = 1.0f;
            }
        spawnedPigs.emplace_back(pig);
    }
    while (static_cast<int>(spawnedPigs.size()) > total) {
        Engine::Node* pig = spawnedPigs.back().Get();
        spawnedPigs.pop_back();
        if (pig) world->Destroy(pig);
    }

    // The pigs have been cut by now: without columns there are no per-column sliders, the total is
    // 0 and the deck is already empty.
    if (cols < 1) return;
    const Engine::Quaternion facing = Engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    // Runs on across the columns: counts of 3 and 2 give pigs 0 to 2 to the first column and pigs
    // 3 and 4 to the second. Raising the first count therefore shifts which pigs stand in the
    // second.
    std::size_t next = 0;
    for (int j = 0; j < cols; ++j) {
        if (j >= static_cast<int>(counts.size()) || counts[static_cast<std::size_t>(j)] < 1) continue;
        const float x = ColumnX(p, j, cols);
        for (int i = 0; i < counts[static_cast<std::size_t>(j)] && next < spawnedPigs.size(); ++i) {
            Engine::Node* pig = spawnedPigs[next++].Get();
            if (!pig) continue;
            pig->SetActive(true);
            // Pig i stands i pitches along z from the column's first: at a pitch of 4.44 the third
            // pig is at 8.88.
            pig->SetLocalPosition({x, 0.0f, p * static_cast<float>(i)});
            pig->SetLocalRotation(facing);
        }
    }
}

// Existing columns keep their slider and its value, because entries are added and removed at the
// end. Going from 3 to 5 columns adds the fourth and fifth with NEW_COLUMN_PIGS pigs. When a clone
// cannot be made the list stays shorter than asked.
void DeckContainerEdit::UpdateSliders(int targetCount) {
    Engine::World* world = GetWorld();
    if (!world) return;
    const std::size_t target = static_cast<std::size_t>(std::max(targetCount, 0));
    const Engine::Handle<DeckContainerEdit> self(this);
    while (pigCountSliders.size() < target) {
        if (!slidersContainer || !pigCountSliderTemplate) break;
        Engine::Node* node = world->Instantiate(*pigCountSliderTemplate, slidersContainer.Get());
        if (!node) break;
        Engine::Slider* slider = node->GetComponent<Engine::Slider>();
        if (!slider) {
            // Without a slider the column could never be sized; say so instead of looping on it.
            Engine::Log::Error("The deck's pig-count slider template has no Slider on its root.");
            // The clone is not in the list yet, so it would otherwise stay under slidersContainer
            // with nothing to remove it later.
            world->Destroy(node);
            break;
        }
        // The range comes first, so that the starting value is set against this column's bounds
        // and not the template's.
        slider->SetMinValue(static_cast<float>(pigMin));
        slider->SetMaxValue(static_cast<float>(pigMax));
        slider->SetWholeNumbers(true);
        // Set before the handler is attached, so a new column does not lay the deck out again.
        slider->SetValue(static_cast<float>(NEW_COLUMN_PIGS));
        slider->onValueChanged.AddListener([self](float value) {
            if (self) self->OnSliderChanged(value);
        });
        // Numbered by column from 1, as their labels count, so that scripts can reach each one.
        node->SetName(pigCountSliderTemplate->GetName() + std::to_string(pigCountSliders.size() + 1));
        pigCountSliders.emplace_back(slider);
    }
    // A removed column's count is lost with its slider; if the column comes back it starts at
    // NEW_COLUMN_PIGS again.
    while (pigCountSliders.size() > target) {
        Engine::Slider* slider = pigCountSliders.back().Get();
        pigCountSliders.pop_back();
        if (slider) world->Destroy(slider->GetNode());
    }
}

}  // namespace Quorvel
