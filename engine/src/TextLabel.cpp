/*
 * Keeps a text label listed in its world's render registry from Awake to OnDestroy and tells
 * whether it can be seen.
 */
#include "engine/TextLabel.h"

#include "engine/Node.h"
#include "engine/RenderRegistry.h"

namespace Engine {

bool TextLabel::IsVisible() const {
    const Node* node = GetNode();
    return enabled && !text.empty() && color.a > 0.0f && fontSize > 0.0f && node && node->IsInScene() &&
           node->IsActiveInHierarchy();
}

void TextLabel::Awake() {
    if (World* world = GetWorld()) world->GetModule<RenderRegistry>().Add(this);
}

void TextLabel::OnDestroy() {
    // Either lookup may give null, and then there is no list to leave.
    if (World* world = GetWorld())
        if (auto* registry = world->TryGetModule<RenderRegistry>()) registry->Remove(this);
}

}  // namespace Engine
