#pragma once
// Keeps Bullet's dynamic AABB tree (btDbvt) shallow whatever the places of its leaves.
//
// Bullet inserts a leaf beside the one that a greedy walk from the root reaches. Leaves that come
// in a row along a line, or many on one point (a level without spacing keys), then pile up into a
// chain as long as their count, and every later insert, move and query walks that chain: adding n
// such colliders costs n^2. Here the tree is built top-down by median splits instead (n log n, depth
// about log2 n), and after a single insert or move the lowest subtree that lost its weight balance
// is built again, as in a scapegoat tree, so that no leaf sits deeper than about 2 log2 n.
//
// Inner nodes are allocated and freed the way Bullet itself does (btAlignedAlloc / btAlignedFree),
// so that the tree can go on being changed and freed by Bullet.

#include <cstddef>
#include <vector>

struct btDbvt;
struct btDbvtNode;

namespace Engine::BroadphaseTree {

/// Builds `tree` again from its own leaves and the loose leaves `extra` (their parent links are
/// ignored); `extra` leaves must already be counted in the tree's leaf count.
void Rebuild(btDbvt& tree, std::vector<btDbvtNode*> extra = {});

/// After `leaf` was inserted or moved: when it lies deeper than the balance allows, builds the
/// smallest subtree around it that is out of balance again.
void KeepBalanced(btDbvt& tree, btDbvtNode* leaf);

/// The number of inner nodes on the longest path from the root to a leaf (0 for one leaf or none).
std::size_t Depth(const btDbvt& tree);

/// The number of leaves reachable from the root.
std::size_t CountLeaves(const btDbvt& tree);

}  // namespace Engine::BroadphaseTree
