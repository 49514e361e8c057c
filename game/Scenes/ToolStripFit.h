#pragma once
// Keeps a strip of equal items (laid out by a GridLayoutGroup on its node) within the stage's part
// of the window: as many items to a row as fit before the window's edge or before a panel standing
// at the side; a strip a little too long is drawn smaller (down to minScale), a longer one wraps
// into more rows.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Quorvel {

class ToolStripFit : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Node> sidePanel;  ///< when it stands right of the strip, the strip ends before it
    int itemCount = 7;
    float itemStep = 136.0f;  ///< from one item to the next across (canvas units)
    Engine::Vector2 itemSize{128.0f, 84.0f};
    float padding = 8.0f;
    float minScale = 0.8f;  ///< the smallest the strip is drawn to keep it in one row
    float minItemPixels = 44.0f;  ///< ... and never with items less tall than a finger's press
    /// A control kept just under the strip at its left edge (same parent and anchors), however
    /// many rows the strip takes.
    Engine::Handle<Engine::Node> below;
    float gap = 8.0f;
    /// Sizes the strip for the window as it is.
    void Update() override;
};

}  // namespace Quorvel
