#pragma once
// Base of everything that lives in a scene, and the weak handles that refer to it across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

/// Shared liveness record of one object. Handles hold it; the object clears `object` when its
/// destruction takes effect, so every handle reads as none from then on.
struct ObjectLife {
    Object* object = nullptr;
};

/// Base of nodes and components: a name, a process-unique id and the liveness record.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object& other);            ///< copies the name; a copy is a new object with a new id
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    std::uint64_t GetInstanceId() const { return instanceId; }

    /// The liveness record handles share; cloning swaps in a record prepared in advance.
    const std::shared_ptr<ObjectLife>& Life() const { return life; }
    void AdoptLife(std::shared_ptr<ObjectLife> prepared);

protected:
    /// An object whose liveness record was made beforehand (a node copied with its tree).
    explicit Object(std::shared_ptr<ObjectLife> prepared);

    std::string name;

private:
    std::uint64_t instanceId;
    std::shared_ptr<ObjectLife> life;
};

namespace detail {
/// While a tree is being cloned, handle copies consult this map to point at the copies.
std::shared_ptr<ObjectLife> RemapLife(const std::shared_ptr<ObjectLife>& life);
/// The record for a copy of the object with `originalLife`: the one prepared for it while its
/// tree is cloned, else a new one.
std::shared_ptr<ObjectLife> CopyLife(const std::shared_ptr<ObjectLife>& originalLife);
}  // namespace detail

/// Weak reference to an object of type T. Compares equal to none (nullptr) once the object's
/// destruction took effect. Copying a handle while a tree is cloned remaps references that
/// point inside the copied tree onto the copies.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : life(object ? object->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : life(detail::RemapLife(other.RawLife())) {}
    Handle(const Handle& other) : life(detail::RemapLife(other.life)) {}
    Handle(Handle&& other) noexcept = default;
    Handle& operator=(const Handle& other) {
        life = detail::RemapLife(other.life);
        return *this;
    }
    Handle& operator=(Handle&& other) noexcept = default;
    Handle& operator=(T* object) {
        life = object ? object->Life() : nullptr;
        return *this;
    }

    /// The object, or nullptr when none or destroyed.
    T* Get() const {
        if (!life || !life->object) return nullptr;
        return static_cast<T*>(life->object);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

    const std::shared_ptr<ObjectLife>& RawLife() const { return life; }

private:
    std::shared_ptr<ObjectLife> life;
};

/// Makes a handle of the object's own type.
template <class T>
Handle<T> MakeHandle(T* object) {
    return Handle<T>(object);
}

}  // namespace Engine
