/*
 * Lets a directional light join its world's RenderRegistry on Awake and leave it on OnDestroy,
 * with its direction read from the owning node on each call.
 */
#include "engine/Light.h"

#include "engine/Node.h"
#include "engine/RenderRegistry.h"

namespace Engine {

Vector3 DirectionalLight::GetDirection() const {
    const Node* node = GetNode();
    return node ? node->Forward().Normalized() : Vector3::Forward();
}

bool DirectionalLight::IsShining() const {
    const Node* node = GetNode();
    return enabled && node && node->IsInScene() && node->IsActiveInHierarchy();
}

void DirectionalLight::Awake() {
    if (World* world = GetWorld()) world->GetModule<RenderRegistry>().Add(this);
}

void DirectionalLight::OnDestroy() {
    // The registry holds the pointer given in Awake, so it must be dropped here.
    if (World* world = GetWorld())
        if (auto* registry = world->TryGetModule<RenderRegistry>()) registry->Remove(this);
}

}  // namespace Engine
