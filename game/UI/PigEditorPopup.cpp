#include "UI/PigEditorPopup.h"

#include <charconv>
#include <utility>

#include "UI/ColorBadges.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/PointerHandlers.h"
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
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

void PigEditorPopup::Awake() {
    Engine::Node* node = GetNode();
    auto* handlers = node->GetComponent<Engine::PointerHandlers>();
    if (!handlers) handlers = node->AddComponent<Engine::PointerHandlers>();
    const Engine::Handle<PigEditorPopup> self(this);
    handlers->onPointerEnter.AddListener([self] {
        if (self) self->OnPointerEnter();
    });
    handlers->onPointerExit.AddListener([self] {
        if (self) self->OnPointerExit();
    });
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
                if (!entry) continue;
                ColorBadges::ShowSymbol(*entry, code);
                entry->SetLocalScale({COLOR_BUTTON_SCALE, COLOR_BUTTON_SCALE, COLOR_BUTTON_SCALE});
                if (auto* image = entry->GetComponent<Engine::Image>()) image->color = color;
                if (auto* button = entry->GetComponent<Engine::Button>()) {
                    button->onClick.AddListener([self, color] {
                        if (self && self->onColorSelected) self->onColorSelected(color);
                    });
                }
            }
        }
    }
    GetNode()->SetActive(true);
}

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
