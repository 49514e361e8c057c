/*
 * Components reach their world through the node they sit on, and behaviours hand routines and
 * enable changes on to that world, which does the actual work.
 */
#include "engine/Behaviour.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Engine {

// The node is not taken over from other, so a copy does not count as attached to the same place.
Component::Component(const Component& other)
    : Object(other), cloner(other.cloner), frameCallbacks(other.frameCallbacks) {}

World* Component::GetWorld() const { return node ? node->GetWorld() : nullptr; }

std::unique_ptr<Component> Component::CloneComponent() const { return cloner ? cloner(*this) : nullptr; }

Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled(other.enabled) {}

// Asks for the current world instead of going through the node, so routines are stopped even when
// no node is set.
Behaviour::~Behaviour() {
    if (World* w = World::TryCurrent()) w->StopRoutines(*this);
}

void Behaviour::SetEnabled(bool value) {
    // Setting the same value again sends no second notice to the world.
    if (enabled == value) return;
    enabled = value;
    if (World* w = GetWorld()) w->BehaviourEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && GetNode() && GetNode()->IsActiveInHierarchy() && GetNode()->IsInScene();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    World* w = GetWorld();
    // Without a world the routine is dropped and the caller gets an empty handle.
    if (!w) {
        Log::Error("A routine can only be started by a behaviour in the scene: " + GetName());
        return {};
    }
    return w->StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& routine) {
    if (World* w = GetWorld()) w->StopRoutine(routine);
}

void Behaviour::StopAllRoutines() {
    if (World* w = GetWorld()) w->StopRoutines(*this);
}

}  // namespace Engine
