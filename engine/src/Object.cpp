/*
 * Gives each object an instance id and a shared ObjectLife record whose pointer back is cleared
 * when the object goes, so holders of the record can tell. For cloning, a CloneMap pairs original
 * records with prepared copies: Add the pairs, Seal, then open a CloneScope, during which copied
 * objects and remapped references find their new records.
 */
#include "engine/Object.h"

#include <algorithm>
#include <atomic>

#include "CloneContext.h"

namespace Engine {

namespace {
std::uint64_t NextInstanceId() {
    static std::uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Object::Object() : instanceId(NextInstanceId()), life(std::make_shared<ObjectLife>()) { life->object = this; }

Object::Object(std::shared_ptr<ObjectLife> prepared) : instanceId(NextInstanceId()), life(std::move(prepared)) {
    life->object = this;
}

// A copy made while its tree is cloned takes the record prepared for it at once.
Object::Object(const Object& other)
    : name(other.name), instanceId(NextInstanceId()), life(detail::CopyLife(other.life)) {
    life->object = this;
}

Object::~Object() {
    // A record that already points to another object is left alone.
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

// References to objects within the cloned tree turn to their copies; those to objects outside it
// keep the original record.
std::shared_ptr<ObjectLife> RemapLife(const std::shared_ptr<ObjectLife>& life) {
    if (activeCloneMap && life)
        if (const std::shared_ptr<ObjectLife>* copy = activeCloneMap->Find(life.get())) return *copy;
    return life;
}

// Unlike RemapLife, never falls back to the original's record: an object copied outside a clone
// gets a fresh one.
std::shared_ptr<ObjectLife> CopyLife(const std::shared_ptr<ObjectLife>& originalLife) {
    if (activeCloneMap && originalLife)
        if (const std::shared_ptr<ObjectLife>* copy = activeCloneMap->Find(originalLife.get())) return *copy;
    return std::make_shared<ObjectLife>();
}

void CloneMap::Add(const ObjectLife* original, std::shared_ptr<ObjectLife> copy) {
    entries.emplace_back(original, std::move(copy));
    sorted = false;
}

void CloneMap::Seal() {
    // Short lists stay unsorted and are searched from front to back.
    if (entries.size() <= LINEAR_LOOKUP) return;
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted = true;
}

const std::shared_ptr<ObjectLife>* CloneMap::Find(const ObjectLife* original) const {
    if (!sorted) {
        for (const auto& entry : entries)
            if (entry.first == original) return &entry.second;
        return nullptr;
    }
    auto it = std::lower_bound(entries.begin(), entries.end(), original,
                               [](const auto& entry, const ObjectLife* key) { return entry.first < key; });
    return it != entries.end() && it->first == original ? &it->second : nullptr;
}

void CloneMap::Clear() {
    entries.clear();
    sorted = false;
}

// Scopes on one thread may nest, as each puts back the map it found.
CloneScope::CloneScope(CloneMap& map) : previous(activeCloneMap) { activeCloneMap = &map; }
CloneScope::~CloneScope() { activeCloneMap = previous; }

}  // namespace detail
}  // namespace Engine
