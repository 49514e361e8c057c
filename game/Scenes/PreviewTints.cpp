/*
 * Each frame calls Refresh() on the direct children that carry a PigTint, skipping the others.
 */
#include "Scenes/PreviewTints.h"

#include "Scenes/PigTint.h"
#include "engine/Node.h"

namespace Quorvel {

void PreviewTints::LateUpdate() {
    for (Engine::Node* child : GetNode()->GetChildren())
        if (PigTint* tint = child->GetComponent<PigTint>()) tint->Refresh();
}

}  // namespace Quorvel
