// Colors as players with a color-vision deficiency see them: the CIEDE2000 difference against the
// published test pairs, the simulation's fixed points, and the confusable pairs of a palette: one
// that only deuteranopia confuses, and the four named colors of the game, measured (green and
// yellow meet under the red-green deficiencies).

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Game/BlockController.h"
#include "Utils/ColorVision.h"

namespace {

using Engine::Color;
using Quorvel::ColorVision;
using Quorvel::Deficiency;

TEST(ColorVision, DeltaE2000MatchesThePublishedTestPairs) {
    // Sharma, Wu and Dalal (2005), table 1: pairs 1, 7, 13, 17, 19, 25 and 34.
    struct Case {
        float l1, a1, b1, l2, a2, b2, expected;
    };
    const Case cases[] = {
        {50.0f, 2.6772f, -79.7751f, 50.0f, 0.0f, -82.7485f, 2.0425f},
        {50.0f, 0.0f, 0.0f, 50.0f, -1.0f, 2.0f, 2.3669f},
        {50.0f, 2.4900f, -0.0010f, 50.0f, -2.4900f, 0.0011f, 7.2195f},
        {50.0f, 2.5f, 0.0f, 73.0f, 25.0f, -18.0f, 27.1492f},
        {50.0f, 2.5f, 0.0f, 50.0f, 0.0f, -2.5f, 4.3065f},
        {60.2574f, -34.0099f, 36.2677f, 60.4626f, -34.1751f, 39.4387f, 1.2644f},
        {22.7233f, 20.0904f, -46.6940f, 23.0331f, 14.9730f, -42.5619f, 2.0373f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ColorVision::DeltaE2000Lab(c.l1, c.a1, c.b1, c.l2, c.a2, c.b2), c.expected, 2e-3f)
            << c.l1 << " " << c.a1 << " " << c.b1 << " / " << c.l2 << " " << c.a2 << " " << c.b2;
}

TEST(ColorVision, GreysAreSeenAsTheyAreAndRedAndGreenMeetUnderTheRedGreenDeficiencies) {
    for (Deficiency d : ColorVision::ALL)
        for (float v : {0.0f, 0.5f, 1.0f}) {
            const Color seen = ColorVision::Simulate({v, v, v, 1.0f}, d);
            EXPECT_LT(ColorVision::DeltaE2000(seen, {v, v, v, 1.0f}), 1.5f)
                << ColorVision::Name(d) << " " << v;
        }
    const Color red{0.8f, 0.25f, 0.1f, 1.0f}, olive{0.5f, 0.45f, 0.1f, 1.0f};
    EXPECT_GT(ColorVision::DeltaE2000(red, olive), 20.0f);
    EXPECT_LT(ColorVision::DeltaESeenBy(red, olive, Deficiency::Deuteranopia),
              ColorVision::DeltaE2000(red, olive) * 0.5f);
}

TEST(ColorVision, APairOnlyDeuteranopiaConfusesIsFlaggedWithIt) {
    // A sea green and a magenta: far apart to normal eyes and under the other two deficiencies.
    const std::vector<Color> palette = {
        {0.3f, 0.7f, 0.5f, 1.0f}, {0.95f, 0.1f, 0.5f, 1.0f}, {0.2f, 0.3f, 0.9f, 1.0f}};
    const float normal = ColorVision::DeltaE2000(palette[0], palette[1]);
    const float protan = ColorVision::DeltaESeenBy(palette[0], palette[1], Deficiency::Protanopia);
    const float deutan = ColorVision::DeltaESeenBy(palette[0], palette[1], Deficiency::Deuteranopia);
    const float tritan = ColorVision::DeltaESeenBy(palette[0], palette[1], Deficiency::Tritanopia);
    std::printf("green/magenta: normal %.1f, protanopia %.1f, deuteranopia %.1f, tritanopia %.1f\n", normal,
                protan, deutan, tritan);
    ASSERT_GE(normal, ColorVision::CONFUSABLE_DELTA_E);
    ASSERT_GE(protan, ColorVision::CONFUSABLE_DELTA_E);
    ASSERT_GE(tritan, ColorVision::CONFUSABLE_DELTA_E);
    ASSERT_LT(deutan, ColorVision::CONFUSABLE_DELTA_E);

    const std::vector<ColorVision::Pair> pairs = ColorVision::ConfusablePairs(palette);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].a, 0);
    EXPECT_EQ(pairs[0].b, 1);
    EXPECT_EQ(pairs[0].deficiency, Deficiency::Deuteranopia);
    EXPECT_FLOAT_EQ(pairs[0].deltaE, deutan);
    EXPECT_EQ(ColorVision::Describe(pairs[0], palette),
              Engine::Color::ToHexRGBA(palette[0]).substr(0, 7) + " and " +
                  Engine::Color::ToHexRGBA(palette[1]).substr(0, 7) + " look alike with deuteranopia");
}

TEST(ColorVision, TheFourNamedColorsMeasured) {
    // The built-in colors of codes 1 to 4: pink, blue, green, yellow.
    const std::vector<Color> all = Quorvel::BlockController::DefaultBlockColors();
    const std::vector<Color> named(all.begin() + 1, all.begin() + 5);
    float closest = 1e9f;
    for (std::size_t i = 0; i < named.size(); ++i)
        for (std::size_t j = i + 1; j < named.size(); ++j)
            for (Deficiency d : ColorVision::ALL) {
                const float e = ColorVision::DeltaESeenBy(named[i], named[j], d);
                std::printf("codes %zu and %zu with %s: %.1f\n", i + 1, j + 1, ColorVision::Name(d), e);
                closest = std::min(closest, e);
            }
    // Measured: green (3) and yellow (4) lie under 10 apart with protanopia (and deuteranopia);
    // every other pair is far apart under all three. The warning names that pair alone.
    const std::vector<ColorVision::Pair> pairs = ColorVision::ConfusablePairs(named);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].a, 2);
    EXPECT_EQ(pairs[0].b, 3);
    EXPECT_EQ(pairs[0].deficiency, Deficiency::Protanopia);
    std::printf("closest pair of the four named colors: %.1f\n", closest);
}

}  // namespace
