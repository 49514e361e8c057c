#include "Scenes/PigTint.h"

#include "engine/MeshRenderer.h"

namespace Quorvel {

void PigTint::LateUpdate() { Refresh(); }

void PigTint::Refresh() {
    const Engine::MeshRenderer* source = body.Get();
    if (!source) return;
    const Engine::Color color = source->GetColor();
    // Most frames nothing changed: deck pigs only blend while they brighten or dim.
    if (color == lastColor) return;
    lastColor = color;
    for (const Part& part : parts) {
        if (Engine::MeshRenderer* renderer = part.renderer.Get())
            renderer->SetColor({color.r * part.shade, color.g * part.shade, color.b * part.shade, color.a});
    }
}

}  // namespace Quorvel
