#pragma once
// Opens the color mismatch warning over the editor: a fresh popup cloned from its template, listing
// the stage's colors whose bullets differ from their blocks, with the caller's fix and ignore
// actions. One warning at a time.

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Quorvel {

class PlayerSetupWarningPopup;

class ColorMismatchWarning : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Node> warningTemplate;  ///< template with a PlayerSetupWarningPopup on its root
    Engine::Handle<Engine::Node> popupParent;      ///< where the popup is cloned (the screen canvas)
    Engine::Handle<Engine::Node> blockContainer;   ///< the stage's blocks
    Engine::Handle<Engine::Node> deckContainer;    ///< the stage's pigs
    Engine::Handle<PlayerSetupWarningPopup> activeWarning;  ///< the warning on show, or none
    /// The card that holds the list (a child of the popup's root by this name) grows with the list:
    /// its height is cardBaseHeight plus rowHeight for every row of itemsPerRow items.
    std::string cardName = "ColorWarningCard";
    float cardBaseHeight = 430.0f;
    float rowHeight = 184.0f;
    int itemsPerRow = 2;
    float maxCardHeight = 1700.0f;
    float windowMargin = 40.0f;  ///< canvas units kept free above and below the card

    /// Shows the warning when the stage has mismatches and returns true; false (nothing shown, no
    /// action run) when every color adds up.
    bool Show(std::function<void()> onFix, std::function<void()> onIgnore);
    /// Whether a warning shows now.
    bool IsOpen() const;
};

}  // namespace Quorvel
