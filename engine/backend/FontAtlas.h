#pragma once
// The fonts of the windowed app: DejaVu Sans (regular and bold) rasterised at a ladder of pixel
// sizes into a Dear ImGui atlas, uploaded once as one GL texture that both the UI and the
// world-space labels sample. The rasterising (the slowest part of opening a window) runs on a
// thread of its own while the window and its GL context are made.

#include "Gl.h"

#include <memory>
#include <thread>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace Engine {

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Starts rasterising the fonts for a framebuffer of `pixelScale` pixels per window point, on a
    /// thread of its own when no ImGui context is current (else at once).
    void Start(float pixelScale);
    /// Waits for the rasterising (done again when the window turned out to have another pixel
    /// scale) and uploads the atlas; needs a current GL context. Missing font files fall back to
    /// ImGui's built-in font with a warning; false only when the atlas cannot be built at all.
    bool Finish(float pixelScale);
    /// The atlas, for ImGui::CreateContext; it outlives the context.
    ImFontAtlas* Atlas() const { return atlas.get(); }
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
    /// Adds the ladder of fonts to `atlas` and rasterises it (no GL).
    void Rasterise(float pixelScale);

    std::unique_ptr<ImFontAtlas> atlas;
    std::thread worker;
    float startedScale = 0.0f;
    bool rasterised = false;
    bool missingFonts = false;
    std::vector<ImFont*> regular;  // ascending size
    std::vector<ImFont*> bold;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

}  // namespace Engine
