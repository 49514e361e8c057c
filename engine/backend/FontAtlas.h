#pragma once
// The fonts of the windowed app: DejaVu Sans (regular and bold) at a ladder of pixel sizes, each
// size of each face rasterised into a Dear ImGui atlas and a one-channel GL texture of its own
// when text first asks for it. Only what a screen draws is ever rasterised or held (a phone's
// pixel ratio multiplies every size), and a size built later never moves the glyphs of one built
// before, so it can be added in the middle of a frame. The font files are read, and the sizes
// every screen needs (the UI's base font and the world labels' font) rasterised, on a thread of
// its own while the window and its GL context are made.

#include "Gl.h"

#include <array>
#include <memory>
#include <thread>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace Engine {

class FontAtlas {
public:
    /// Heights of the ladder in window points; text is drawn from the nearest size at or above its
    /// own, so it is only ever scaled down a little and stays sharp.
    static constexpr std::array<float, 7> SIZES = {14.0f, 20.0f, 28.0f, 40.0f, 56.0f, 80.0f, 112.0f};
    /// Mip levels below the full size in the labels' texture (distant world labels would shimmer).
    static constexpr int LABEL_MIP_LEVELS = 3;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// Starts reading the fonts and rasterising the base and label sizes for a framebuffer of
    /// `pixelScale` pixels per window point, on a thread of its own (at once in the browser).
    void Start(float pixelScale);
    /// Waits for that (done again when the window turned out to have another pixel scale) and
    /// uploads it; needs a current GL context. Missing font files fall back to ImGui's built-in
    /// font with a warning; false only when no font can be built at all.
    bool Finish(float pixelScale);
    /// The atlas of the base font (the smallest regular size), for ImGui::CreateContext.
    ImFontAtlas* Atlas() const;
    /// The font whose size suits text `pixelHeight` framebuffer pixels tall, rasterised and
    /// uploaded now when no text asked for it before (needs the current GL context).
    ImFont* Pick(float pixelHeight, bool bold);
    /// The largest bold font (world-space labels are magnified and minified freely).
    ImFont* LabelFont() { return Pick(1e6f, true); }
    /// Texels from a glyph's edge to the far side of its outline in the label shader.
    static constexpr float OUTLINE_RADIUS = 2.0f;
    /// Whether the label texture carries the glyphs' outline (made on the font thread) beside their
    /// coverage. The browser build has no threads: its label shader takes the outline's taps itself.
#ifdef __EMSCRIPTEN__
    static constexpr bool OUTLINE_IN_TEXTURE = false;
#else
    static constexpr bool OUTLINE_IN_TEXTURE = true;
#endif
    /// The outline the label shader draws around glyphs: at each texel centre, the most coverage
    /// that eight bilinear taps OUTLINE_RADIUS texels away in the directions of a compass rose
    /// find in `coverage` (`width` x `height`, one byte a texel), with the edge texels clamped.
    static std::vector<unsigned char> Outline(const unsigned char* coverage, int width, int height);
    /// GL texture of the label font (the coverage in red and, with OUTLINE_IN_TEXTURE, its outline in
    /// green; with mip levels).
    GLuint LabelTexture();
    /// Size of the label font's texture in texels (0 until it is built).
    int LabelWidth();
    int LabelHeight();
    /// Whether `texture` holds one of these fonts (its one channel is coverage, not a color).
    bool IsFontTexture(GLuint texture) const;
    /// How many sizes of either face are rasterised so far.
    int BuiltCount() const;

private:
    /// One size of one face: its own atlas (glyphs and metrics) and texture.
    struct Rung {
        std::unique_ptr<ImFontAtlas> atlas;
        ImFont* font = nullptr;
        GLuint texture = 0;
        int width = 0, height = 0;  // of the texture, texels
        bool rasterised = false;
        // The label size's texture levels (coverage, and its outline with OUTLINE_IN_TEXTURE), finest first,
        // made beside its glyphs on the font thread; empty once uploaded.
        std::vector<std::vector<unsigned char>> levels;
    };
    static constexpr int FACES = 2;  // regular, bold

    /// The texture levels of a label size from its coverage (see Rung::levels).
    static std::vector<std::vector<unsigned char>> LabelLevels(const unsigned char* coverage, int width, int height);
    void ReadFiles();
    /// Rasterises one size of one face (no GL); false when its font cannot be built.
    bool Rasterise(Rung& rung, int face, int size);
    /// Uploads a rasterised size and frees its pixels (needs GL).
    void Upload(Rung& rung, bool mipmapped);
    Rung* Built(int face, int size);
    void Clear();

    std::thread worker;
    float startedScale = 0.0f;
    float pixelScale = 1.0f;
    std::array<std::vector<unsigned char>, FACES> fontFiles;  // the TTF files, shared by every size
    bool missingFonts = false;
    std::array<std::array<Rung, SIZES.size()>, FACES> rungs;
    Rung fallback;  // ImGui's built-in font when no DejaVu file is there
};

}  // namespace Engine
