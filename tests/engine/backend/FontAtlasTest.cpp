// The font sizes are rasterised when text first asks for them, each into a texture of its own, and
// draw the glyphs one atlas holding the whole ladder drew.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FontAtlas.h"
#include "Gl.h"
#include "WindowFixture.h"

namespace Engine {

namespace {

constexpr const char* REGULAR_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BOLD_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Inclusive first and last pairs, ended by a zero: Latin-1 from the space on, then the single
// glyph 0x2665. ImGui keeps the pointer until the atlas is built, so the array has to outlive the
// Build call.
const ImWchar RANGES[] = {0x0020, 0x00FF, 0x2665, 0x2665, 0};

/// The ladder as one atlas, both faces, built at once: how the fonts were made before.
struct WholeLadder {
    // Owns the fonts and the texels that the pointers below refer to, so they are valid only as
    // long as this struct lives.
    ImFontAtlas atlas;
    // Indexed by face, 0 regular and 1 bold, then by rung of SIZES.
    ImFont* fonts[2][FontAtlas::SIZES.size()] = {};
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;

    WholeLadder() {
        atlas.TexGlyphPadding = 3;
        for (std::size_t i = 0; i < FontAtlas::SIZES.size(); ++i)
            for (int face = 0; face < 2; ++face) {
                ImFontConfig config;
                // Without oversampling one texel is one pixel of the glyph, which lets the test
                // compare coverage byte for byte. Without snapping, advances keep their fractions.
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
    // The coordinates are texel edges divided by the atlas size, so multiplying back may land just
    // under a whole number. Adding a half before the cast rounds it: 36.9999 becomes 37, not 36.
    // The far edges are exclusive.
    const int x0 = static_cast<int>(glyph.U0 * width + 0.5f), x1 = static_cast<int>(glyph.U1 * width + 0.5f);
    const int y0 = static_cast<int>(glyph.V0 * height + 0.5f), y1 = static_cast<int>(glyph.V1 * height + 0.5f);
    std::vector<unsigned char> texels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) texels.push_back(pixels[static_cast<std::size_t>(y) * width + x]);
    return texels;
}

// Reads the red channel of level 0, one byte a texel, and takes the size from the texture itself.
// It needs a current GL context and leaves no 2D texture bound.
std::vector<unsigned char> ReadTexture(GLuint texture, int& width, int& height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    // The default alignment of 4 pads each row, so a width of 7 would be written as 8 bytes a row
    // and overrun the tightly sized vector. The default is put back after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

/// The label shader's outline as it took it before the atlas held it: eight bilinear taps at
/// texel (x, y)'s centre plus OUTLINE_RADIUS texels in each direction of a compass rose, the
/// texture's edges clamped, the most of them.
float OutlineByTaps(const std::vector<unsigned char>& coverage, int width, int height, int x, int y) {
    // Clamping the indices repeats the border texels outward, as a texture with clamped edges
    // does, and keeps taps beyond the image inside the vector.
    const auto texel = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, width - 1);
        ty = std::clamp(ty, 0, height - 1);
        return coverage[static_cast<std::size_t>(ty) * width + tx] / 255.0f;
    };
    float most = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // An eighth of a full turn for each step, in radians.
        const float a = static_cast<float>(i) * 0.785398f;
        // Adding a half goes to the texel's centre and taking it off again returns to a scale
        // where whole numbers are centres. With a radius of 1.5, the first tap from x 5 lands on
        // 6.5, an even mix of texels 6 and 7.
        const float u = x + 0.5f + std::cos(a) * FontAtlas::OUTLINE_RADIUS - 0.5f;
        const float v = y + 0.5f + std::sin(a) * FontAtlas::OUTLINE_RADIUS - 0.5f;
        // Taps left of or above the image are negative, and a plain cast would round them towards
        // zero: -0.5 has to give texel -1 with a weight of 0.5, not texel 0 with a weight of -0.5.
        const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
        const float fu = u - u0, fv = v - v0;
        const float top = texel(u0, v0) * (1 - fu) + texel(u0 + 1, v0) * fu;
        const float bottom = texel(u0, v0 + 1) * (1 - fu) + texel(u0 + 1, v0 + 1) * fu;
        most = std::max(most, top * (1 - fv) + bottom * fv);
    }
    return most;
}

// Works as ReadTexture does, but for the green channel, where the label texture keeps its outline.
std::vector<unsigned char> ReadGreen(GLuint texture, int& width, int& height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_GREEN, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

class FontAtlasTest : public WindowFixture {
protected:
    // The font files are looked for before a window is opened. A skip inside the base SetUp only
    // returns from that function, so it has to be asked for again before the fonts are started.
    // Finish must succeed, as the tests read finished fonts and textures.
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

// Holds FontAtlas::Outline against the tap by tap reference on small made up images. Outline works
// on plain bytes, so this test needs no window and is not built on the fixture.
TEST(FontAtlasOutline, EachTexelHoldsTheMostOfTheEightTapsAroundIt) {
    struct Case {
        const char* name;
        int width, height;
        unsigned char background;
        std::vector<std::pair<int, int>> lit;  // texels of full coverage
    };
    // The corner, edge and one texel wide images make taps leave the image and clamp. The tall one
    // is lit at rows 2, 12 and 39, with rows 13 to 38 unlit. The half coverage one has a single
    // full texel at (2, 3), so the maximum has to win over a background that is not zero.
    const Case cases[] = {
        {"empty", 9, 7, 0, {}},
        {"one texel in the middle", 11, 11, 0, {{5, 5}}},
        {"one texel in a corner (clamped edges)", 8, 6, 0, {{0, 0}}},
        {"a stroke along the bottom edge", 12, 5, 0, {{3, 4}, {4, 4}, {5, 4}, {6, 4}}},
        {"a texel wide image", 1, 9, 0, {{0, 4}}},
        {"half coverage everywhere", 6, 6, 128, {{2, 3}}},
        {"ink at both ends of a tall image, none between", 7, 40, 0, {{3, 2}, {1, 12}, {5, 39}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> coverage(static_cast<std::size_t>(c.width) * c.height, c.background);
        for (auto [x, y] : c.lit) coverage[static_cast<std::size_t>(y) * c.width + x] = 255;
        const std::vector<unsigned char> outline = FontAtlas::Outline(coverage.data(), c.width, c.height);
        ASSERT_EQ(outline.size(), coverage.size());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const float expected = OutlineByTaps(coverage, c.width, c.height, x, y) * 255.0f;
                // Half a step is the most that rounding to the nearest byte can differ from the
                // exact value.
                EXPECT_NEAR(outline[static_cast<std::size_t>(y) * c.width + x], expected, 0.5f) << x << ", " << y;
            }
    }
}

TEST_F(FontAtlasTest, TheLabelTextureHoldsTheOutlineOfItsGlyphsInGreen) {
    int width = 0, height = 0, greenWidth = 0, greenHeight = 0;
    const std::vector<unsigned char> coverage = ReadTexture(fonts.LabelTexture(), width, height);
    const std::vector<unsigned char> green = ReadGreen(fonts.LabelTexture(), greenWidth, greenHeight);
    // An empty texture would make the comparison below pass with nothing compared.
    ASSERT_GT(width, 0);
    EXPECT_EQ(green, FontAtlas::Outline(coverage.data(), width, height));
    // The outline reaches past the glyphs' own texels.
    EXPECT_GT(std::count_if(green.begin(), green.end(), [](unsigned char g) { return g > 0; }),
              std::count_if(coverage.begin(), coverage.end(), [](unsigned char r) { return r > 0; }));
}

TEST_F(FontAtlasTest, OnlyTheBaseAndLabelSizesAreBuiltAtTheStart) {
    EXPECT_EQ(fonts.BuiltCount(), 2);
    ASSERT_NE(fonts.Atlas(), nullptr);
    EXPECT_FLOAT_EQ(fonts.Atlas()->Fonts[0]->FontSize, FontAtlas::SIZES.front());
    EXPECT_FLOAT_EQ(fonts.LabelFont()->FontSize, FontAtlas::SIZES.back());
    EXPECT_TRUE(fonts.IsFontTexture(fonts.LabelTexture()));
    // The count is read again to show that asking for the atlas, the label font and its texture
    // built nothing more.
    EXPECT_EQ(fonts.BuiltCount(), 2);
}

TEST_F(FontAtlasTest, ASizeNotYetBuiltIsBuiltOnFirstUseOnceAndDrawsTheGlyphsOfTheWholeLadder) {
    const WholeLadder before;
    struct Case {
        float pixelHeight;
        bool bold;
        std::size_t rung;
    };
    // Rung 3 is 40 and serves both 40 and 30, 13.5 takes the 14 of rung 0, and 100 takes the 112
    // of rung 6. A height past the ladder, 500, also gets rung 6 instead of failing.
    const Case cases[] = {{40.0f, false, 3}, {30.0f, false, 3}, {13.5f, true, 0}, {100.0f, false, 6}, {500.0f, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelHeight);
        ImFont* font = fonts.Pick(c.pixelHeight, c.bold);
        ASSERT_NE(font, nullptr);
        EXPECT_FLOAT_EQ(font->FontSize, FontAtlas::SIZES[c.rung]);
        const int built = fonts.BuiltCount();
        EXPECT_EQ(fonts.Pick(c.pixelHeight, c.bold), font);  // built once, then the same font
        EXPECT_EQ(fonts.BuiltCount(), built);
        // ImGui's texture id is opaque and here carries the GL name, so it goes through an integer
        // of pointer width before being narrowed.
        const GLuint texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(font->ContainerAtlas->TexID));
        ASSERT_TRUE(fonts.IsFontTexture(texture));
        int width = 0, height = 0;
        const std::vector<unsigned char> pixels = ReadTexture(texture, width, height);
        const ImFont* reference = before.fonts[c.bold ? 1 : 0][c.rung];
        EXPECT_FLOAT_EQ(font->Ascent, reference->Ascent);
        EXPECT_FLOAT_EQ(font->Descent, reference->Descent);
        // Plain letters, a descender, a digit, an accented letter and the lone glyph of the second
        // range. The lookup without fallback gives null for a missing glyph, so two fallback
        // glyphs cannot pass as equal.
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
            // The two atlases pack glyphs in different places, so the texels are compared and not
            // the texture coordinates.
            EXPECT_EQ(GlyphTexels(*now, pixels.data(), width, height),
                      GlyphTexels(*then, before.pixels, before.width, before.height));
        }
    }
    // Two at the start plus three: the second case reuses regular 40, and the last finds bold 112
    // already there.
    EXPECT_EQ(fonts.BuiltCount(), 5);  // the base and label sizes, regular 40, bold 14 and regular 112
}

}  // namespace Engine
