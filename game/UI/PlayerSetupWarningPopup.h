#pragma once
// The color mismatch warning: one list item per color that compares its blocks with the bullets
// its pigs carry, and two choices, fix and ignore. What the choices do is the caller's; the popup
// runs the chosen action and then destroys itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
}

namespace Quorvel {

/// One color whose bullets differ from its blocks (a plain value).
struct ColorMismatch {
    Engine::Color color;           ///< the color the entry is about
    std::int32_t blockCount = 0;   ///< blocks of that color
    std::int32_t bulletCount = 0;  ///< the sum of the ammo of the pigs of that color

    bool operator==(const ColorMismatch&) const = default;
};

class PlayerSetupWarningPopup : public Engine::Behaviour {
public:
    /// Direct child of an item that shows the color (an image).
    static constexpr const char* COLOR_CIRCLE_NAME = "ColorCircle";
    /// Direct child of an item that shows the counts (a UI text).
    static constexpr const char* INFO_TEXT_NAME = "InfoText";

    Engine::Handle<Engine::Node> itemsContainer;  ///< parent of the list items; replaced by Setup
    Engine::Handle<Engine::Node> itemTemplate;    ///< one list item: "ColorCircle" and "InfoText" children
    Engine::Handle<Engine::Button> fixButton;     ///< the fix choice
    Engine::Handle<Engine::Button> ignoreButton;  ///< the ignore choice

    /// Fills the list with one item per entry and binds the two buttons: each runs its action (when
    /// given) and then destroys the popup's node. A second call replaces list and actions.
    void Setup(const std::vector<ColorMismatch>& mismatches, std::function<void()> onFix,
               std::function<void()> onIgnore);

    /// "Blocks: B\nBullets: N\nDiff: D", D = N - B with a "+" when positive.
    static std::string InfoText(const ColorMismatch& mismatch);

private:
    void BindChoice(Engine::Button* button, std::function<void()> action);
};

}  // namespace Quorvel
