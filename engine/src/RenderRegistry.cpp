/*
 * Keeps mesh renderers, text labels and directional lights in separate lists, with overloads
 * choosing the list by pointer type.
 */
#include "engine/RenderRegistry.h"

#include <algorithm>

#include "engine/Light.h"

namespace Engine {

// Takes the first shining light in list order, not the brightest; callers must handle null when
// none shines.
DirectionalLight* RenderRegistry::FindMainLight() const {
    for (DirectionalLight* light : lights.Items())
        if (light->IsShining()) return light;
    return nullptr;
}

void RenderRegistry::Add(MeshRenderer* renderer) { meshRenderers.Add(renderer); }
void RenderRegistry::Remove(MeshRenderer* renderer) { meshRenderers.Remove(renderer); }
void RenderRegistry::Add(TextLabel* label) { textLabels.Add(label); }
void RenderRegistry::Remove(TextLabel* label) { textLabels.Remove(label); }
void RenderRegistry::Add(DirectionalLight* light) { lights.Add(light); }
void RenderRegistry::Remove(DirectionalLight* light) { lights.Remove(light); }

}  // namespace Engine
