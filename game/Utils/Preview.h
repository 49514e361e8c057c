#pragma once
// Stage previews: clones that show what a level will hold without playing it.

namespace Engine {
class Node;
}

namespace Quorvel {

/// Switches off every behaviour on the node and on the descendants that are active below it, so a
/// preview never runs its game behaviour (also when the node itself is inactive).
void DisableBehaviours(Engine::Node& node);

}  // namespace Quorvel
