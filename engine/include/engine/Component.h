#pragma once
// Components: the parts a node is made of. Behaviour adds the enabled flag and frame callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace Engine {

class MeshRenderer;

class Node;
class World;

/// A part of one node. Copyable: cloning a node tree copy-constructs each component, and handles
/// inside the copy that pointed into the copied tree are remapped onto the copies.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    /// The owning node; never null once the component was added.
    Node* GetNode() const { return node; }
    World* GetWorld() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Runs once when the component exists on a node that is active in a scene.
    virtual void Awake() {}
    /// Runs when the component becomes active and enabled (after Awake), and when it stops being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    /// Runs when the component's destruction takes effect (end of frame), before it is freed.
    virtual void OnDestroy() {}
    /// Runs when the node's world transform may have changed (only if WantsTransformEvents()).
    virtual void OnTransformChanged() {}
    /// Runs when the node's active-in-hierarchy state changed, after OnEnable/OnDisable.
    virtual void OnActiveChanged() {}
    virtual bool WantsTransformEvents() const { return false; }
    /// Runs at once when the main color of a renderer that names this component its colorWatcher
    /// changed to another value.
    virtual void OnRendererColorChanged(const MeshRenderer& renderer) {}

    /// Whether this component currently takes part (Behaviour: enabled; others: always).
    virtual bool IsEnabledFlag() const { return true; }

    /// Copies this component (its dynamic type) or returns nullptr if it cannot be copied.
    std::unique_ptr<Component> CloneComponent() const;

    /// Frame callbacks of a behaviour, as bits of frameCallbacks.
    static constexpr std::uint8_t CALLS_UPDATE = 1;
    static constexpr std::uint8_t CALLS_LATE_UPDATE = 2;

private:
    friend class Node;
    friend class World;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    Node* node = nullptr;
    Cloner cloner = nullptr;
    // Which of Update / LateUpdate the component's type declares (Node::AddComponent finds out):
    // the world lists a behaviour for a callback only when its type has one of its own.
    std::uint8_t frameCallbacks = CALLS_UPDATE | CALLS_LATE_UPDATE;
    bool awakened = false;
    bool enabledNotified = false;   // OnEnable ran and OnDisable has not yet
    // The node's active-in-hierarchy flag, kept here wherever the node's changes: the frame's
    // passes read it for every behaviour, and the node itself lies elsewhere in memory.
    bool nodeActive = true;
    // WantsTransformEvents(), asked once when the component joins its node (it never changes).
    bool watchesTransform = false;
    bool destroyPending = false;
};

}  // namespace Engine
