/*
 * Copies the palette's selected color to the swatch image each frame with alpha forced to 1, or
 * turns the image transparent without a selection.
 */
#include "Scenes/ToolColorSwatch.h"

#include "UI/ColorPaletteManager.h"
#include "engine/Image.h"

namespace Quorvel {

void ToolColorSwatch::Update() {
    const ColorPaletteManager* colors = palette.Get();
    Engine::Image* image = swatch.Get();
    if (!colors || !image) return;
    const Engine::Color c = colors->selectedColor;
    image->color =
        colors->hasSelectedColor ? Engine::Color{c.r, c.g, c.b, 1.0f} : Engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
}

}  // namespace Quorvel
