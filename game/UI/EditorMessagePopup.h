#pragma once
// The editor's message popup over the stage: a short text that shows for a moment and hides again.
// A newer message replaces the one on show and gets its own full time.

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace Engine {
class Text;
}

namespace Quorvel {

class EditorMessagePopup : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Node> popup;        ///< the popup's node, hidden while no message shows
    Engine::Handle<Engine::Text> messageText;  ///< the message
    /// Seconds every message shows at the least, long enough to read a line.
    static constexpr float MIN_SECONDS = 2.5f;
    float popupDuration = MIN_SECONDS;  ///< seconds a message shows unless told otherwise

    /// Hides the popup.
    void Start() override;
    /// Shows text for `seconds` (popupDuration when 0 or less, MIN_SECONDS at the least) of game
    /// time; bytes that are no UTF-8 show as the replacement character. The popup grows downwards
    /// (its top edge stays) when the text needs more lines than the popup's own height holds.
    void Show(const std::string& text, float seconds = 0.0f);
    /// Hides the popup at once.
    void Hide();
    /// Whether a message shows now.
    bool IsShowing() const;

    /// Lines the text takes at the label's width and size, by an average glyph width.
    static int EstimateLines(const std::string& text, float width, float fontSize);

private:
    Engine::Routine HideLater(float seconds, std::uint64_t shown);
    void FitToText(const std::string& text);
    std::uint64_t shownCount = 0;
    bool measured = false;  // the sizes below are the scene's own
    Engine::Vector2 popupSize, popupPosition, textSize;
};

}  // namespace Quorvel
