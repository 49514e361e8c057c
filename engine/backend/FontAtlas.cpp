#include "FontAtlas.h"

#include <imgui.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace Engine {

namespace {

// Ladder of rasterised heights in window points; text is drawn from the nearest rung at or above
// its size, so it is only ever scaled down a little and stays sharp.
constexpr float FONT_SIZES[] = {14.0f, 20.0f, 28.0f, 40.0f, 56.0f, 80.0f, 112.0f};

// Latin-1 and the few symbols short labels use (dashes, quotes, arrows, stars, check marks).
const ImWchar GLYPH_RANGES[] = {
    0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022, 0x2022, 0x2026, 0x2026, 0x2190,
    0x2193, 0x21BB, 0x21BB, 0x2605, 0x2606, 0x2665, 0x2665, 0x2713, 0x2718, 0,
};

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

}  // namespace

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    if (worker.joinable()) worker.join();
    if (texture) glDeleteTextures(1, &texture);
}

void FontAtlas::Start(float pixelScale) {
    if (worker.joinable()) worker.join();
    if (!atlas) atlas = std::make_unique<ImFontAtlas>();
    startedScale = pixelScale;
    rasterised = false;
    // ImGui counts its allocations in the current context: with none, the atlas touches nothing
    // shared and may be built beside the main thread. The browser build has no threads.
#ifdef __EMSCRIPTEN__
    Rasterise(pixelScale);
#else
    if (ImGui::GetCurrentContext()) {
        Rasterise(pixelScale);
        return;
    }
    try {
        worker = std::thread([this, pixelScale] { Rasterise(pixelScale); });
    } catch (const std::system_error&) {
        Rasterise(pixelScale);  // no thread to be had: rasterised here
    }
#endif
}

void FontAtlas::Rasterise(float pixelScale) {
    atlas->Clear();
    regular.clear();
    bold.clear();
    // Room around each glyph for the outline the label shader draws and for bilinear taps.
    atlas->TexGlyphPadding = 3;
    const std::string regularPath = FindFont("DejaVuSans.ttf");
    const std::string boldPath = FindFont("DejaVuSans-Bold.ttf");
    missingFonts = regularPath.empty() || boldPath.empty();
    for (float size : FONT_SIZES) {
        ImFontConfig config;
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        const float pixels = size * pixelScale;
        ImFont* r = regularPath.empty()
                        ? nullptr
                        : atlas->AddFontFromFileTTF(regularPath.c_str(), pixels, &config, GLYPH_RANGES);
        ImFont* b = boldPath.empty()
                        ? nullptr
                        : atlas->AddFontFromFileTTF(boldPath.c_str(), pixels, &config, GLYPH_RANGES);
        if (r) regular.push_back(r);
        if (b) bold.push_back(b);
    }
    if (regular.empty() && bold.empty()) {
        ImFont* fallback = atlas->AddFontDefault();
        regular.push_back(fallback);
    }
    if (regular.empty()) regular = bold;
    if (bold.empty()) bold = regular;
    rasterised = atlas->Build();
}

bool FontAtlas::Finish(float pixelScale) {
    if (!atlas) Start(pixelScale);
    if (worker.joinable()) worker.join();
    if (pixelScale != startedScale) Rasterise(startedScale = pixelScale);
    // The log is the main thread's: what the rasterising found is told here.
    if (missingFonts) Log::Warning("DejaVu fonts not found (install fonts-dejavu-core); text uses the built-in font");
    if (!rasterised) {
        Log::Error("The font atlas cannot be built");
        return false;
    }
    unsigned char* pixels = nullptr;
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // One channel of coverage, a quarter of RGBA's memory (the atlas is the largest texture, and
    // a phone's pixel ratio multiplies it). WebGL has no texture swizzle, so the shaders that
    // sample the atlas read the coverage from red themselves.
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Mip levels keep distant world labels from shimmering; UI text is drawn near 1:1 from level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)));
    atlas->ClearTexData();
    return true;
}

ImFont* FontAtlas::Pick(float pixelHeight, bool wantBold) const {
    const std::vector<ImFont*>& list = wantBold ? bold : regular;
    if (list.empty()) return nullptr;
    for (ImFont* font : list)
        if (font->FontSize >= pixelHeight * 0.95f) return font;
    return list.back();
}

}  // namespace Engine
