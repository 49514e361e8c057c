#pragma once
// Scene nodes: name, active flag, parent and ordered children, transform, components.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/Quaternion.h"
#include "engine/Vector.h"

namespace Engine {

class Behaviour;
class World;

namespace detail {
/// The frame callbacks that T, or a class between it and Behaviour, declares (a type whose
/// callback cannot be named from here counts as declaring it).
template <class T>
constexpr std::uint8_t DeclaredFrameCallbacks() {
    std::uint8_t mask = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= Component::CALLS_UPDATE;
    } else {
        mask |= Component::CALLS_UPDATE;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
            mask |= Component::CALLS_LATE_UPDATE;
    } else {
        mask |= Component::CALLS_LATE_UPDATE;
    }
    return mask;
}

/// dynamic_cast<T*> of a component, remembered per thread by the component's dynamic type. A
/// failing dynamic_cast compares type names along the whole hierarchy, and the scene and UI code
/// ask the same few questions of thousands of components a frame. The offset from a Component to
/// its T part is fixed for each most-derived type, so one cast per type and thread answers for all.
template <class T>
T* CastComponent(const Component* c) {
    if (!c) return nullptr;
    constexpr std::size_t SLOTS = 64;  // a power of two, more than the program's component types
    constexpr std::ptrdiff_t NOT_A = PTRDIFF_MIN;
    struct Slot {
        const std::type_info* type;
        std::ptrdiff_t offset;
    };
    thread_local Slot slots[SLOTS];
    auto* bytes = reinterpret_cast<char*>(const_cast<Component*>(c));
    const std::type_info* type = &typeid(*c);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (SLOTS - 1);
    for (std::size_t probe = 0; probe < SLOTS; ++probe, i = (i + 1) & (SLOTS - 1)) {
        Slot& slot = slots[i];
        if (slot.type == type) return slot.offset == NOT_A ? nullptr : reinterpret_cast<T*>(bytes + slot.offset);
        if (!slot.type) {
            T* t = dynamic_cast<T*>(const_cast<Component*>(c));
            slot = {type, t ? reinterpret_cast<const char*>(t) - bytes : NOT_A};
            return t;
        }
    }
    return dynamic_cast<T*>(const_cast<Component*>(c));
}
}  // namespace detail

class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- scene --------------------------------------------------------------------------------
    /// The world whose scene holds this node, or nullptr for a template (kept outside the scene).
    World* GetWorld() const { return world; }
    bool IsInScene() const { return world != nullptr; }
    /// True while Destroy() was called on this node or on one of its current ancestors: the node
    /// goes when that destruction takes effect, unless it leaves the doomed subtree before then.
    bool IsDestroyPending() const;

    // ---- hierarchy ----------------------------------------------------------------------------
    Node* GetParent() const { return parent; }
    /// Re-parents; keeps the world pose when worldPositionStays, else keeps the local values.
    /// A null parent makes the node a root of its scene (or of nothing, for templates).
    void SetParent(Node* newParent, bool worldPositionStays = true);
    std::size_t GetChildCount() const { return children.size(); }
    Node* GetChild(std::size_t index) const;
    /// The direct children in order (a copy: safe to iterate while re-parenting).
    std::vector<Node*> GetChildren() const;
    /// Direct child by name, or a path "a/b/c" of child names; nullptr if absent.
    Node* Find(const std::string& path) const;
    /// First node of this subtree (self included, depth first) whose name equals `name`.
    Node* FindInDescendants(const std::string& name, bool includeInactive = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Node* ancestor) const;   ///< self counts
    Node* GetRoot();

    // ---- active state -------------------------------------------------------------------------
    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    // ---- transform (local) --------------------------------------------------------------------
    Vector3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 value);
    Quaternion GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion value);
    Vector3 GetLocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value);
    Vector3 GetLocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    // ---- transform (world) --------------------------------------------------------------------
    Vector3 GetPosition() const { return GetLocalToWorldMatrix().GetPosition(); }
    void SetPosition(Vector3 value);
    Quaternion GetRotation() const {
        if (worldDirty) UpdateWorld();
        return worldRotation;
    }
    void SetRotation(Quaternion value);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    /// Approximate world scale (product of local scales; exact without rotated non-uniform parents).
    Vector3 GetLossyScale() const;
    const Matrix4x4& GetLocalToWorldMatrix() const {
        if (worldDirty) UpdateWorld();
        return worldMatrix;
    }
    Matrix4x4 GetWorldToLocalMatrix() const { return GetLocalToWorldMatrix().Inverse(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;   ///< rotation and scale
    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }
    /// Turns +z towards a world point.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());
    /// Rotates by Euler angles about the node's own axes (relativeToWorld: about world axes).
    void Rotate(Vector3 eulerDegrees, bool relativeToWorld = false);
    void Translate(Vector3 delta, bool relativeToWorld = true);
    /// Bumped whenever this node's world transform may have changed.
    std::uint64_t GetTransformStamp() const { return transformStamp; }

    // ---- components ---------------------------------------------------------------------------
    /// Creates a component of type T on this node. Awake (and OnEnable) run at once when the node
    /// is active in a scene; otherwise when it first is.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        static_cast<Component*>(raw)->frameCallbacks = detail::DeclaredFrameCallbacks<T>();
        if constexpr (std::is_copy_constructible_v<T>) {
            SetCloner(*raw, [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            });
        }
        AttachComponent(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = detail::CastComponent<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
        return out;
    }
    /// This node first, then its descendants depth-first in child order; active nodes only
    /// unless includeInactive (this node itself is searched even when inactive only if asked).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children)
            if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    std::size_t GetComponentCount() const { return components.size(); }
    Component* GetComponentAt(std::size_t index) const;

    /// The components of type T in this subtree (active nodes only unless includeInactive), depth
    /// first, this node's own first.
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (auto& c : components)
            if (auto* t = detail::CastComponent<T>(c.get())) out.push_back(t);
        for (auto& child : children) child->template CollectInChildren<T>(out, includeInactive);
    }

    /// Whether a component of type T in this subtree passes `test` (active nodes only unless
    /// includeInactive), in the order CollectInChildren lists them; stops at the first.
    template <class T, class Test>
    bool AnyInChildren(Test& test, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return false;
        for (auto& c : components)
            if (auto* t = detail::CastComponent<T>(c.get()); t && test(*t)) return true;
        for (auto& child : children)
            if (child->template AnyInChildren<T>(test, includeInactive)) return true;
        return false;
    }

private:
    friend class World;
    friend class Component;
    Node(std::string name, std::shared_ptr<ObjectLife> prepared);
    static void SetCloner(Component& c, std::unique_ptr<Component> (*cloner)(const Component&));
    void AttachComponent(std::unique_ptr<Component> component);
    void MarkTransformDirty();
    void RefreshActiveInHierarchy(bool parentActive);
    void SetWorldRecursive(World* w);

    World* world = nullptr;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyRequested = false;   // Destroy() was called on this very node
    bool destroyCollected = false;   // its destruction is taking effect (callbacks ran or are running)
    bool persistent = false;
    int transformWatchers = 0;

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};
    mutable Matrix4x4 worldMatrix;
    mutable Quaternion worldRotation;
    mutable bool worldDirty = true;
    std::uint64_t transformStamp = 1;
    void UpdateWorld() const;
};

template <class T>
T* Component::GetComponent() const {
    return node ? node->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return node ? node->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return node ? node->GetComponentInParent<T>() : nullptr;
}

}  // namespace Engine
