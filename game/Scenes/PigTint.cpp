/*
 * Pushes the body's color, scaled by each part's shade, to the parts. Start registers as the
 * body's watcher before the first Refresh; later color changes arrive through
 * OnRendererColorChanged.
 */
#include "Scenes/PigTint.h"

#include "engine/MeshRenderer.h"

namespace Quorvel {

void PigTint::Start() {
    Watch();
    Refresh();
}

void PigTint::Watch() {
    if (Engine::MeshRenderer* source = body.Get()) source->colorWatcher = this;
}

void PigTint::OnRendererColorChanged(const Engine::MeshRenderer& renderer) {
    if (&renderer == body.Get()) Refresh();
}

void PigTint::Refresh() {
    const Engine::MeshRenderer* source = body.Get();
    if (!source) return;
    const Engine::Color color = source->GetColor();
    // Parts added or replaced while the body keeps its color are not tinted by this call.
    if (color == lastColor) return;
    lastColor = color;
    for (const Part& part : parts) {
        if (Engine::MeshRenderer* renderer = part.renderer.Get())
            renderer->SetColor({color.r * part.shade, color.g * part.shade, color.b * part.shade, color.a});
    }
}

}  // namespace Quorvel
