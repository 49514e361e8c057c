/*
 * Compares the stage's blocks with its deck and, when colors disagree, clones a popup, hands it
 * the list and both actions, and sizes its card to fit. activeWarning links the calls: Show uses
 * it to find the popup to replace, and IsOpen uses it to report the current one.
 */
#include "UI/ColorMismatchWarning.h"

#include "Game/ColorMismatches.h"
#include "UI/PlayerSetupWarningPopup.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

#include <algorithm>

namespace Quorvel {

bool ColorMismatchWarning::Show(std::function<void()> onFix, std::function<void()> onIgnore) {
    const Engine::Node* blocks = blockContainer.Get();
    const Engine::Node* deck = deckContainer.Get();
    Engine::World* world = GetWorld();
    if (!blocks || !deck || !world || !warningTemplate) return false;
    const std::vector<ColorMismatch> mismatches = FindColorMismatches(*blocks, *deck);
    if (mismatches.empty()) return false;
    // A warning already on show is replaced by one with the list as it stands now.
    if (PlayerSetupWarningPopup* old = activeWarning.Get()) world->Destroy(old->GetNode());
    Engine::Node* popup = world->Instantiate(*warningTemplate, popupParent.Get());
    auto* warning = popup ? popup->GetComponent<PlayerSetupWarningPopup>() : nullptr;
    if (!warning) return false;
    activeWarning = warning;
    warning->Setup(mismatches, std::move(onFix), std::move(onIgnore));
    if (Engine::Node* card = popup->Find(cardName))
        if (auto* rect = card->GetComponent<Engine::RectTransform>()) {
            // Rounds up so that a partly filled row counts: 5 mismatches at 2 per row give (5 + 2
            // - 1) / 2 = 3 rows, and a height of 430 + 3 * 184 = 982 with the default sizes.
            const int rows =
                (static_cast<int>(mismatches.size()) + itemsPerRow - 1) / std::max(1, itemsPerRow);
            float height = std::min(maxCardHeight, cardBaseHeight + rowHeight * static_cast<float>(rows));
            // Never taller than the window leaves (a landscape window is short): the list scrolls.
            if (const Engine::Node* parent = popup->GetParent()) {
                // With the default margin, a parent 900 high leaves 900 - 80 = 820, which would
                // cut a card of 982 down to 820. A result of zero or less is ignored.
                const float room = Engine::RectTransform::LocalRectOf(*parent).height - 2.0f * windowMargin;
                if (room > 0.0f) height = std::min(height, room);
            }
            rect->SetSizeDelta({rect->GetSizeDelta().x, height});
        }
    return true;
}

bool ColorMismatchWarning::IsOpen() const {
    const PlayerSetupWarningPopup* warning = activeWarning.Get();
    // A popup already marked for destruction counts as closed, although its node lasts until the
    // destruction is carried out.
    return warning && !warning->GetNode()->IsDestroyPending() && warning->GetNode()->IsActiveInHierarchy();
}

}  // namespace Quorvel
