/*
 * Holds template roots through owning pointers and lends out raw ones, so callers must not delete
 * them.
 */
#include "Scenes/SceneContent.h"

#include "engine/World.h"

namespace Quorvel {

Engine::Node* SceneContent::CreateTemplate(const std::string& name) {
    templates.push_back(Engine::World::CreateTemplate(name));
    return templates.back().get();
}

Engine::Node* SceneContent::FindTemplate(const std::string& name) const {
    // Searched in creation order, so of two templates with the same name the older is found.
    for (const auto& root : templates)
        if (root->GetName() == name) return root.get();
    return nullptr;
}

}  // namespace Quorvel
