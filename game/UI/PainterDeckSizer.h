#pragma once
// Keeps the painter's deck as tall as its rows of column panels, so that what hangs below it (the
// JSON exchange) moves down as columns are added and the painter's scroll view reaches it.

#include "engine/Behaviour.h"

namespace Quorvel {

class PainterDeckSizer : public Engine::Behaviour {
public:
    float rowHeight = 532.0f;  ///< canvas units per row of column panels, spacing included
    int perRow = 6;            ///< column panels to a row

    /// The deck's height for its laid-out children now.
    void Update() override;
};

}  // namespace Quorvel
