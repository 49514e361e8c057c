#pragma once
// Preview pigs have every behaviour switched off, their tint among them, so no tint starts on its
// own. Once tinted, a pig's snout and ears follow its body at once (the tint watches the body
// renderer); this one behaviour on the container gives each newly placed pig its first tint.

#include <cstdint>

#include "engine/Behaviour.h"

namespace Quorvel {

class PreviewTints : public Engine::Behaviour {
public:
    /// Tints the pigs directly under this node, only in a frame after the scene's structure
    /// changed (a pig added): a frame that adds nothing looks at no pig and allocates nothing.
    void LateUpdate() override;

private:
    std::uint64_t seenStructure = 0;
    bool tinted = false;
};

}  // namespace Quorvel
