#pragma once
// Shows the stage brush's color (the palette's selected one) on an image, solid, as the stage draws
// the blocks it paints; clear while no color is selected.

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class Image;
}

namespace Quorvel {

class ColorPaletteManager;

class ToolColorSwatch : public Engine::Behaviour {
public:
    Engine::Handle<ColorPaletteManager> palette;
    Engine::Handle<Engine::Image> swatch;
    /// Follows the selected color.
    void Update() override;
};

}  // namespace Quorvel
