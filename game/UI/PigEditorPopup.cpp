/*
 * Edits an ammo number and offers a choice of colors, reporting both through the two callbacks
 * given to Setup. Awake wires the fixed controls once, while Setup refills the panel and replaces
 * the callbacks each time it opens. Typed text and the step buttons take one path, through the
 * field's change event to OnAmmoInputChanged and then onAmmoChanged. Setup and ShowAmmo write to
 * the field silently, so a value coming from the caller is not sent back to it. Closing only
 * deactivates the node, and Setup activates it again.
 */
#include "UI/PigEditorPopup.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <utility>

#include "UI/ColorBadges.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/PointerHandlers.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<std::int32_t> PigEditorPopup::ParseAmmo(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // "12a" is refused only because ptr falls short of end. 2147483648 is refused through ec, as
    // it does not fit 32 bits.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

void PigEditorPopup::Awake() {
    Engine::Node* node = GetNode();
    auto* handlers = node->GetComponent<Engine::PointerHandlers>();
    if (!handlers) handlers = node->AddComponent<Engine::PointerHandlers>();
    // Every listener below tests this handle before use, so an event that arrives after the popup
    // is destroyed is ignored.
    const Engine::Handle<PigEditorPopup> self(this);
    handlers->onPointerEnter.AddListener([self] {
        if (self) self->OnPointerEnter();
    });
    handlers->onPointerExit.AddListener([self] {
        if (self) self->OnPointerExit();
    });
    if (Engine::Button* minus = ammoMinusButton.Get())
        minus->onClick.AddListener([self] {
            if (self) self->StepAmmo(-1);
        });
    if (Engine::Button* plus = ammoPlusButton.Get())
        plus->onClick.AddListener([self] {
            if (self) self->StepAmmo(1);
        });
    if (Engine::Button* close = closeButton.Get())
        close->onClick.AddListener([self] {
            if (self) self->Close();
        });
}

void PigEditorPopup::MarkColor(Engine::Color color) {
    Engine::World* world = GetWorld();
    Engine::Node* container = colorsContainer.Get();
    if (!world || !container) return;
    for (Engine::Node* entry : container->GetChildren()) {
        // Buttons that an earlier Setup destroyed can still be among the children, waiting for
        // their removal.
        if (entry->IsDestroyPending()) continue;
        const auto* image = entry->GetComponent<Engine::Image>();
        const bool current = image && image->color == color;
        Engine::Node* mark = entry->Find(CURRENT_MARK_NAME);
        // The mark is created the first time an entry becomes current and is then only switched on
        // and off, so an entry never chosen has none.
        if (!mark && current) {
            // A dark mark over the swatch (the scene's icon, else a plain dark veil).
            mark = world->CreateNode(CURRENT_MARK_NAME, entry);
            auto* rect = mark->AddComponent<Engine::RectTransform>();
            rect->StretchToParent();
            auto* ring = mark->AddComponent<Engine::Image>();
            ring->color = {0.2f, 0.16f, 0.28f, 0.85f};
            ring->texture = markIcon;
            // The mark lies over the button, so it must not catch the clicks meant for it.
            ring->raycastTarget = false;
        }
        if (mark) mark->SetActive(current);
    }
}

void PigEditorPopup::ShowAmmo(std::int32_t ammo) {
    if (Engine::InputField* field = ammoInput.Get()) field->SetTextWithoutNotify(std::to_string(ammo));
}

void PigEditorPopup::StepAmmo(int delta) {
    Engine::InputField* field = ammoInput.Get();
    if (!field) return;
    // Text that is not a number counts as 0, so plus on an empty field gives 1.
    const std::int64_t now = ParseAmmo(field->GetText()).value_or(0);
    // The sum is done in 64 bits, so a step up from INT32_MAX is clamped instead of overflowing. A
    // typed -5 stepped by 1 gives -4, which becomes 0.
    const std::int64_t next = std::clamp<std::int64_t>(now + delta, 0, INT32_MAX);
    field->SetText(std::to_string(next));  // through OnAmmoInputChanged, as typing would
}

void PigEditorPopup::Close() {
    isHovering = false;
    GetNode()->SetActive(false);
}

void PigEditorPopup::Setup(const std::vector<Engine::Color>& availableColors, Engine::Color currentColor,
                           std::int32_t currentAmmo, std::function<void(Engine::Color)> colorCallback,
                           std::function<void(std::int32_t)> ammoCallback) {
    onColorSelected = std::move(colorCallback);
    onAmmoChanged = std::move(ammoCallback);

    const Engine::Handle<PigEditorPopup> self(this);
    if (Engine::InputField* field = ammoInput.Get()) {
        // Filling the field must not reach a callback: not the one added below, nor one that an
        // earlier Setup left on the field.
        field->SetTextWithoutNotify(std::to_string(currentAmmo));
        // This clears every listener of the field, whoever added it. Without it each further Setup
        // would make one edit report once more.
        field->onValueChanged.RemoveAllListeners();
        field->onValueChanged.AddListener([self](const std::string& value) {
            if (self) self->OnAmmoInputChanged(value);
        });
    }

    Engine::World* world = GetWorld();
    if (world && colorsContainer) {
        for (Engine::Node* child : colorsContainer->GetChildren()) world->Destroy(child);
        if (colorButtonTemplate) {
            int code = 0;
            for (const Engine::Color& color : availableColors) {
                ++code;  // the picture's colors in palette order
                Engine::Node* entry = world->Instantiate(*colorButtonTemplate, colorsContainer.Get());
                // The code has already gone up, so an entry that cannot be made leaves a gap and
                // the later colors keep their own numbers.
                if (!entry) continue;
                ColorBadges::ShowSymbol(*entry, code);
                entry->SetLocalScale({COLOR_BUTTON_SCALE, COLOR_BUTTON_SCALE, COLOR_BUTTON_SCALE});
                if (auto* image = entry->GetComponent<Engine::Image>()) image->color = color;
                if (auto* button = entry->GetComponent<Engine::Button>()) {
                    // The color is captured by value because the caller's list may be gone by the
                    // time of the click. The callback is looked up in the member at that moment.
                    button->onClick.AddListener([self, color] {
                        if (self && self->onColorSelected) self->onColorSelected(color);
                    });
                }
            }
        }
    }
    GetNode()->SetActive(true);
}

// Text that does not parse, such as a lone "-" while typing, is dropped, so the caller keeps the
// last valid number. A typed -3 is passed on as it is, since the limit at 0 belongs to StepAmmo.
void PigEditorPopup::OnAmmoInputChanged(const std::string& value) {
    const std::optional<std::int32_t> ammo = ParseAmmo(value);
    if (!ammo) return;
    if (onAmmoChanged) onAmmoChanged(*ammo);
}

void PigEditorPopup::OnPointerEnter() { isHovering = true; }

void PigEditorPopup::OnPointerExit() {
    isHovering = false;
    GetNode()->SetActive(false);
}

}  // namespace Quorvel
