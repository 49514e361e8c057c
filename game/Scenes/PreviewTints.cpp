/*
 * Refreshes the PigTint on each direct child on the first pass, then only when the world's
 * structure version has moved, so other frames cost just a comparison.
 */
#include "Scenes/PreviewTints.h"

#include "Scenes/PigTint.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Quorvel {

void PreviewTints::LateUpdate() {
    const Engine::World* world = GetWorld();
    const std::uint64_t structure = world ? world->GetStructureVersion() : 0;
    if (tinted && structure == seenStructure) return;
    tinted = true;
    seenStructure = structure;
    const Engine::Node* node = GetNode();
    for (std::size_t i = 0; i < node->GetChildCount(); ++i)
        if (PigTint* tint = node->GetChild(i)->GetComponent<PigTint>()) tint->Refresh();
}

}  // namespace Quorvel
