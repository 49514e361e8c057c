#include "BroadphaseTree.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <new>
#include <utility>

namespace Engine::BroadphaseTree {

namespace {

// A leaf with its box centre (times two, which orders the same), read once per build.
struct Item {
    float centre[3];
    btDbvtNode* node;
};

// One rebuild's lists, kept per thread (every search process of the solver has a world of its
// own): the leaves, and the inner nodes taken out, which the new tree reuses, so that keeping a
// tree balanced inside a frame asks the heap for nothing.
struct Scratch {
    std::vector<Item> items;
    std::vector<btDbvtNode*> spare;
    ~Scratch() {
        for (btDbvtNode* node : spare) {
            node->~btDbvtNode();
            btAlignedFree(node);
        }
    }
};
thread_local Scratch scratch;

btDbvtNode* NewInner(btDbvtNode* a, btDbvtNode* b) {
    btDbvtNode* node;
    if (!scratch.spare.empty()) {
        node = scratch.spare.back();
        scratch.spare.pop_back();
    } else {
        node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    }
    node->parent = nullptr;
    node->childs[0] = a;
    node->childs[1] = b;
    a->parent = node;
    b->parent = node;
    Merge(a->volume, b->volume, node->volume);
    return node;
}

// Halves by count along the axis where the centres spread most, so that the depth is ceil(log2 n)
// whatever the places; centres that all coincide split anywhere.
btDbvtNode* Build(Item* begin, Item* end) {
    const std::ptrdiff_t count = end - begin;
    if (count == 1) return begin->node;
    float lo[3] = {begin->centre[0], begin->centre[1], begin->centre[2]};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (const Item* it = begin + 1; it != end; ++it)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], it->centre[i]);
            hi[i] = std::max(hi[i], it->centre[i]);
        }
    int axis = 0;
    float widest = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (hi[i] - lo[i] > widest) {
            widest = hi[i] - lo[i];
            axis = i;
        }
    Item* middle = begin + count / 2;
    if (widest > 0.0f)
        std::nth_element(begin, middle, end,
                         [axis](const Item& a, const Item& b) { return a.centre[axis] < b.centre[axis]; });
    btDbvtNode* left = Build(begin, middle);
    btDbvtNode* right = Build(middle, end);
    return NewInner(left, right);
}

// Every leaf under `root` into `out`, the second child's side first (the order the builds were
// tuned with: the split's outcome depends on it); the inner nodes on the way go to the spares.
// The walk follows the parent links, so it needs no stack.
void TakeLeaves(btDbvtNode* root, std::vector<Item>& out) {
    btDbvtNode* node = root;
    for (;;) {
        while (node->isinternal()) node = node->childs[1];
        out.push_back({{}, node});
        // Up past every subtree that is done; from a second child, over to its first sibling.
        for (;;) {
            if (node == root) {
                if (node->isinternal()) scratch.spare.push_back(node);
                return;
            }
            btDbvtNode* parent = node->parent;
            const bool cameFromSecond = parent->childs[1] == node;
            if (node->isinternal()) scratch.spare.push_back(node);
            if (cameFromSecond) {
                node = parent->childs[0];
                break;
            }
            node = parent;
        }
    }
}

btDbvtNode* BuildFrom(std::vector<Item>& items) {
    for (Item& item : items) {
        const btVector3 c = item.node->volume.Mins() + item.node->volume.Maxs();
        // A centre that is not a number would break the ordering the split sorts by.
        for (int i = 0; i < 3; ++i) item.centre[i] = std::isnan(c[i]) ? 0.0f : c[i];
    }
    btDbvtNode* root = Build(items.data(), items.data() + items.size());
    root->parent = nullptr;
    return root;
}

// Leaves under `root`, walking by the parent links (no stack: this runs inside frames).
std::size_t CountUnder(const btDbvtNode* root) {
    std::size_t count = 0;
    const btDbvtNode* node = root;
    for (;;) {
        while (node->isinternal()) node = node->childs[0];
        ++count;
        for (;;) {
            if (node == root) return count;
            const btDbvtNode* parent = node->parent;
            if (parent->childs[0] == node) {
                node = parent->childs[1];
                break;
            }
            node = parent;
        }
    }
}

void RebuildSubtree(btDbvt& tree, btDbvtNode* top) {
    btDbvtNode* parent = top->parent;
    const int slot = parent && parent->childs[1] == top ? 1 : 0;
    std::vector<Item>& items = scratch.items;
    items.clear();
    TakeLeaves(top, items);
    btDbvtNode* rebuilt = BuildFrom(items);
    // The new subtree bounds the same leaves, so every box above it still holds it.
    rebuilt->parent = parent;
    if (parent)
        parent->childs[slot] = rebuilt;
    else
        tree.m_root = rebuilt;
}

}  // namespace

void Rebuild(btDbvt& tree, std::vector<btDbvtNode*> extra) {
    std::vector<Item>& items = scratch.items;
    items.clear();
    // Room for the whole tree, so that a later rebuild of it, or of a part, once leaves are gone
    // (that one runs inside a frame), takes nothing from the heap.
    const std::size_t total = static_cast<std::size_t>(std::max(tree.m_leaves, 0)) + extra.size();
    items.reserve(total);
    scratch.spare.reserve(total);
    if (tree.m_root) TakeLeaves(tree.m_root, items);
    for (btDbvtNode* leaf : extra) items.push_back({{}, leaf});
    tree.m_root = items.empty() ? nullptr : BuildFrom(items);
    // A tree built smaller than it was leaves inner nodes over: they go back to the heap.
    for (btDbvtNode* node : scratch.spare) {
        node->~btDbvtNode();
        btAlignedFree(node);
    }
    scratch.spare.clear();
}

void KeepBalanced(btDbvt& tree, btDbvtNode* leaf) {
    std::size_t depth = 0;
    for (const btDbvtNode* node = leaf; node->parent; node = node->parent) ++depth;
    // depth <= 2 log2 n + 1, in integers (this runs for every moved collider): 2^(depth - 1) <= n^2.
    const auto leaves = static_cast<std::uint64_t>(std::max(tree.m_leaves, 1));
    if (depth == 0 || (depth - 1 < 63 && (std::uint64_t{1} << (depth - 1)) <= leaves * leaves)) return;
    // Deeper than that, some ancestor has a child holding more than 1 / sqrt(2) of its leaves (else
    // every step down would shrink the count by that factor); the lowest such one is rebuilt.
    std::size_t size = 1;
    for (btDbvtNode* node = leaf; node->parent; node = node->parent) {
        btDbvtNode* parent = node->parent;
        const btDbvtNode* sibling = parent->childs[0] == node ? parent->childs[1] : parent->childs[0];
        const std::size_t total = size + CountUnder(sibling);
        if (2 * size * size > total * total) {
            RebuildSubtree(tree, parent);
            return;
        }
        size = total;
    }
}

std::size_t Depth(const btDbvt& tree) {
    if (!tree.m_root) return 0;
    std::size_t deepest = 0;
    std::vector<std::pair<const btDbvtNode*, std::size_t>> stack{{tree.m_root, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->isinternal()) {
            stack.push_back({node->childs[0], depth + 1});
            stack.push_back({node->childs[1], depth + 1});
        } else {
            deepest = std::max(deepest, depth);
        }
    }
    return deepest;
}

std::size_t CountLeaves(const btDbvt& tree) { return tree.m_root ? CountUnder(tree.m_root) : 0; }

}  // namespace Engine::BroadphaseTree
