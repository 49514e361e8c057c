#pragma once
// Preview pigs have every behaviour switched off, their tint among them; this one behaviour on the
// container keeps their snouts and ears in their body's color, as the author recolors them.

#include "engine/Behaviour.h"

namespace Quorvel {

class PreviewTints : public Engine::Behaviour {
public:
    /// Refreshes the tint of every pig directly under this node.
    void LateUpdate() override;
};

}  // namespace Quorvel
