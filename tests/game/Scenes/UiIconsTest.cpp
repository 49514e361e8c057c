// The screens' pictures painted a block of pixels at a time give exactly the pixels of painting
// every pixel from its own distance, and the pictures the screens show are those.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Scenes/UiIcons.h"
#include "engine/Texture.h"

namespace {

using Quorvel::UiIcons;
using Texture = std::shared_ptr<const Engine::Texture2D>;

// The sizes are compared first and && stops at the first difference, so memcmp reads two buffers
// of equal length. It compares bytes, not values: channels of 0.0 and -0.0 would count as
// different, which is stricter than comparing colors with ==.
bool SamePixels(const Engine::Texture2D& a, const Engine::Texture2D& b) {
    const auto& pa = a.GetPixelData();
    const auto& pb = b.GetPixelData();
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && pa.size() == pb.size() &&
           std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(pa[0])) == 0;
}

TEST(UiIcons, BlocksPaintTheSamePixelsAsEveryPixel) {
    const std::vector<Texture> plain = UiIcons::PaintAll(UiIcons::Fill::EveryPixel);
    const std::vector<Texture> blocks = UiIcons::PaintAll(UiIcons::Fill::Blocks);
    ASSERT_EQ(plain.size(), blocks.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // A missing picture ends the test here, before the lines below dereference it.
        ASSERT_TRUE(plain[i] && blocks[i]) << i;
        EXPECT_EQ(plain[i]->GetName(), blocks[i]->GetName());
        EXPECT_TRUE(SamePixels(*plain[i], *blocks[i])) << plain[i]->GetName();
        // Each picture has both covered and clear pixels, with soft edges between them.
        int clear = 0, covered = 0, edge = 0;
        // Counting the plain pictures is enough, since the blocks were just compared with them.
        // Each comparison adds 0 or 1, and an alpha of exactly 0 or 1 is not an edge.
        for (const Engine::Color& c : plain[i]->GetPixelData()) {
            clear += c.a == 0.0f;
            covered += c.a == 1.0f;
            edge += c.a > 0.0f && c.a < 1.0f;
        }
        EXPECT_GT(clear, 0) << plain[i]->GetName();
        EXPECT_GT(covered, 0) << plain[i]->GetName();
        EXPECT_GT(edge, 0) << plain[i]->GetName();
    }
}

TEST(UiIcons, ScreensShowThePicturesPaintedEveryPixel) {
    // The order must be that of PaintAll, because the two lists are compared index by index.
    const std::vector<Texture> shown = {
        UiIcons::Home(),       UiIcons::Speaker(true), UiIcons::Speaker(false), UiIcons::Hand(),
        UiIcons::Shuffle(),    UiIcons::Star(),        UiIcons::Tray(),         UiIcons::Pencil(),
        UiIcons::Arrow(true),  UiIcons::Arrow(false),  UiIcons::Check(),        UiIcons::Grid(),
        UiIcons::Play(),       UiIcons::Retry(),       UiIcons::Eye(true),      UiIcons::Eye(false),
        UiIcons::Disk(),       UiIcons::PigFace(false), UiIcons::PigFace(true), UiIcons::Coin()};
    const std::vector<Texture> plain = UiIcons::PaintAll(UiIcons::Fill::EveryPixel);
    // A picture present in one list but not the other stops the test here, which also keeps
    // plain[i] in range.
    ASSERT_EQ(shown.size(), plain.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->GetName(), plain[i]->GetName());
        EXPECT_TRUE(SamePixels(*shown[i], *plain[i])) << plain[i]->GetName();
    }
}

}  // namespace
