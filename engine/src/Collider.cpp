#include "engine/Collider.h"

#include "PhysicsWorld.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Engine {

// Copying does not notify; Awake does that.
Collider::Collider(const Collider& other) : Component(other), center(other.center), enabled(other.enabled) {}

void Collider::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    NotifyChanged();
}

bool Collider::IsActiveAndEnabled() const {
    const Node* node = GetNode();
    return enabled && node && node->IsInScene() && node->IsActiveInHierarchy();
}

// Unlike SetEnabled, this marks the collider even when the value stays the same.
void Collider::SetCenter(Vector3 value) {
    center = value;
    NotifyChanged();
}

void Collider::Awake() { NotifyChanged(); }
void Collider::OnTransformChanged() { NotifyChanged(); }
void Collider::OnActiveChanged() { NotifyChanged(); }

void Collider::NotifyChanged() {
    // A collider that moves every frame is still queued from its last move most of the time.
    if (physicsEntry && PhysicsWorld::MarkQueuedChanged(physicsEntry)) return;
    // Template nodes have no world and never take part.
    if (World* world = GetWorld()) world->GetModule<PhysicsWorld>().MarkChanged(*this);
}

}  // namespace Engine
