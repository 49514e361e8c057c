#pragma once
// Keeps a pig's snout and ears in the color of its body: the pig logic colors and dims only its
// color renderer (the body), and the other parts follow it here, each a little darker or lighter.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Object.h"

namespace Engine {
class MeshRenderer;
}

namespace Quorvel {

/// Copies the body's material color, scaled per part, onto the pig's other colored parts, at
/// once whenever the body's color changes (it watches the body renderer), never by a look every
/// frame: a resting pig costs nothing.
class PigTint : public Engine::Behaviour {
public:
    /// One part that follows the body color.
    struct Part {
        Engine::Handle<Engine::MeshRenderer> renderer;  ///< the part's renderer
        float shade = 1.0f;                             ///< factor on red, green and blue (alpha kept)
    };

    Engine::Handle<Engine::MeshRenderer> body;  ///< the renderer whose color is followed
    std::vector<Part> parts;                    ///< the renderers that follow it

    /// Watches the body (when it was set after the tint was made) and tints the parts.
    void Start() override;
    /// Makes this tint the body's color watcher; a clone's body watches the clone's tint.
    void Watch();
    /// Recolors the parts when the body color changed since the last call.
    void Refresh();
    void OnRendererColorChanged(const Engine::MeshRenderer& renderer) override;

private:
    Engine::Color lastColor{-1.0f, -1.0f, -1.0f, -1.0f};
};

}  // namespace Quorvel
