/*
 * Gives every object its own instance id and a shared life record that points back to it.
 * Destruction clears that pointer, so whoever still holds the record can see that the object is
 * gone. While a CloneScope is active, RemapLife swaps records through the map of the thread's
 * innermost scope.
 */
#include "engine/Object.h"

#include <atomic>
#include <unordered_map>

#include "CloneContext.h"

namespace Engine {

namespace {
std::uint64_t NextInstanceId() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Object::Object() : instanceId(NextInstanceId()), life(std::make_shared<ObjectLife>()) { life->object = this; }

Object::Object(const Object& other)
    : name(other.name), instanceId(NextInstanceId()), life(std::make_shared<ObjectLife>()) {
    life->object = this;
}

Object::~Object() {
    if (life && life->object == this) life->object = nullptr;
}

void Object::AdoptLife(std::shared_ptr<ObjectLife> prepared) {
    if (life && life->object == this) life->object = nullptr;
    life = std::move(prepared);
    life->object = this;
}

namespace detail {

namespace {
thread_local CloneMap* activeCloneMap = nullptr;
}

std::shared_ptr<ObjectLife> RemapLife(const std::shared_ptr<ObjectLife>& life) {
    if (activeCloneMap && life) {
        auto it = activeCloneMap->find(life.get());
        if (it != activeCloneMap->end()) return it->second;
    }
    return life;
}

CloneScope::CloneScope(CloneMap& map) : previous(activeCloneMap) { activeCloneMap = &map; }
// Putting the previous map back lets scopes nest, provided they end in reverse order.
CloneScope::~CloneScope() { activeCloneMap = previous; }

}  // namespace detail
}  // namespace Engine
