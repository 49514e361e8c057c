// The font sizes are rasterised when text first asks for them, each into a texture of its own, and
// draw the glyphs one atlas holding the whole ladder drew.
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "FontAtlas.h"
#include "Gl.h"
#include "WindowFixture.h"

namespace Engine {

namespace {

constexpr const char* REGULAR_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BOLD_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const ImWchar RANGES[] = {0x0020, 0x00FF, 0x2665, 0x2665, 0};

/// The ladder as one atlas, both faces, built at once: how the fonts were made before.
struct WholeLadder {
    ImFontAtlas atlas;
    ImFont* fonts[2][FontAtlas::SIZES.size()] = {};
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;

    WholeLadder() {
        atlas.TexGlyphPadding = 3;
        for (std::size_t i = 0; i < FontAtlas::SIZES.size(); ++i)
            for (int face = 0; face < 2; ++face) {
                ImFontConfig config;
                config.OversampleH = 1;
                config.OversampleV = 1;
                config.PixelSnapH = false;
                fonts[face][i] =
                    atlas.AddFontFromFileTTF(face ? BOLD_FILE : REGULAR_FILE, FontAtlas::SIZES[i], &config, RANGES);
            }
        atlas.Build();
        atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    }
};

/// The coverage texels of one glyph, row by row.
std::vector<unsigned char> GlyphTexels(const ImFontGlyph& glyph, const unsigned char* pixels, int width, int height) {
    const int x0 = static_cast<int>(glyph.U0 * width + 0.5f), x1 = static_cast<int>(glyph.U1 * width + 0.5f);
    const int y0 = static_cast<int>(glyph.V0 * height + 0.5f), y1 = static_cast<int>(glyph.V1 * height + 0.5f);
    std::vector<unsigned char> texels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) texels.push_back(pixels[static_cast<std::size_t>(y) * width + x]);
    return texels;
}

std::vector<unsigned char> ReadTexture(GLuint texture, int& width, int& height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

class FontAtlasTest : public WindowFixture {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(REGULAR_FILE) || !std::filesystem::exists(BOLD_FILE))
            GTEST_SKIP() << "no DejaVu fonts";
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        fonts.Start(1.0f);
        ASSERT_TRUE(fonts.Finish(1.0f));
    }
    FontAtlas fonts;
};

}  // namespace

TEST_F(FontAtlasTest, OnlyTheBaseAndLabelSizesAreBuiltAtTheStart) {
    EXPECT_EQ(fonts.BuiltCount(), 2);
    ASSERT_NE(fonts.Atlas(), nullptr);
    EXPECT_FLOAT_EQ(fonts.Atlas()->Fonts[0]->FontSize, FontAtlas::SIZES.front());
    EXPECT_FLOAT_EQ(fonts.LabelFont()->FontSize, FontAtlas::SIZES.back());
    EXPECT_TRUE(fonts.IsFontTexture(fonts.LabelTexture()));
    EXPECT_EQ(fonts.BuiltCount(), 2);
}

TEST_F(FontAtlasTest, ASizeNotYetBuiltIsBuiltOnFirstUseOnceAndDrawsTheGlyphsOfTheWholeLadder) {
    const WholeLadder before;
    struct Case {
        float pixelHeight;
        bool bold;
        std::size_t rung;
    };
    const Case cases[] = {{40.0f, false, 3}, {30.0f, false, 3}, {13.5f, true, 0}, {100.0f, false, 6}, {500.0f, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelHeight);
        ImFont* font = fonts.Pick(c.pixelHeight, c.bold);
        ASSERT_NE(font, nullptr);
        EXPECT_FLOAT_EQ(font->FontSize, FontAtlas::SIZES[c.rung]);
        const int built = fonts.BuiltCount();
        EXPECT_EQ(fonts.Pick(c.pixelHeight, c.bold), font);  // built once, then the same font
        EXPECT_EQ(fonts.BuiltCount(), built);
        const GLuint texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(font->ContainerAtlas->TexID));
        ASSERT_TRUE(fonts.IsFontTexture(texture));
        int width = 0, height = 0;
        const std::vector<unsigned char> pixels = ReadTexture(texture, width, height);
        const ImFont* reference = before.fonts[c.bold ? 1 : 0][c.rung];
        EXPECT_FLOAT_EQ(font->Ascent, reference->Ascent);
        EXPECT_FLOAT_EQ(font->Descent, reference->Descent);
        for (ImWchar ch : {ImWchar('A'), ImWchar('g'), ImWchar('0'), ImWchar(0xE9), ImWchar(0x2665)}) {
            SCOPED_TRACE(ch);
            const ImFontGlyph* now = font->FindGlyphNoFallback(ch);
            const ImFontGlyph* then = reference->FindGlyphNoFallback(ch);
            ASSERT_NE(now, nullptr);
            ASSERT_NE(then, nullptr);
            EXPECT_FLOAT_EQ(now->AdvanceX, then->AdvanceX);
            EXPECT_FLOAT_EQ(now->X0, then->X0);
            EXPECT_FLOAT_EQ(now->Y0, then->Y0);
            EXPECT_FLOAT_EQ(now->X1, then->X1);
            EXPECT_FLOAT_EQ(now->Y1, then->Y1);
            EXPECT_EQ(GlyphTexels(*now, pixels.data(), width, height),
                      GlyphTexels(*then, before.pixels, before.width, before.height));
        }
    }
    EXPECT_EQ(fonts.BuiltCount(), 5);  // the base and label sizes, regular 40, bold 14 and regular 112
}

}  // namespace Engine
