/*
 * Keeps the transparency of spawned blocks in step with their current color, by polling in
 * LateUpdate.
 */
#include "Scenes/EmptyColorLook.h"

#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "engine/MeshRenderer.h"

namespace Quorvel {

void EmptyColorLook::LateUpdate() {
    const auto* grid = GetComponent<BlockContainerEdit>();
    if (!grid) return;
    // The flag is written both ways, so a block repainted from the empty color turns solid again;
    // handles that yield null are skipped.
    for (const Engine::Handle<Engine::Node>& handle : grid->spawnedBlocks)
        if (const Engine::Node* block = handle.Get())
            if (auto* renderer = block->GetComponentInChildren<Engine::MeshRenderer>(true))
                renderer->GetMaterial().transparent = renderer->GetColor() == BlockColorizer::EMPTY_COLOR;
}

}  // namespace Quorvel
