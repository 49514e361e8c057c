/*
 * Passes clicks on each group's minus and plus button to the matching pig-count slider of the
 * deck, and copies the sliders' values back into the groups every frame. The sliders hold the only
 * copy of a count: Change writes to them, and LateUpdate reads them without caching. A change made
 * on the slider itself therefore shows up here the same way as a click.
 */
#include "UI/PigCountButtons.h"

#include <algorithm>
#include <string>

#include "Game/DeckContainerEdit.h"
#include "engine/Button.h"
#include "engine/Mathf.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace Quorvel {

void PigCountButtons::Start() {
    // The listeners hold a handle instead of this and resolve it at click time, so a click after
    // the component is gone does nothing.
    const Engine::Handle<PigCountButtons> self(this);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const int column = static_cast<int>(i);
        if (Engine::Button* minus = groups[i].minus.Get())
            minus->onClick.AddListener([self, column] {
                if (PigCountButtons* me = self.Get()) me->Change(column, -1);
            });
        if (Engine::Button* plus = groups[i].plus.Get())
            plus->onClick.AddListener([self, column] {
                if (PigCountButtons* me = self.Get()) me->Change(column, 1);
            });
    }
    LateUpdate();
}

void PigCountButtons::Change(int column, int delta) {
    const DeckContainerEdit* edit = deck.Get();
    // There may be more groups than sliders, so the column is checked against the sliders of this
    // moment.
    if (!edit || column < 0 || static_cast<std::size_t>(column) >= edit->pigCountSliders.size()) return;
    // Rounding before adding keeps the count whole: a slider at 2.9 shows 3, and plus asks for 4.
    if (Engine::Slider* slider = edit->pigCountSliders[static_cast<std::size_t>(column)].Get())
        slider->SetValue(static_cast<float>(Engine::Mathf::RoundToInt(slider->GetValue()) + delta));
}

void PigCountButtons::LateUpdate() {
    const DeckContainerEdit* edit = deck.Get();
    const std::size_t shown = edit ? std::min(edit->pigCountSliders.size(), groups.size()) : 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Centred, column 1 at the right as the stage shows the deck from the camera.
        if (Engine::Node* node = groups[i].node.Get(); node && i < shown)
            if (auto* rect = node->GetComponent<Engine::RectTransform>()) {
                // With three columns and a spacing of 212 the groups sit at 212, 0 and -212. The i
                // < shown test above also keeps the unsigned shown - 1 from wrapping at 0.
                const float x = (static_cast<float>(shown - 1) * 0.5f - static_cast<float>(i)) * spacing;
                if (rect->GetAnchoredPosition().x != x) rect->SetAnchoredPosition({x, rect->GetAnchoredPosition().y});
            }
        const Engine::Slider* slider =
            edit && i < edit->pigCountSliders.size() ? edit->pigCountSliders[i].Get() : nullptr;
        if (Engine::Node* node = groups[i].node.Get(); node && node->IsActiveSelf() != (slider != nullptr))
            node->SetActive(slider != nullptr);
        if (!slider) continue;
        const int count = Engine::Mathf::RoundToInt(slider->GetValue());
        if (Engine::Text* text = groups[i].count.Get()) {
            const std::string shown = std::to_string(count);
            if (text->text != shown) text->text = shown;
        }
        if (Engine::Button* minus = groups[i].minus.Get())
            minus->interactable = static_cast<float>(count) > slider->GetMinValue();
        if (Engine::Button* plus = groups[i].plus.Get())
            plus->interactable = static_cast<float>(count) < slider->GetMaxValue();
    }
}

}  // namespace Quorvel
