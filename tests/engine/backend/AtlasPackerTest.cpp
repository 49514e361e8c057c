/*
 * Checks how pictures are placed on a square atlas page and how a place becomes texture
 * coordinates. Place hands out a rectangle or nothing, and the tests hold each rectangle against
 * the page bounds and the places given before it. Clear empties the page for reuse, while UvOf
 * works from a rectangle and a page size alone, without a packer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AtlasPacker.h"

using namespace Engine;

namespace {

// Both gutters count, so neighbours need twice GUTTER between them: with a gutter of 2, a picture
// at x 2 and 128 wide reaches 132, and the next may start at 134. Being clear along one axis is
// enough.
bool Apart(const AtlasPacker::Rect& a, const AtlasPacker::Rect& b) {
    const int g = AtlasPacker::GUTTER;
    // Gutters included, so that one picture's copied edge never lands on another's pixels.
    return a.x + a.width + g <= b.x - g || b.x + b.width + g <= a.x - g || a.y + a.height + g <= b.y - g ||
           b.y + b.height + g <= a.y - g;
}

}  // namespace

TEST(AtlasPacker, PicturesGetDisjointPlacesWithTheirGuttersOnThePage) {
    AtlasPacker packer(512);
    // Icons, a tall gradient and small marks, as the screens use them.
    const std::vector<std::pair<int, int>> sizes = {{128, 128}, {128, 128}, {2, 64},  {128, 128},
                                                    {128, 128}, {32, 32},   {128, 128}, {64, 64}};
    std::vector<AtlasPacker::Rect> placed;
    for (auto [w, h] : sizes) {
        const auto rect = packer.Place(w, h);
        ASSERT_TRUE(rect.has_value()) << w << "x" << h;
        EXPECT_EQ(rect->width, w);
        EXPECT_EQ(rect->height, h);
        EXPECT_GE(rect->x, AtlasPacker::GUTTER);
        EXPECT_GE(rect->y, AtlasPacker::GUTTER);
        EXPECT_LE(rect->x + w + AtlasPacker::GUTTER, 512);
        EXPECT_LE(rect->y + h + AtlasPacker::GUTTER, 512);
        for (const auto& other : placed) EXPECT_TRUE(Apart(*rect, other));
        placed.push_back(*rect);
    }
}

TEST(AtlasPacker, AFullPageRefusesUntilCleared) {
    AtlasPacker packer(256);
    // 132 x 132 with gutters: one a shelf, one shelf: a second 128 picture no longer fits.
    ASSERT_TRUE(packer.Place(128, 128).has_value());
    EXPECT_FALSE(packer.Place(128, 128).has_value());
    EXPECT_FALSE(packer.Place(300, 10).has_value());
    // With gutters this would take only 4 x 14, less than the 124 pixels left over, so the empty
    // size itself is refused.
    EXPECT_FALSE(packer.Place(0, 10).has_value());
    packer.Clear();
    const auto again = packer.Place(128, 128);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->x, AtlasPacker::GUTTER);
    EXPECT_EQ(again->y, AtlasPacker::GUTTER);
}

TEST(AtlasPacker, UvsSpanExactlyThePicturesOwnPixels) {
    struct Case {
        AtlasPacker::Rect rect;
        int page;
        AtlasPacker::UvRect expected;
    };
    // Far edges are position plus size over the page: 2 + 128 gives 130 / 1024 and 134 + 2 gives
    // 136 / 256, without gutter or half texel inset.
    const std::vector<Case> cases = {
        {{2, 2, 128, 128}, 1024, {2.0f / 1024, 2.0f / 1024, 130.0f / 1024, 130.0f / 1024}},
        {{134, 2, 2, 64}, 256, {134.0f / 256, 2.0f / 256, 136.0f / 256, 66.0f / 256}},
    };
    for (const Case& c : cases) {
        const AtlasPacker::UvRect uv = AtlasPacker::UvOf(c.rect, c.page);
        EXPECT_FLOAT_EQ(uv.u0, c.expected.u0);
        EXPECT_FLOAT_EQ(uv.v0, c.expected.v0);
        EXPECT_FLOAT_EQ(uv.u1, c.expected.u1);
        EXPECT_FLOAT_EQ(uv.v1, c.expected.v1);
    }
}
