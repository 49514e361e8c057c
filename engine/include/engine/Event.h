#pragma once
// UI events with two kinds of listeners.
//
// Scene-bound listeners ("persistent") are part of the scene content: they are set up by the code
// that builds a scene or a template, survive RemoveAllListeners and are copied when the owning
// component is cloned. One bound to a method of a component or node keeps a Handle to its target,
// so a target inside a cloned tree is remapped onto its copy; a target outside the tree stays.
//
// Code-added listeners (AddListener) are runtime wiring: RemoveAllListeners removes them and a
// cloned component starts without them (the clone's own Awake/Start wires itself again).
//
// Invoke calls the scene-bound listeners first, then the code-added ones, each in the order they
// were added, over a snapshot: listeners added or removed during Invoke take effect from the next
// Invoke on. A scene-bound listener whose target was destroyed is skipped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace Engine {

/// Identifies a code-added listener for Event::RemoveListener.
using ListenerId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    /// Copies the scene-bound listeners only (code-added listeners belong to the original).
    Event(const Event& other) : persistent(other.persistent) {}
    Event& operator=(const Event&) = delete;

    // ---- code-added listeners ------------------------------------------------------------------
    /// Adds a listener; returns its id for RemoveListener. An empty function is ignored (id 0).
    ListenerId AddListener(Callback callback) {
        if (!callback) return 0;
        listeners.push_back({++lastId, std::make_shared<Callback>(std::move(callback))});
        return lastId;
    }
    /// Removes one code-added listener; false when no listener has that id.
    bool RemoveListener(ListenerId id) {
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (it->id == id) {
                listeners.erase(it);
                return true;
            }
        return false;
    }
    /// Removes every code-added listener; scene-bound listeners stay.
    void RemoveAllListeners() { listeners.clear(); }

    // ---- scene-bound listeners -----------------------------------------------------------------
    /// Binds a method of `target` that takes the event's arguments, or no arguments at all (then the
    /// event's arguments are dropped, e.g. a slider's value change calling `UpdateColor()`).
    template <class T, class C, class... P>
    void AddPersistentListener(Handle<T> target, void (C::*method)(P...)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Object, T>);
        static_assert(sizeof...(P) == 0 || sizeof...(P) == sizeof...(Args),
                      "the method must take the event's arguments or none");
        if (!target || !method) return;
        if constexpr (sizeof...(P) == 0) {
            AddBound(Handle<Object>(target),
                     [method](Object* o, Args...) { (static_cast<T*>(o)->*method)(); });
        } else {
            static_assert((std::is_convertible_v<Args, P> && ...), "event arguments do not fit the method");
            AddBound(Handle<Object>(target),
                     [method](Object* o, Args... args) { (static_cast<T*>(o)->*method)(args...); });
        }
    }
    template <class T, class C, class... P>
    void AddPersistentListener(T* target, void (C::*method)(P...)) {
        AddPersistentListener(Handle<T>(target), method);
    }
    /// Binds a one-argument method called with a constant (the event's own arguments are dropped),
    /// e.g. a level button calling `OnLevelSelected(2)` or a close button calling `SetActive(false)`.
    /// A constant that is a Handle is remapped like the target when the event is cloned.
    template <class T, class C, class P, class V>
    void AddPersistentListener(Handle<T> target, void (C::*method)(P), V constant) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Object, T>);
        static_assert(std::is_convertible_v<const std::decay_t<V>&, P>,
                      "the constant does not fit the method");
        if (!target || !method) return;
        AddBound(Handle<Object>(target), [method, value = std::decay_t<V>(std::move(constant))](
                                             Object* o, Args...) { (static_cast<T*>(o)->*method)(value); });
    }
    template <class T, class C, class P, class V>
    void AddPersistentListener(T* target, void (C::*method)(P), V constant) {
        AddPersistentListener(Handle<T>(target), method, std::move(constant));
    }
    /// Binds a free function as scene content. It is copied with the event when cloned; Handles it
    /// captures by value are remapped then like any other Handle copy.
    void AddPersistentListener(Callback callback) {
        if (!callback) return;
        persistent.push_back(
            {Handle<Object>(), false, [cb = std::move(callback)](Object*, Args... args) { cb(args...); }});
    }

    // ---- queries and invocation ----------------------------------------------------------------
    std::size_t GetPersistentListenerCount() const { return persistent.size(); }
    std::size_t GetListenerCount() const { return listeners.size(); }  ///< code-added only
    /// Whether any listener of either kind is present.
    bool HasListeners() const { return !persistent.empty() || !listeners.empty(); }

    /// Calls scene-bound listeners, then code-added ones (see the header comment for the rules).
    void Invoke(Args... args) {
        std::vector<Bound> boundSnapshot = persistent;
        std::vector<Entry> codeSnapshot = listeners;
        for (Bound& b : boundSnapshot) {
            if (b.hasTarget) {
                Object* target = b.target.Get();
                if (!target) continue;
                b.call(target, args...);
            } else {
                b.call(nullptr, args...);
            }
        }
        for (Entry& e : codeSnapshot) (*e.callback)(args...);
    }

private:
    struct Bound {
        Handle<Object> target;  // copied by value: remapped while a tree is cloned
        bool hasTarget = false;
        std::function<void(Object*, Args...)> call;
    };
    struct Entry {
        ListenerId id;
        std::shared_ptr<Callback> callback;
    };

    void AddBound(Handle<Object> target, std::function<void(Object*, Args...)> call) {
        persistent.push_back({std::move(target), true, std::move(call)});
    }

    std::vector<Bound> persistent;
    std::vector<Entry> listeners;
    ListenerId lastId = 0;
};

}  // namespace Engine
