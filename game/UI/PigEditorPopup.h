#pragma once
// The small panel that edits one stage pig: a color button per picture color and a number field
// with the pig's ammo. Choices go straight to the caller's two callbacks; the popup knows nothing
// of pigs. It hides itself for good once the pointer leaves it.
//
// The template's root carries this component and a PointerHandlers for its area (one is added
// when the root has none).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class InputField;
class Texture2D;
}

namespace Quorvel {

class PigEditorPopup : public Engine::Behaviour {
public:
    /// Local scale of every color button under colorsContainer.
    static constexpr float COLOR_BUTTON_SCALE = 2.0f;

    Engine::Handle<Engine::Node> colorsContainer;        ///< parent of the color buttons; replaced by Setup
    Engine::Handle<Engine::InputField> ammoInput;        ///< shows and edits the ammo
    Engine::Handle<Engine::Node> colorButtonTemplate;    ///< an image (the swatch) and a button on its root
    std::function<void(Engine::Color)> onColorSelected;  ///< set by Setup
    std::function<void(std::int32_t)> onAmmoChanged;     ///< set by Setup
    bool isHovering = false;                             ///< the pointer is over the popup
    Engine::Handle<Engine::Button> ammoMinusButton;      ///< one shot less (not below 0)
    Engine::Handle<Engine::Button> ammoPlusButton;       ///< one shot more
    Engine::Handle<Engine::Button> closeButton;          ///< hides the popup
    std::shared_ptr<const Engine::Texture2D> markIcon;   ///< drawn over the current color's button
    /// Name of the mark a color button wears while its color is the pig's.
    static constexpr const char* CURRENT_MARK_NAME = "CurrentMark";

    /// Wires the pointer enter / leave events of the popup's area.
    void Awake() override;

    /// Fills the popup (ammo text, one button per color in list order) and shows it. Filling the
    /// field does not call the ammo callback; a second call replaces buttons and listener. The
    /// buttons do not mark currentColor.
    void Setup(const std::vector<Engine::Color>& availableColors, Engine::Color currentColor,
               std::int32_t currentAmmo, std::function<void(Engine::Color)> colorCallback,
               std::function<void(std::int32_t)> ammoCallback);
    /// Marks the color button of exactly `color` (and no other) as the pig's current color.
    void MarkColor(Engine::Color color);
    /// Shows `ammo` in the field without calling the ammo callback.
    void ShowAmmo(std::int32_t ammo);
    /// Moves the ammo in the field by `delta` (not below 0), through the ammo callback.
    void StepAmmo(int delta);
    /// Hides the popup (the close button; it is not destroyed).
    void Close();
    /// Value-changed handler of ammoInput: passes a valid number to onAmmoChanged, ignores the rest.
    void OnAmmoInputChanged(const std::string& value);
    /// The pointer entered the popup.
    void OnPointerEnter();
    /// The pointer left the popup: it hides (it is not destroyed and does not show again by itself).
    void OnPointerExit();

    /// A decimal 32-bit signed integer with optional white space around it and an optional sign;
    /// none for anything else, an empty text or a number out of range.
    static std::optional<std::int32_t> ParseAmmo(std::string_view text);
};

}  // namespace Quorvel
