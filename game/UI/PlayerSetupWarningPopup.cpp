/*
 * Shows one list item per color mismatch and binds two buttons to the caller's actions. Setup
 * replaces the items from the template, then passes each button to BindChoice, which also happens
 * when the list can't be built. A click runs the stored action first and destroys the popup's node
 * afterwards.
 */
#include "UI/PlayerSetupWarningPopup.h"

#include <utility>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

std::string PlayerSetupWarningPopup::InfoText(const ColorMismatch& mismatch) {
    // In 64 bits: the difference of two 32-bit counts does not always fit in 32.
    const std::int64_t diff =
        static_cast<std::int64_t>(mismatch.bulletCount) - static_cast<std::int64_t>(mismatch.blockCount);
    // to_string writes a minus but no plus: with 12 blocks, 15 bullets give "+3", 10 give "-2" and
    // 12 give "0".
    const std::string diffText = diff > 0 ? "+" + std::to_string(diff) : std::to_string(diff);
    return "Blocks: " + std::to_string(mismatch.blockCount) +
           "\nBullets: " + std::to_string(mismatch.bulletCount) + "\nDiff: " + diffText;
}

void PlayerSetupWarningPopup::Setup(const std::vector<ColorMismatch>& mismatches, std::function<void()> onFix,
                                    std::function<void()> onIgnore) {
    Engine::World* world = GetWorld();
    if (world && itemsContainer) {
        for (Engine::Node* child : itemsContainer->GetChildren()) world->Destroy(child);
        if (itemTemplate) {
            for (const ColorMismatch& mismatch : mismatches) {
                Engine::Node* item = world->Instantiate(*itemTemplate, itemsContainer.Get());
                if (!item) continue;
                if (Engine::Node* circle = item->Find(COLOR_CIRCLE_NAME))
                    if (auto* image = circle->GetComponent<Engine::Image>()) image->color = mismatch.color;
                if (Engine::Node* info = item->Find(INFO_TEXT_NAME))
                    if (auto* text = info->GetComponent<Engine::Text>()) text->text = InfoText(mismatch);
                item->SetActive(true);
            }
        }
    }
    BindChoice(fixButton.Get(), std::move(onFix));
    BindChoice(ignoreButton.Get(), std::move(onIgnore));
}

void PlayerSetupWarningPopup::BindChoice(Engine::Button* button, std::function<void()> action) {
    if (!button) return;
    // Without this a second Setup would leave the earlier action bound, and one click would run
    // both.
    button->onClick.RemoveAllListeners();
    const Engine::Handle<PlayerSetupWarningPopup> self(this);
    button->onClick.AddListener([self, action = std::move(action)] {
        // Calling an empty std::function throws, so a choice without an action skips straight to
        // closing.
        if (action) action();
        // The action may already have closed the popup (or left the scene).
        if (!self) return;
        if (Engine::World* world = self->GetWorld()) world->Destroy(self->GetNode());
    });
}

}  // namespace Quorvel
