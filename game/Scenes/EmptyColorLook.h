#pragma once
// The colorizer's empty color marks a cell the picture does not cover: on the editor's stage such a
// block looks as the color says, translucent, while every other block stays as solid as in the game.
// Sits on the block container beside BlockContainerEdit.

#include "engine/Behaviour.h"

namespace Quorvel {

class EmptyColorLook : public Engine::Behaviour {
public:
    /// Blends the blocks of the empty color, and only those.
    void LateUpdate() override;
};

}  // namespace Quorvel
