#pragma once
// While a node tree is copied, handle copies are redirected from originals to their copies.

#include <memory>
#include <unordered_map>

#include "engine/Object.h"

namespace Engine::detail {

using CloneMap = std::unordered_map<const ObjectLife*, std::shared_ptr<ObjectLife>>;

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
