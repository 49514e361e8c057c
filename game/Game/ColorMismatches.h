#pragma once
// Reads the editor stage and lists, color by color, where the pigs' bullets differ from the blocks.

#include <vector>

#include "UI/PlayerSetupWarningPopup.h"

namespace Engine {
class Node;
}

namespace Quorvel {

/// The colors whose block count differs from the sum of the ammo of the pigs showing them.
/// Blocks are the active direct children of blockContainer with a color renderer; pigs the active
/// direct children of deckContainer with a PigController and a color renderer. Colors compare
/// exactly and are listed in order of first appearance among the blocks, then colors that only
/// pigs show, in order of first appearance among the pigs.
std::vector<ColorMismatch> FindColorMismatches(const Engine::Node& blockContainer,
                                               const Engine::Node& deckContainer);

}  // namespace Quorvel
