#pragma once
// Shows another label's text: one value on two screens (the level number on the HUD and on the
// result panels) without a second field for the code that writes it.

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class Text;
}

namespace Quorvel {

/// Copies source's text into the Text on its own node every frame, after the frame's updates.
class TextMirror : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Text> source;  ///< the label to follow; none leaves the text as it is

    /// Copies at once, so that a label shown this frame never shows a stale text.
    void Start() override;
    /// Copies the source's text.
    void LateUpdate() override;

private:
    void Copy();
};

}  // namespace Quorvel
