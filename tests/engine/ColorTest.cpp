/*
 * Checks colour comparison, blending, conversion to and from HSV, and reading and writing hex
 * text. Equality is exact, so computed colours are compared through ExpectColorNear and parsed
 * ones directly. Where two functions undo each other, the tests run values through both.
 * Table-driven tests name the case in a trace, so a failure shows its input.
 */
#include "engine/Color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using Engine::Color;

namespace {

void ExpectColorNear(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

}  // namespace

TEST(Color, EqualityIsExactOnAllFourComponents) {
    EXPECT_EQ(Color(1, 0, 0), Color::Red());
    EXPECT_EQ(Color{}, Color::Black());
    // The smallest visible differences count: one channel off by about 1e-7 already makes two
    // colours unequal.
    EXPECT_NE(Color(1, 0, 0, 0.9999999f), Color::Red());
    EXPECT_NE(Color(0.5f, 0.5f, 0.5f + 1e-7f), Color::Gray());
    EXPECT_EQ(Color::Clear().a, 0.0f);
    // This yellow is not pure (1, 1, 0), which is why the hue table below lists both.
    EXPECT_EQ(Color::Yellow(), Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1));
}

TEST(Color, LerpClampsTButLerpUnclampedDoesNot) {
    Color a{0, 0.2f, 1, 0}, b{1, 0.4f, 0, 1};
    ExpectColorNear(Color::Lerp(a, b, 0.25f), {0.25f, 0.25f, 0.75f, 0.25f});
    // Outside 0 to 1 the clamped version returns the end point exactly, so EXPECT_EQ holds here.
    EXPECT_EQ(Color::Lerp(a, b, 3), b);
    EXPECT_EQ(Color::Lerp(a, b, -1), a);
    // At t = 2 green runs on to 0.2 + 2 * 0.2 = 0.6 and blue to 1 - 2 = -1: channels are not
    // clamped either.
    ExpectColorNear(Color::LerpUnclamped(a, b, 2), {2, 0.6f, -1, 2});
}

TEST(Color, RGBToHSVGivesHueIn0To1) {
    struct Case {
        Color color;
        float h, s, v;
    };
    // Hue is a fraction of the full circle. For Yellow() it is (235 - 4) / (255 - 4) / 6, with
    // saturation 251/255. For (1, 0, 0.5) the red sector gives -0.5 / 6, which wraps to 11/12.
    // Greys have no hue and report 0.
    const Case cases[] = {
        {Color::Red(), 0, 1, 1},
        {Color::Yellow(), 231.0f / 251 / 6, 251.0f / 255, 1},
        {{1, 1, 0}, 1.0f / 6, 1, 1},
        {Color::Green(), 1.0f / 3, 1, 1},
        {Color::Cyan(), 0.5f, 1, 1},
        {Color::Blue(), 2.0f / 3, 1, 1},
        {Color::Magenta(), 5.0f / 6, 1, 1},
        {{1, 0, 0.5f}, 11.0f / 12, 1, 1},
        {{0.2f, 0.4f, 0.6f, 0.3f}, 210.0f / 360, 2.0f / 3, 0.6f},
        {Color::Gray(), 0, 0, 0.5f},
        {Color::White(), 0, 0, 1},
        {Color::Black(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.color.r << "," << c.color.g << "," << c.color.b << ")");
        // Started at -1, which no case expects, so an output left unwritten shows up.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.color, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        // HSV holds no alpha, so the way back gives 1 even for the colour whose alpha is 0.3.
        ExpectColorNear(Color::HSVToRGB(c.h, c.s, c.v), {c.color.r, c.color.g, c.color.b, 1}, 1e-4f);
    }
}

TEST(Color, HSVRoundTripsAndWrapsHue) {
    for (float r = 0; r <= 1.0f; r += 0.125f)
        for (float g = 0; g <= 1.0f; g += 0.25f)
            for (float b = 0; b <= 1.0f; b += 0.2f) {
                float h, s, v;
                Color::RGBToHSV({r, g, b}, h, s, v);
                EXPECT_GE(h, 0.0f);
                // Hue 1 would mean the same as 0, so the range leaves it out and red has a single
                // value.
                EXPECT_LT(h, 1.0f);
                ExpectColorNear(Color::HSVToRGB(h, s, v), {r, g, b, 1});
            }
    // Whole turns are dropped, also below zero: 1 is red again, 4/3 becomes 1/3 (green) and -1/3
    // becomes 2/3 (blue).
    ExpectColorNear(Color::HSVToRGB(1.0f, 1, 1), Color::Red());
    ExpectColorNear(Color::HSVToRGB(4.0f / 3, 1, 1), Color::Green());
    ExpectColorNear(Color::HSVToRGB(-1.0f / 3, 1, 1), Color::Blue());
    // With zero saturation the hue has no effect, and the value alone sets the grey.
    ExpectColorNear(Color::HSVToRGB(0.7f, 0, 0.25f), {0.25f, 0.25f, 0.25f, 1});
}

TEST(Color, ParsesSixAndEightDigitHex) {
    struct Case {
        const char* text;
        Color expected;
    };
    // The leading # may be left out, letter case does not matter, and six digits mean full alpha.
    // In "0000FF80" the last pair is alpha: 0x80 = 128, so 128/255.
    const Case cases[] = {
        {"#FF0000FF", Color::Red()},           {"#00ff00", Color::Green()},
        {"0000FF80", {0, 0, 1, 128.0f / 255}}, {"#fFeE01", {1, 238.0f / 255, 1.0f / 255, 1}},
        {"#00000000", Color::Clear()},         {"7f7F7f", {127.0f / 255, 127.0f / 255, 127.0f / 255, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Color out{0.1f, 0.1f, 0.1f, 0.1f};
        EXPECT_TRUE(Color::ParseHtmlString(c.text, out));
        EXPECT_EQ(out, c.expected);
        Color again;
        EXPECT_TRUE(Color::TryParseHex(c.text, again));
        EXPECT_EQ(again, c.expected);
    }
}

TEST(Color, RejectsEveryOtherHexForm) {
    // Several have an accepted length and fail on one character instead: the space in "#FF 000",
    // the minus in "#-F0000" and the x in "0x00FF00".
    const char* bad[] = {"",         "#",          "#FFF",    "#FFFF",    "#FFFFF",
                         "#FFFFFFF", "#FFFFFFFFF", "#GG0000", "##FF0000", " #FF0000",
                         "#FF0000 ", "#FF 000",    "red",     "#-F0000",  "0x00FF00"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Color out{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_FALSE(Color::ParseHtmlString(text, out));
        EXPECT_FALSE(Color::TryParseHex(text, out));
        // A failed parse leaves the output untouched, so a caller can fill in a default
        // beforehand.
        EXPECT_EQ(out, Color(0.1f, 0.2f, 0.3f, 0.4f));
    }
}

TEST(Color, FormatsUpperCaseRGBAWithClampingAndHalvesToEven) {
    struct Case {
        Color color;
        const char* expected;
    };
    // 0.5 * 255 = 127.5 -> 128 and 0.3 * 255 = 76.5 -> 76 (the even neighbours); 0.7 -> 178.5 -> 178.
    ASSERT_EQ(0.3f * 255.0f, 76.5f);
    // These checks confirm that the products are exact halves in float too; otherwise the table
    // would not test the rounding rule.
    ASSERT_EQ(0.7f * 255.0f, 178.5f);
    // Channels are clamped first, so 1.5 gives FF and -0.2 gives 00. In the fourth case 0.1 is
    // 25.5, which goes to 26 (1A), and 0.9 is 229.5, which goes to 230 (E6).
    const Case cases[] = {
        {Color::Red(), "#FF0000FF"},         {{0.5f, 0.3f, 0.7f, 1}, "#804CB2FF"},
        {{1.5f, -0.2f, 2, -1}, "#FF00FF00"}, {{0.1f, 0.2f, 0.9f, 0.05f}, "#1A33E60D"},
        {Color::Clear(), "#00000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Color::ToHexRGBA(c.color), c.expected);
}

TEST(Color, EveryByteSurvivesParseAndFormat) {
    for (int byte = 0; byte < 256; ++byte) {
        // Room for the #, eight digits and the terminating zero.
        char text[10];
        // Each channel takes every byte value once, in different orders, so swapped channels would
        // show. For alpha this works because 7 is odd.
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte, 255 - byte, byte, (byte * 7) % 256);
        Color c;
        ASSERT_TRUE(Color::ParseHtmlString(text, c));
        EXPECT_EQ(Color::ToHexRGBA(c), text);
    }
}
