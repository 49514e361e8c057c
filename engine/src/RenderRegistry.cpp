#include "engine/RenderRegistry.h"

#include <algorithm>

#include "engine/Light.h"

namespace Engine {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Order is kept (the renderer may rely on awake order for equal draw keys); removals are rare
// compared with the per-frame reads, so a linear erase is fine.
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

DirectionalLight* RenderRegistry::FindMainLight() const {
    for (DirectionalLight* light : lights)
        if (light->IsShining()) return light;
    return nullptr;
}

void RenderRegistry::Add(MeshRenderer* renderer) { AddOnce(meshRenderers, renderer); }
void RenderRegistry::Remove(MeshRenderer* renderer) { RemoveItem(meshRenderers, renderer); }
void RenderRegistry::Add(TextLabel* label) { AddOnce(textLabels, label); }
void RenderRegistry::Remove(TextLabel* label) { RemoveItem(textLabels, label); }
void RenderRegistry::Add(DirectionalLight* light) { AddOnce(lights, light); }
void RenderRegistry::Remove(DirectionalLight* light) { RemoveItem(lights, light); }

}  // namespace Engine
