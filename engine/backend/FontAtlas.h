#pragma once
// The fonts of the windowed app: DejaVu Sans (regular and bold) rasterised at a ladder of pixel
// sizes into Dear ImGui's atlas, uploaded once as one GL texture that both the UI and the
// world-space labels sample.

#include "Gl.h"

#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace Engine {

class FontAtlas {
public:
    FontAtlas() = default;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Fills `atlas` (the ImGui context's io.Fonts) for a framebuffer that has `pixelScale` pixels
    /// per window point, and uploads it. Missing font files fall back to ImGui's built-in font with
    /// a warning; returns false only when the atlas cannot be built at all.
    bool Build(ImFontAtlas& atlas, float pixelScale);
    /// The font whose rasterised size suits text `pixelHeight` framebuffer pixels tall.
    ImFont* Pick(float pixelHeight, bool bold) const;
    /// The largest bold font (world-space labels are magnified and minified freely).
    ImFont* LabelFont() const { return Pick(1e6f, true); }
    /// GL texture holding the atlas (one channel: the coverage, in red).
    GLuint Texture() const { return texture; }
    /// Atlas size in texels.
    int Width() const { return width; }
    int Height() const { return height; }

private:
    std::vector<ImFont*> regular;  // ascending size
    std::vector<ImFont*> bold;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

}  // namespace Engine
