#pragma once
// Keeps the painter's deck as tall as its rows of column panels, so that what hangs below it (the
// JSON exchange, a sibling: the deck's own children are the hub's to rebuild) moves down as columns are added and the painter's scroll view reaches it.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Quorvel {

class PainterDeckSizer : public Engine::Behaviour {
public:
    float rowHeight = 532.0f;  ///< canvas units per row of column panels, spacing included
    int perRow = 6;            ///< column panels to a row
    Engine::Handle<Engine::Node> below;  ///< a sibling kept `gap` under the deck (same anchors' top)
    float gap = 24.0f;

    /// The deck's height for its laid-out children now.
    void Update() override;
};

}  // namespace Quorvel
