#include "FontAtlas.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StartTrace.h"

namespace Engine {

namespace {

// Latin-1 and the few symbols short labels use (dashes, quotes, arrows, stars, check marks).
const ImWchar GLYPH_RANGES[] = {
    0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022, 0x2022, 0x2026, 0x2026, 0x2190,
    0x2193, 0x21BB, 0x21BB, 0x2605, 0x2606, 0x2665, 0x2665, 0x2713, 0x2718, 0,
};

constexpr const char* FONT_FILES[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr int BASE_SIZE = 0;
constexpr int LABEL_SIZE = static_cast<int>(FontAtlas::SIZES.size()) - 1;
constexpr int REGULAR = 0;
constexpr int BOLD = 1;

std::string FindFont(const char* fileName) {
    std::error_code ec;
    const std::string& data = Resources::GetDataFolder();
    if (!data.empty()) {
        auto shipped = std::filesystem::path(data) / "Quorvel" / "Fonts" / fileName;
        if (std::filesystem::is_regular_file(shipped, ec)) return shipped.string();
    }
    auto system = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / fileName;
    if (std::filesystem::is_regular_file(system, ec)) return system.string();
    return {};
}

std::vector<unsigned char> ReadWhole(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The next smaller mip level of a one-channel image: each texel the rounded mean of the (up to)
/// four it covers, as a GPU's box filter makes it.
std::vector<unsigned char> HalfSize(const std::vector<unsigned char>& source, int width, int height, int& outWidth,
                                    int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<unsigned char> out(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
    for (int y = 0; y < outHeight; ++y) {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const auto at = [&](int px, int py) {
                return static_cast<unsigned>(source[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                                    static_cast<std::size_t>(px)]);
            };
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(outWidth) + static_cast<std::size_t>(x)] =
                static_cast<unsigned char>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
    }
    return out;
}

}  // namespace

std::vector<unsigned char> FontAtlas::Outline(const unsigned char* coverage, int width, int height) {
    if (!coverage || width <= 0 || height <= 0) return {};
    // A copy with a margin of clamped edge texels keeps the taps' inner loop free of bounds.
    constexpr int MARGIN = static_cast<int>(OUTLINE_RADIUS) + 2;
    const int paddedWidth = width + 2 * MARGIN, paddedHeight = height + 2 * MARGIN;
    const auto at = [](int x, int y, int rowLength) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(rowLength) + static_cast<std::size_t>(x);
    };
    // Most of an atlas is empty, and a texel with no coverage within reach of its taps has no
    // outline: rows with none near them are left at zero (the browser spent a tenth of a second
    // of its start on the label atlas's empty rows). inkBefore[y]: rows below y with coverage.
    std::vector<int> inkBefore(static_cast<std::size_t>(height) + 1, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = coverage + at(0, y, width);
        inkBefore[static_cast<std::size_t>(y) + 1] =
            inkBefore[static_cast<std::size_t>(y)] + (std::any_of(row, row + width, [](unsigned char c) { return c != 0; }) ? 1 : 0);
    }
    const auto inkNear = [&](int y) {
        const int from = std::clamp(y - MARGIN, 0, height - 1), to = std::clamp(y + MARGIN, 0, height - 1);
        return inkBefore[static_cast<std::size_t>(to) + 1] != inkBefore[static_cast<std::size_t>(from)];
    };
    std::vector<float> padded(static_cast<std::size_t>(paddedWidth) * static_cast<std::size_t>(paddedHeight));
    for (int y = 0; y < paddedHeight; ++y) {
        const int sy = std::clamp(y - MARGIN, 0, height - 1);
        if (inkBefore[static_cast<std::size_t>(sy) + 1] == inkBefore[static_cast<std::size_t>(sy)]) continue;
        for (int x = 0; x < paddedWidth; ++x)
            padded[at(x, y, paddedWidth)] = coverage[at(std::clamp(x - MARGIN, 0, width - 1), sy, width)] / 255.0f;
    }
    std::vector<float> most(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);
    for (int i = 0; i < 8; ++i) {
        // The shader's own angles in float, so these taps land where its taps landed.
        const float angle = static_cast<float>(i) * 0.785398f;
        const float dx = std::cos(angle) * OUTLINE_RADIUS, dy = std::sin(angle) * OUTLINE_RADIUS;
        // A tap at a texel centre plus (dx, dy) reads the 2 x 2 texels from floor(d) on, with the
        // same weights at every texel.
        const int ox = static_cast<int>(std::floor(dx)), oy = static_cast<int>(std::floor(dy));
        const float fx = dx - static_cast<float>(ox), fy = dy - static_cast<float>(oy);
        const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
        for (int y = 0; y < height; ++y) {
            if (!inkNear(y)) continue;
            const float* row0 = &padded[at(MARGIN + ox, y + MARGIN + oy, paddedWidth)];
            const float* row1 = row0 + paddedWidth;
            float* out = &most[at(0, y, width)];
            for (int x = 0; x < width; ++x)
                out[x] = std::max(out[x], w00 * row0[x] + w10 * row0[x + 1] + w01 * row1[x] + w11 * row1[x + 1]);
        }
    }
    std::vector<unsigned char> result(most.size());
    for (std::size_t i = 0; i < most.size(); ++i)
        // std::lround without its library call: a float of 0..255 plus one half is exact in double.
        result[i] = static_cast<unsigned char>(static_cast<double>(std::clamp(most[i], 0.0f, 1.0f) * 255.0f) + 0.5);
    return result;
}

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    if (worker.joinable()) worker.join();
    Clear();
}

void FontAtlas::Clear() {
    const auto drop = [](Rung& rung) {
        if (rung.texture) glDeleteTextures(1, &rung.texture);
        rung = Rung{};
    };
    for (auto& face : rungs)
        for (Rung& rung : face) drop(rung);
    drop(fallback);
}

std::vector<std::vector<unsigned char>> FontAtlas::LabelLevels(const unsigned char* coverage, int width,
                                                               int height) {
    std::vector<std::vector<unsigned char>> levels;
    if (!coverage || width <= 0 || height <= 0) return levels;
    std::vector<unsigned char> level(coverage, coverage + static_cast<std::size_t>(width) * height);
    std::vector<unsigned char> outline;
    if (OUTLINE_IN_TEXTURE) outline = Outline(coverage, width, height);
    // The smaller levels made here rather than by glGenerateMipmap: a software GL driver spends
    // most of a tenth of a second of the start on that.
    int w = width, h = height;
    for (int i = 0; i <= LABEL_MIP_LEVELS; ++i) {
        if (i > 0) {
            int nextW = 0, nextH = 0;
            level = HalfSize(level, w, h, nextW, nextH);
            if (OUTLINE_IN_TEXTURE) outline = HalfSize(outline, w, h, nextW, nextH);
            w = nextW;
            h = nextH;
        }
        if (!OUTLINE_IN_TEXTURE) {
            levels.push_back(level);
            continue;
        }
        std::vector<unsigned char> both(level.size() * 2);
        for (std::size_t t = 0; t < level.size(); ++t) {
            both[2 * t] = level[t];
            both[2 * t + 1] = outline[t];
        }
        levels.push_back(std::move(both));
    }
    return levels;
}

void FontAtlas::ReadFiles() {
    for (int face = 0; face < FACES; ++face) fontFiles[face] = ReadWhole(FindFont(FONT_FILES[face]));
    missingFonts = fontFiles[REGULAR].empty() || fontFiles[BOLD].empty();
}

void FontAtlas::Start(float scale) {
    if (worker.joinable()) worker.join();
    Clear();
    startedScale = pixelScale = scale;
    const auto work = [this] {
        ReadFiles();
        Rasterise(rungs[REGULAR][BASE_SIZE], REGULAR, BASE_SIZE);
        Rung& label = rungs[BOLD][LABEL_SIZE];
        if (Rasterise(label, BOLD, LABEL_SIZE))
            label.levels = LabelLevels(label.atlas->TexPixelsAlpha8, label.atlas->TexWidth, label.atlas->TexHeight);
        StartTrace::Mark("base and label fonts rasterised (font thread)");
    };
    // ImGui counts its allocations in the current context: with none, an atlas touches nothing
    // shared and may be built beside the main thread. The browser build has no threads.
#ifdef __EMSCRIPTEN__
    work();
#else
    if (ImGui::GetCurrentContext()) {
        work();
        return;
    }
    try {
        worker = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no thread to be had: rasterised here
    }
#endif
}

bool FontAtlas::Rasterise(Rung& rung, int face, int size) {
    rung.atlas = std::make_unique<ImFontAtlas>();
    rung.font = nullptr;
    rung.rasterised = false;
    // A face whose file is missing takes the other one's.
    std::vector<unsigned char>& file = fontFiles[face].empty() ? fontFiles[1 - face] : fontFiles[face];
    if (file.empty()) return false;
    // Room around each glyph for the outline the label shader draws and for bilinear taps.
    rung.atlas->TexGlyphPadding = 3;
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = false;
    config.FontDataOwnedByAtlas = false;  // the file is read once and shared by every size
    rung.font = rung.atlas->AddFontFromMemoryTTF(file.data(), static_cast<int>(file.size()),
                                                 SIZES[static_cast<std::size_t>(size)] * pixelScale, &config,
                                                 GLYPH_RANGES);
    // ImFontAtlas::Build would add ImGui's built-in font to an atlas without one, which links
    // that font in: the builder is called for the atlas as it is.
    rung.rasterised = rung.font && ImFontAtlasGetBuilderForStbTruetype()->FontBuilder_Build(rung.atlas.get());
    if (!rung.rasterised) rung.font = nullptr;
    return rung.rasterised;
}

void FontAtlas::Upload(Rung& rung, bool mipmapped) {
    if (!rung.rasterised || rung.texture) return;
    // One channel of coverage, a quarter of RGBA's memory. WebGL has no texture swizzle, so the
    // shaders that sample these textures read the coverage from red themselves. Read from the
    // built atlas as it is: GetTexDataAsAlpha8 would build a missing one from ImGui's built-in font.
    const unsigned char* pixels = rung.atlas->TexPixelsAlpha8;
    const int width = rung.atlas->TexWidth, height = rung.atlas->TexHeight;
    rung.width = width;
    rung.height = height;
    glGenTextures(1, &rung.texture);
    glBindTexture(GL_TEXTURE_2D, rung.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipmapped) {
        // The labels' texture carries the outline their shader draws in green (OUTLINE_IN_TEXTURE):
        // one tap of it in place of the eight a software rasteriser took for every label pixel.
        if (rung.levels.size() != static_cast<std::size_t>(LABEL_MIP_LEVELS) + 1)
            rung.levels = LabelLevels(pixels, width, height);
        int w = width, h = height;
        for (int i = 0; i <= LABEL_MIP_LEVELS; ++i) {
            glTexImage2D(GL_TEXTURE_2D, i, OUTLINE_IN_TEXTURE ? GL_RG8 : GL_R8, w, h, 0,
                         OUTLINE_IN_TEXTURE ? GL_RG : GL_RED, GL_UNSIGNED_BYTE,
                         rung.levels[static_cast<std::size_t>(i)].data());
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
        rung.levels.clear();
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // UI text is drawn close to its rasterised size from level 0 (the UI's sampler has no mips).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmapped ? LABEL_MIP_LEVELS : 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    rung.atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(rung.texture)));
    rung.atlas->ClearTexData();  // the glyphs and metrics stay; the pixels live in the texture
}

bool FontAtlas::Finish(float scale) {
    if (worker.joinable()) worker.join();
    StartTrace::Mark("waited for the font thread");
    if (scale != startedScale) {
        // Rasterised for another pixel scale: again, here, for this one.
        Clear();
        startedScale = pixelScale = scale;
        if (fontFiles[REGULAR].empty() && fontFiles[BOLD].empty()) ReadFiles();
        Rasterise(rungs[REGULAR][BASE_SIZE], REGULAR, BASE_SIZE);
        Rasterise(rungs[BOLD][LABEL_SIZE], BOLD, LABEL_SIZE);
    }
    // The log is the main thread's: what the rasterising found is told here.
#ifndef __EMSCRIPTEN__
    if (missingFonts) Log::Warning("DejaVu fonts not found (install fonts-dejavu-core); text uses the built-in font");
#endif
    if (fontFiles[REGULAR].empty() && fontFiles[BOLD].empty()) {
#ifdef __EMSCRIPTEN__
        // The page's fonts come in its own download: without them the download is broken. ImGui's
        // built-in font is left out of the page (it was a hundredth of the download).
        Log::Error("The page's fonts are missing from its download");
        return false;
#else
        fallback.atlas = std::make_unique<ImFontAtlas>();
        fallback.font = fallback.atlas->AddFontDefault();
        fallback.rasterised = fallback.font && fallback.atlas->Build();
        if (!fallback.rasterised) fallback.font = nullptr;
        Upload(fallback, true);
#endif
    } else {
        Upload(rungs[REGULAR][BASE_SIZE], false);
        Upload(rungs[BOLD][LABEL_SIZE], true);
    }
    StartTrace::Mark("base and label fonts uploaded");
    if (!Atlas()) {
        Log::Error("The font atlas cannot be built");
        return false;
    }
    return true;
}

ImFontAtlas* FontAtlas::Atlas() const {
    if (fallback.font) return fallback.atlas.get();
    const Rung& base = rungs[REGULAR][BASE_SIZE];
    return base.font ? base.atlas.get() : nullptr;
}

FontAtlas::Rung* FontAtlas::Built(int face, int size) {
    Rung& rung = rungs[static_cast<std::size_t>(face)][static_cast<std::size_t>(size)];
    if (!rung.atlas) {
        // Tried once: a size that cannot be built is not tried again every frame.
        if (Rasterise(rung, face, size)) Upload(rung, face == BOLD && size == LABEL_SIZE);
    }
    return rung.font ? &rung : nullptr;
}

ImFont* FontAtlas::Pick(float pixelHeight, bool bold) {
    if (fallback.font) return fallback.font;
    if (!Atlas()) return nullptr;
    int size = LABEL_SIZE;
    for (int i = 0; i < static_cast<int>(SIZES.size()); ++i) {
        if (SIZES[static_cast<std::size_t>(i)] * pixelScale >= pixelHeight * 0.95f) {
            size = i;
            break;
        }
    }
    const Rung* rung = Built(bold ? BOLD : REGULAR, size);
    return rung ? rung->font : nullptr;
}

GLuint FontAtlas::LabelTexture() {
    if (fallback.font) return fallback.texture;
    const Rung* rung = Built(BOLD, LABEL_SIZE);
    return rung ? rung->texture : 0;
}

int FontAtlas::LabelWidth() {
    const Rung* rung = fallback.font ? &fallback : Built(BOLD, LABEL_SIZE);
    return rung ? rung->width : 0;
}

int FontAtlas::LabelHeight() {
    const Rung* rung = fallback.font ? &fallback : Built(BOLD, LABEL_SIZE);
    return rung ? rung->height : 0;
}

bool FontAtlas::IsFontTexture(GLuint texture) const {
    if (texture == 0) return false;
    if (fallback.texture == texture) return true;
    for (const auto& face : rungs)
        for (const Rung& rung : face)
            if (rung.texture == texture) return true;
    return false;
}

int FontAtlas::BuiltCount() const {
    int count = 0;
    for (const auto& face : rungs)
        for (const Rung& rung : face) count += rung.font ? 1 : 0;
    return count;
}

}  // namespace Engine
