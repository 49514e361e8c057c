/*
 * Ties a mesh and material to a node, and enters the renderer in its world's RenderRegistry on
 * Awake and takes it out on OnDestroy.
 */
#include "engine/MeshRenderer.h"

#include "engine/Node.h"
#include "engine/RenderRegistry.h"

namespace Engine {

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> mesh, Material material)
    : mesh(std::move(mesh)), material(std::move(material)) {}

bool MeshRenderer::IsVisible() const {
    const Node* node = GetNode();
    return enabled && mesh && node && node->IsInScene() && node->IsActiveInHierarchy();
}

void MeshRenderer::NotifyColorWatcher() {
    if (Component* watcher = colorWatcher.Get()) watcher->OnRendererColorChanged(*this);
}

void MeshRenderer::Awake() {
    if (World* world = GetWorld()) world->GetModule<RenderRegistry>().Add(this);
}

void MeshRenderer::OnDestroy() {
    // Unlike Awake, removal copes with a world that has no registry: there is then nothing to
    // leave.
    if (World* world = GetWorld())
        if (auto* registry = world->TryGetModule<RenderRegistry>()) registry->Remove(this);
}

}  // namespace Engine
