#pragma once
// While a node tree is copied, handle copies are redirected from originals to their copies.

#include <memory>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace Engine::detail {

/// The liveness records prepared for the copies of one tree, by the original's record. Most
/// clones are a few objects (a bullet, a block), looked up along the list; a large tree is sorted
/// once and searched. Cleared, it keeps its room, so a world that clones reuses one.
class CloneMap {
public:
    void Add(const ObjectLife* original, std::shared_ptr<ObjectLife> copy);
    /// Call once every record is added, before lookups.
    void Seal();
    /// The copy's record, or nullptr when `original` is not in the copied tree.
    const std::shared_ptr<ObjectLife>* Find(const ObjectLife* original) const;
    void Clear();

private:
    static constexpr std::size_t LINEAR_LOOKUP = 48;
    std::vector<std::pair<const ObjectLife*, std::shared_ptr<ObjectLife>>> entries;
    bool sorted = false;
};

/// Lends a kept scratch object to one use at a time, its room kept from one use to the next. A use
/// that starts while it is lent (a clone made inside a copy, or by an Awake) gets one of its own.
template <typename T>
class ScratchLease {
public:
    ScratchLease(T& kept, bool& lent) : lent(lent), mine(!lent), object(mine ? kept : own) { lent = true; }
    ~ScratchLease() {
        if (mine) lent = false;
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    T& Get() { return object; }

private:
    bool& lent;
    bool mine;
    T own;
    T& object;
};

/// Makes `map` the active remapping for handle copies on this thread until destroyed.
class CloneScope {
public:
    explicit CloneScope(CloneMap& map);
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

private:
    CloneMap* previous;
};

}  // namespace Engine::detail
