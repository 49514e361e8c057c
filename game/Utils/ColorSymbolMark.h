#pragma once
// The color symbol on a block or pig: at its start it takes the shape of its owner's color code
// and shows while symbols are on, then switches itself off (no per-frame work); the setting's
// switch updates every mark at once (ColorSymbols::UpdateAll).

#include "engine/Behaviour.h"

namespace Quorvel {

/// Gives a "ColorSymbol" node its shape once, at start.
class ColorSymbolMark : public Engine::Behaviour {
public:
    /// Shapes and shows or hides the mark, then disables this behaviour.
    void Start() override;
};

}  // namespace Quorvel
