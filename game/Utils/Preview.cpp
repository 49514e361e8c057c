/*
 * Walks a node tree depth first, disabling behaviours and leaving out each inactive child with its
 * whole subtree.
 */
#include "Utils/Preview.h"

#include "engine/Behaviour.h"
#include "engine/Node.h"

namespace Quorvel {

void DisableBehaviours(Engine::Node& node) {
    for (Engine::Behaviour* behaviour : node.GetComponents<Engine::Behaviour>()) behaviour->SetEnabled(false);
    for (Engine::Node* child : node.GetChildren())
        if (child->IsActiveSelf()) DisableBehaviours(*child);
}

}  // namespace Quorvel
