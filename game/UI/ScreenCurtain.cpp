/*
 * Counts the covering panels that are shown and keeps the curtain's collider enabled while there
 * are any. The count sits on the curtain's node, so panels pointing at one curtain share it
 * through Change.
 */
#include "UI/ScreenCurtain.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/World.h"

namespace Quorvel {

void ScreenCurtain::Change(int delta) {
    Engine::Collider* collider = curtain.Get();
    if (!collider) return;
    auto* users = collider->GetComponent<ScreenCurtainUsers>();
    if (!users) return;
    // Clamped so a surplus disable can't push the count below zero and swallow the next enable.
    users->count = std::max(0, users->count + delta);
    collider->SetEnabled(users->count > 0);
}

Engine::Collider* ScreenCurtain::BuildCurtain(Engine::Node& cameraNode, float nearPlane) {
    Engine::World* world = cameraNode.GetWorld();
    if (!world) return nullptr;
    Engine::Node* node = world->CreateNode("ScreenCurtain", &cameraNode);
    node->SetLocalPosition({0.0f, 0.0f, nearPlane + 0.05f});
    node->AddComponent<ScreenCurtainUsers>();
    auto* box = node->AddComponent<Engine::BoxCollider>();
    // Far wider than the view at this depth, for any window shape.
    box->SetSize({50.0f, 50.0f, 0.01f});
    box->SetEnabled(false);
    return box;
}

}  // namespace Quorvel
