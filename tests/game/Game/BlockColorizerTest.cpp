// The image colorizer: where each block samples the picture, the palette by k-means from a seeded
// start, the painting of transparent and uncovered cells, the change detection and its messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "game/Game/EditorGridFixture.h"

namespace {

using Engine::Color;
using Quorvel::BlockColorizer;
using Quorvel::Testing::EditorStage;

// Checks BlockColorizer mostly through a small editor stage: a fixture builds a grid of blocks,
// EnableColorizer gives it a picture, a color limit and sometimes a seed, and ApplyColors or a
// stepped frame paints. The expected block colors are worked out by hand from the cell index, so
// sampling, quantizing and painting are checked together; SamplePoint, QuantizeColors,
// FindNearestColor and IsCutOut are also called directly. The random generator is shared state:
// tests that predict a draw reset it to the same seed before the code under test runs. Blocks are
// painted WHITE beforehand where a test must tell a repaint from leftover colors.
constexpr Color RED{1, 0, 0, 1};
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};
constexpr Color WHITE{1, 1, 1, 1};
// Taken from the class itself, so the expectations follow if the empty color is changed there.
constexpr Color EMPTY = BlockColorizer::EMPTY_COLOR;

/// A stage of rows x cols blocks (the editor's bounds: up to 20 x 20) after its first frame.
std::unique_ptr<EditorStage> StartedStage(int rows, int cols) {
    auto stage = std::make_unique<EditorStage>(static_cast<float>(rows), static_cast<float>(cols));
    // Both limits are raised before the first Step, so that the first frame already works with
    // them; the largest stages here ask for 20 x 20 and count on 400 blocks.
    stage->edit->rowsMax = 20;
    stage->edit->colsMax = 20;
    stage->Step();
    return stage;
}

/// Many different colors: a smooth gradient in red and green with a blue pattern.
Color ManyColors(int x, int y, int width, int height) {
    // The divisor is kept at 1 or more, so a picture one pixel wide or high gives 0 instead of
    // dividing by zero. Red and green reach 1 together just at the far corner, where blue stays
    // below 1 for the sizes used here (0.3 for 64 x 64: 630 % 11 = 3), so no pixel equals the
    // WHITE that marks an unpainted block.
    return {static_cast<float>(x) / static_cast<float>(std::max(width - 1, 1)),
            static_cast<float>(y) / static_cast<float>(std::max(height - 1, 1)),
            static_cast<float>((x * 7 + y * 3) % 11) / 10.0f, 1.0f};
}

// Keeps the order of spawnedBlocks, so two results can be compared block by block.
std::vector<Color> Colors(const EditorStage& stage) {
    std::vector<Color> out;
    for (std::size_t k = 0; k < stage.edit->spawnedBlocks.size(); ++k) out.push_back(stage.BlockColor(k));
    return out;
}

// Compares with exact equality, without a tolerance: two blocks count as one color when they were
// given the same palette entry, and a tiny float difference counts as a second color. The search
// is quadratic, which is fine for the 100 blocks it is used on.
std::size_t DistinctCount(const std::vector<Color>& colors) {
    std::vector<Color> distinct;
    for (const Color& c : colors)
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    return distinct.size();
}

// std::to_string prints six decimals, so a failed exact comparison can show two colors that look
// the same in the message.
std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

}  // namespace

// The expected values follow from three steps. The cell centre is ((col + 0.5) / cols, (row + 0.5)
// / rows); the axis on which the grid is too long for the picture is stretched about 0.5 by the
// ratio of the aspects; then the overlay scales about 0.5 and adds its offset. Row 1 of 10 over a
// picture of aspect 2: v = 0.15, stretched to 2 * 0.15 - 0.5 = -0.2. Results outside 0 to 1 are
// kept as they are, since they mark cells the picture does not cover.
TEST(BlockColorizer, CellsSampleThePictureAfterTheAspectSpreadAndTheOverlay) {
    struct SampleCase {
        const char* what;
        int rows, cols;
        float imageAspect;
        Engine::Vector2 offset, scale;
        int row, col;
        float u, v;
    };
    const SampleCase cases[] = {
        // The picture keeps its proportions, centred. A square grid over a picture twice as wide:
        // it fills the width and the middle half of the height, v spreads to 2v - 0.5.
        {"wide picture, row 1", 10, 10, 2.0f, {0, 0}, {1, 1}, 1, 0, 0.05f, -0.2f},
        {"wide picture, row 2", 10, 10, 2.0f, {0, 0}, {1, 1}, 2, 3, 0.35f, 0.0f},
        {"wide picture, row 7", 10, 10, 2.0f, {0, 0}, {1, 1}, 7, 9, 0.95f, 1.0f},
        {"wide picture, row 8", 10, 10, 2.0f, {0, 0}, {1, 1}, 8, 5, 0.55f, 1.2f},
        // A grid twice as wide as high over a square picture: the middle half of the width, u
        // spreads to 2u - 0.5.
        {"square picture, column 1", 5, 10, 1.0f, {0, 0}, {1, 1}, 0, 1, -0.2f, 0.1f},
        {"square picture, column 2", 5, 10, 1.0f, {0, 0}, {1, 1}, 4, 2, 0.0f, 0.9f},
        {"square picture, column 7", 5, 10, 1.0f, {0, 0}, {1, 1}, 2, 7, 1.0f, 0.5f},
        {"square picture, column 8", 5, 10, 1.0f, {0, 0}, {1, 1}, 0, 8, 1.2f, 0.1f},
        // A grid twice as high as wide over a square picture: the middle half of the height.
        {"tall grid, row 1", 10, 5, 1.0f, {0, 0}, {1, 1}, 1, 0, 0.1f, -0.2f},
        {"tall grid, row 8", 10, 5, 1.0f, {0, 0}, {1, 1}, 8, 4, 0.9f, 1.2f},
        // The shipped Flower's shape: 20 columns by 12 rows over a square picture.
        // columns 4 to 15, each on its own twelfth of the picture.
        {"20 x 12 grid, column 4", 12, 20, 1.0f, {0, 0}, {1, 1}, 0, 4, 0.5f / 12.0f, 0.5f / 12.0f},
        {"20 x 12 grid, column 15", 12, 20, 1.0f, {0, 0}, {1, 1}, 11, 15, 11.5f / 12.0f, 11.5f / 12.0f},
        {"20 x 12 grid, column 3", 12, 20, 1.0f, {0, 0}, {1, 1}, 5, 3, -0.5f / 12.0f, 5.5f / 12.0f},
        // Equal aspects: the cell centres themselves.
        {"equal aspects", 4, 4, 1.0f, {0, 0}, {1, 1}, 1, 2, 0.625f, 0.375f},
        {"equal aspects, wide", 2, 4, 2.0f, {0, 0}, {1, 1}, 1, 3, 0.875f, 0.75f},
        // The overlay: offset in picture widths, scale about the centre.
        {"offset x 0.5", 4, 4, 1.0f, {0.5f, 0}, {1, 1}, 0, 1, 0.875f, 0.125f},
        {"offset x 0.5, column 2", 4, 4, 1.0f, {0.5f, 0}, {1, 1}, 0, 2, 1.125f, 0.125f},
        {"offset y -0.25", 4, 4, 1.0f, {0, -0.25f}, {1, 1}, 3, 0, 0.125f, 0.625f},
        {"scale (2, 0.5)", 4, 4, 1.0f, {0, 0}, {2, 0.5f}, 3, 0, -0.25f, 0.6875f},
    };
    // One block is enough here: SamplePoint gets the rows, columns and image aspect as arguments,
    // and just the overlay is read from the colorizer.
    auto stage = StartedStage(1, 1);
    for (const SampleCase& c : cases) {
        stage->colorizer->overlayOffset = c.offset;
        stage->colorizer->overlayScale = c.scale;
        // The index is row-major, the same numbering the painting tests use for BlockColor. With
        // scale (2, 0.5), row 3 and column 0 of a 4 x 4 grid is index 12: u = (0.125 - 0.5) * 2 +
        // 0.5 = -0.25 and v = (0.875 - 0.5) * 0.5 + 0.5 = 0.6875.
        const Engine::Vector2 uv =
            stage->colorizer->SamplePoint(c.row * c.cols + c.col, c.rows, c.cols, c.imageAspect);
        EXPECT_NEAR(uv.x, c.u, 1e-5f) << c.what;
        EXPECT_NEAR(uv.y, c.v, 1e-5f) << c.what;
    }
}

TEST(BlockColorizer, ASquareGridOverAWidePictureLeavesTheOuterRowsEmpty) {
    auto stage = StartedStage(10, 10);
    // 10 x 5 pixels: the left half red, the right half blue; it fills the grid's width and rows 2 to 7.
    stage->EnableColorizer(
        EditorStage::MakeImage("Wide", 10, 5, [](int x, int) { return x < 5 ? RED : BLUE; }), 32);
    stage->colorizer->ApplyColors();

    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            // Rows 2 and 7 land exactly on the borders, v = 2 * 0.25 - 0.5 = 0 and 2 * 0.75 - 0.5
            // = 1, and both still count as covered. Rows 1 and 8 give -0.2 and 1.2 and stay empty.
            const Color expected = (r < 2 || r > 7) ? EMPTY : (c < 5 ? RED : BLUE);
            EXPECT_EQ(stage->BlockColor(r * 10 + c), expected) << "row " << r << ", column " << c;
        }
}

TEST(BlockColorizer, AWideGridOverASquarePictureLeavesTheOuterColumnsEmpty) {
    auto stage = StartedStage(5, 10);
    // 10 x 10 pixels, the left half red and the right half blue: it fills columns 2 to 7 on all rows.
    stage->EnableColorizer(
        EditorStage::MakeImage("Square", 10, 10, [](int x, int) { return x < 5 ? RED : BLUE; }), 32);
    stage->colorizer->ApplyColors();

    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c) {
            // Column 7 samples u = 2 * 0.75 - 0.5 = 1, the right border itself. It must show the
            // last pixel, blue; wrapping round to the first pixel would paint it red. The halves
            // still meet between columns 4 and 5, which sample u = 0.4 and 0.6.
            const Color expected = (c < 2 || c > 7) ? EMPTY : (c < 5 ? RED : BLUE);
            EXPECT_EQ(stage->BlockColor(r * 10 + c), expected) << "row " << r << ", column " << c;
        }
}

// A block's place in the picture comes from its index in the whole grid, not from a count of the
// blocks still present. If gaps were skipped while counting, cell 2 would show the pixel of cell
// 1, and the cells after the second gap would be two pixels behind.
TEST(BlockColorizer, EveryBlockSamplesItsOwnCellWhateverStandsEmptyBeforeIt) {
    // 4 x 4 pixels of 16 colors on a 4 x 4 grid: cell (r, c) shows pixel (c, r).
    auto color = [](int x, int y) { return Color{x / 3.0f, y / 3.0f, 0.5f, 1.0f}; };
    struct GapCase {
        const char* what;
        bool destroy;  // a removed block (its node gone) or an empty cell (its block hidden)
    };
    for (const GapCase& gap : {GapCase{"hidden blocks", false}, GapCase{"destroyed blocks", true}}) {
        auto stage = StartedStage(4, 4);
        for (std::size_t k : {1u, 5u}) {
            if (gap.destroy)
                stage->world.Destroy(stage->Block(k));
            else
                stage->Block(k)->SetActive(false);
        }
        stage->Step();
        // The limit of 32 is above the 16 colors of the picture, so no clustering takes place and
        // each cell can be compared with its exact pixel.
        stage->EnableColorizer(EditorStage::MakeImage("Sixteen", 4, 4, color), 32);
        stage->colorizer->ApplyColors();
        for (int k = 0; k < 16; ++k) {
            // The two gaps are left out, since in the destroyed case there is no block left to ask
            // for a color.
            if (k == 1 || k == 5) continue;
            EXPECT_EQ(stage->BlockColor(static_cast<std::size_t>(k)), color(k % 4, k / 4))
                << gap.what << ", cell " << k;
        }
    }
}

// With transparentIsEmpty on, a cell over a transparent or uncovered part has its block hidden;
// with it off, the block is shown in the empty color. The later steps need the colorizer to tell
// blocks it hid itself from blocks hidden by someone else, because it may bring back just its own.
TEST(BlockColorizer, TransparentIsEmptyLeavesTheCellsOverTransparentPartsEmpty) {
    // 4 x 4 pixels: the left half green, the right half transparent.
    auto image =
        EditorStage::MakeImage("Half", 4, 4, [](int x, int) { return x < 2 ? GREEN : Color::Clear(); });
    struct SwitchCase {
        bool transparentIsEmpty;
        bool rightShown;
        Color right;
    };
    // The color in the second case is not compared: with the switch on, the right half is hidden
    // and the check below looks at colors of shown blocks.
    for (const SwitchCase& c : {SwitchCase{false, true, EMPTY}, SwitchCase{true, false, GREEN}}) {
        auto stage = StartedStage(4, 4);
        stage->EnableColorizer(image, 5);
        stage->colorizer->transparentIsEmpty = c.transparentIsEmpty;
        stage->colorizer->ApplyColors();
        for (int k = 0; k < 16; ++k) {
            const bool right = k % 4 >= 2;
            EXPECT_TRUE(stage->Block(static_cast<std::size_t>(k))->IsActiveSelf() == (!right || c.rightShown))
                << "switch " << c.transparentIsEmpty << ", cell " << k;
            if (!right || c.rightShown) {
                EXPECT_EQ(stage->BlockColor(static_cast<std::size_t>(k)), right ? EMPTY : GREEN)
                    << "cell " << k;
            }
        }
        if (!c.transparentIsEmpty) continue;
        // The picture moved half a width to the right: the cells it now covers get their blocks
        // back, the ones it left go empty.
        stage->colorizer->overlayOffset = {-0.5f, 0.0f};
        stage->colorizer->ApplyColors();
        for (int k = 0; k < 16; ++k) {
            const int col = k % 4;
            EXPECT_EQ(stage->Block(static_cast<std::size_t>(k))->IsActiveSelf(), col == 2 || col == 3)
                << "moved, cell " << k;
        }
        // Switched off, the cells the picture emptied get their blocks back in the empty color; a
        // block the author hid stays hidden.
        stage->Block(2)->SetActive(false);
        stage->colorizer->transparentIsEmpty = false;
        stage->colorizer->ApplyColors();
        for (int k = 0; k < 16; ++k) {
            const int col = k % 4;
            if (k == 2) {
                EXPECT_FALSE(stage->Block(2)->IsActiveSelf());
                continue;
            }
            EXPECT_TRUE(stage->Block(static_cast<std::size_t>(k))->IsActiveSelf()) << "off, cell " << k;
            EXPECT_EQ(stage->BlockColor(static_cast<std::size_t>(k)), col < 2 ? EMPTY : GREEN)
                << "off, cell " << k;
        }
    }
}

TEST(BlockColorizer, AnOffsetOfHalfAWidthPushesTheRightHalfOffThePicture) {
    auto stage = StartedStage(4, 4);
    stage->EnableColorizer(EditorStage::SolidImage("Green", 4, 4, GREEN), 5);
    stage->colorizer->overlayOffset = {0.5f, 0.0f};
    stage->colorizer->ApplyColors();

    // Columns 0 and 1 sample u = 0.625 and 0.875, still on the picture; columns 2 and 3 sample
    // 1.125 and 1.375. The picture does not repeat beyond its border, or the whole grid would be
    // green.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(stage->BlockColor(r * 4 + c), c < 2 ? GREEN : EMPTY) << "row " << r << ", column " << c;
}

TEST(BlockColorizer, NoMoreSamplesThanColorsKeepTheirExactColorsWithoutARandomDraw) {
    auto stage = StartedStage(2, 2);
    const Color pixels[2][2] = {{RED, GREEN}, {BLUE, {0.25f, 0.5f, 0.75f, 0.5f}}};
    stage->EnableColorizer(EditorStage::MakeImage("Four", 2, 2, [&](int x, int y) { return pixels[y][x]; }),
                           5);

    // The generator is put in a known state, the painting runs, and the next draw is compared with
    // the first draw from that same state. A painting that left the generator advanced or reseeded
    // would give another number; the range of 2^30 makes a chance match very unlikely.
    Engine::Random::InitState(1234);
    stage->colorizer->ApplyColors();
    const int next = Engine::Random::Range(0, 1 << 30);
    Engine::Random::InitState(1234);
    EXPECT_EQ(next, Engine::Random::Range(0, 1 << 30)) << "the shared generator was used";

    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(stage->BlockColor(r * 2 + c), pixels[r][c]) << r << ", " << c;
}

TEST(BlockColorizer, OneColorPaintsEveryOpaqueBlockWithTheMean) {
    auto stage = StartedStage(2, 2);
    const Color pixels[2][2] = {{RED, GREEN}, {BLUE, {1, 1, 1, 0.5f}}};
    stage->EnableColorizer(EditorStage::MakeImage("Four", 2, 2, [&](int x, int y) { return pixels[y][x]; }),
                           1);
    stage->colorizer->ApplyColors();

    // With one color, the four pixels form one cluster. Red, green and blue each add up to 2, so 2
    // / 4 = 0.5, and alpha is (1 + 1 + 1 + 0.5) / 4 = 0.875: alpha is averaged too. These values
    // are exact in binary, which allows the comparison without a tolerance.
    const Color mean{0.5f, 0.5f, 0.5f, 0.875f};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(stage->BlockColor(k), mean) << Describe(stage->BlockColor(k));
}

TEST(BlockColorizer, SamplesAtOrBelowTheAlphaThresholdArePaintedEmpty) {
    struct AlphaCase {
        float alpha;
        bool painted;  // false: the dark translucent empty color
    };
    // The threshold belongs to the transparent side: 0.1f itself is painted empty, and the next
    // larger float is painted with its own color. A painted pixel keeps its alpha, because two
    // distinct samples fit the limit of 5 and enter the palette unchanged.
    const AlphaCase cases[] = {
        {0.0f, false}, {0.05f, false}, {0.1f, false}, {std::nextafter(0.1f, 1.0f), true},
        {0.5f, true},  {1.0f, true},
    };
    auto stage = StartedStage(1, 2);
    for (const AlphaCase& c : cases) {
        // The right cell is opaque, so the palette is never empty.
        const Color left{0.6f, 0.3f, 0.9f, c.alpha};
        stage->EnableColorizer(
            EditorStage::MakeImage("Alpha", 2, 1, [&](int x, int) { return x == 0 ? left : GREEN; }), 5);
        stage->colorizer->ApplyColors();
        EXPECT_EQ(stage->BlockColor(0), c.painted ? left : EMPTY) << "alpha " << c.alpha;
        EXPECT_EQ(stage->BlockColor(1), GREEN) << "alpha " << c.alpha;
    }
}

TEST(BlockColorizer, AFullyTransparentPicturePaintsEveryBlockEmpty) {
    auto stage = StartedStage(3, 4);
    stage->EnableColorizer(EditorStage::SolidImage("Clear", 8, 8, Color::Clear()), 5);
    stage->colorizer->ApplyColors();
    for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(stage->BlockColor(k), EMPTY) << k;
    // An empty input gives an empty palette even though five colors are asked for, so no centroid
    // is drawn from a list without pixels.
    EXPECT_TRUE(stage->colorizer->QuantizeColors({}, 5).empty());
}

TEST(BlockColorizer, TheSameSeedGivesTheSameColors) {
    auto stage = StartedStage(10, 10);
    stage->EnableColorizer(
        EditorStage::MakeImage("Many", 10, 10, [](int x, int y) { return ManyColors(x, y, 10, 10); }), 5, 42);
    stage->colorizer->ApplyColors();
    const std::vector<Color> first = Colors(*stage);
    // Five is the limit passed in. The lower bound keeps the test meaningful: if the whole grid
    // had one color, the comparison of the two runs would say little about the seed.
    EXPECT_LE(DistinctCount(first), 5u);
    EXPECT_GE(DistinctCount(first), 2u);

    // Wipes the first result, so the colors can match just by being painted again.
    stage->PaintAll(WHITE);
    Engine::Random::InitState(999);  // whatever the generator did in between
    stage->colorizer->ApplyColors();
    EXPECT_EQ(Colors(*stage), first);
}

// Repeated pixels count once: five pixels with three distinct colors fit a limit of 5, and two
// equal pixels fit a limit of 1. The palette lists the colors in the order they first appear,
// whatever the seed.
TEST(BlockColorizer, DistinctPixelsComeBackInOrderWhenThereAreNoMoreThanK) {
    BlockColorizer colorizer;
    colorizer.colorSeed = 3;
    EXPECT_EQ(colorizer.QuantizeColors({RED, GREEN, RED, BLUE, GREEN}, 5),
              (std::vector<Color>{RED, GREEN, BLUE}));
    EXPECT_EQ(colorizer.QuantizeColors({BLUE, BLUE}, 1), (std::vector<Color>{BLUE}));
}

// Four distinct colors and a limit of 2 force clustering. Even when both centroids start in the
// red group, at 1 and 0.9, the blue pixels go to the second one (squared distance 1.81 against 2),
// which pulls it to (0.225, 0, 0.725). In the next round the 0.9 red is nearer to the first, and
// the groups separate.
TEST(BlockColorizer, KMeansSettlesOnTwoSeparateGroupsFromAnyStart) {
    const std::vector<Color> pixels = {RED, {0.9f, 0, 0, 1}, BLUE, {0, 0, 0.9f, 1}, RED, BLUE};
    // Each group's mean, summed in pixel order as the clustering does.
    const float groupMean = ((1.0f + 0.9f) + 1.0f) / 3.0f;
    for (int seed = 0; seed < 20; ++seed) {
        BlockColorizer colorizer;
        colorizer.colorSeed = seed;
        std::vector<Color> palette = colorizer.QuantizeColors(pixels, 2);
        ASSERT_EQ(palette.size(), 2u) << "seed " << seed;
        // The order of the palette depends on which pixels the seed picked as starts, so the red
        // group is sorted to the front before comparing.
        std::sort(palette.begin(), palette.end(), [](Color a, Color b) { return a.r > b.r; });
        EXPECT_EQ(palette[0], (Color{groupMean, 0, 0, 1})) << "seed " << seed << ": " << Describe(palette[0]);
        EXPECT_EQ(palette[1], (Color{0, 0, groupMean, 1})) << "seed " << seed << ": " << Describe(palette[1]);
    }
}

// The threshold applies to the squared distance. The first pixel is 0.01333 from the mean, squared
// about 0.00018, below 0.001, so a centroid starting there is left in place and is not moved to
// the mean. From the other two pixels the squared distance is about 0.25, and the centroid moves.
TEST(BlockColorizer, OneCentroidStartsAtTheSeededDrawAndStaysThereWithinTheMoveThreshold) {
    // The mean is (0.50667, 0.5, 0.5): the first pixel lies within 0.001 of it, the others do not.
    const std::vector<Color> pixels = {{0.52f, 0.5f, 0.5f, 1}, {0.0f, 0.5f, 0.5f, 1}, {1.0f, 0.5f, 0.5f, 1}};
    const Color mean{((0.52f + 0.0f) + 1.0f) / 3.0f, 0.5f, 0.5f, 1};
    bool keptThePick = false, movedToTheMean = false;
    for (int seed = 0; seed < 12; ++seed) {
        // Repeats the draw expected inside QuantizeColors: seed the generator with colorSeed, then
        // take one index out of the three pixels. Another draw before the first centroid, or
        // another range, would break this prediction and change the colors a given seed produces.
        Engine::Random::InitState(static_cast<std::uint32_t>(seed));
        const int drawn = Engine::Random::Range(0, 3);
        BlockColorizer colorizer;
        colorizer.colorSeed = seed;
        const std::vector<Color> palette = colorizer.QuantizeColors(pixels, 1);
        ASSERT_EQ(palette.size(), 1u);
        EXPECT_EQ(palette[0], drawn == 0 ? pixels[0] : mean)
            << "seed " << seed << ": " << Describe(palette[0]);
        (drawn == 0 ? keptThePick : movedToTheMean) = true;
    }
    EXPECT_TRUE(keptThePick && movedToTheMean) << "the seeds should cover both starts";
}

TEST(BlockColorizer, ColorCountsOutsideOneToThirtyTwoAreClamped) {
    std::vector<Color> pixels;
    // Forty distinct colors, more than the upper limit of 32, so the palette size is decided by
    // the clamped count and not by a lack of colors.
    for (int i = 0; i < 40; ++i) pixels.push_back({static_cast<float>(i) / 39.0f, 0.5f, 0.25f, 1.0f});
    struct KCase {
        int k;
        std::size_t size;
    };
    const KCase cases[] = {{INT_MIN, 1}, {-7, 1},  {0, 1},        {1, 1},
                           {32, 32},     {33, 32}, {1000000, 32}, {INT_MAX, 32}};
    BlockColorizer colorizer;
    colorizer.colorSeed = 5;
    for (const KCase& c : cases)
        EXPECT_EQ(colorizer.QuantizeColors(pixels, c.k).size(), c.size) << "k " << c.k;

    // The same holds for the painting itself.
    auto stage = StartedStage(10, 10);
    stage->EnableColorizer(
        EditorStage::MakeImage("Many", 10, 10, [](int x, int y) { return ManyColors(x, y, 10, 10); }), 0);
    stage->colorizer->ApplyColors();
    EXPECT_EQ(DistinctCount(Colors(*stage)), 1u);
    stage->colorizer->maxColors = 100000;
    stage->colorizer->ApplyColors();
    // An upper bound and not an exact count: a palette may hold entries that end up on no block,
    // and the test needs just the clamp and more than one color.
    EXPECT_LE(DistinctCount(Colors(*stage)), 32u);
    EXPECT_GT(DistinctCount(Colors(*stage)), 1u);
}

TEST(BlockColorizer, NearestColorPrefersTheEarlierEntryAndTakesItsAlpha) {
    struct NearestCase {
        const char* what;
        Color target;
        std::vector<Color> palette;
        Color expected;
    };
    // In the tie, both entries are 0.5 away and the first one stays, so a later entry must be
    // strictly nearer to win. In the last case the first entry matches in color but differs by 1
    // in alpha; if alpha counted, the second, 0.01 away, would be chosen. With an empty palette
    // the target comes back unchanged.
    const NearestCase cases[] = {
        {"empty palette", {0.3f, 0.2f, 0.1f, 0.7f}, {}, {0.3f, 0.2f, 0.1f, 0.7f}},
        {"nearest", {0.9f, 0.1f, 0, 1}, {BLUE, RED, GREEN}, RED},
        {"tie", {0.5f, 0.5f, 0, 1}, {GREEN, RED}, GREEN},
        {"alpha of the entry", {1, 0, 0, 1}, {{1, 0, 0, 0.4f}}, {1, 0, 0, 0.4f}},
        {"alpha takes no part", {0, 0, 1, 0}, {{0, 0, 1, 1}, {0, 0, 0.9f, 0}}, {0, 0, 1, 1}},
    };
    for (const NearestCase& c : cases)
        EXPECT_EQ(BlockColorizer::FindNearestColor(c.target, c.palette), c.expected) << c.what;
    // The distance is a sum of squares without a root: 1 + 0.25 + 0.25 = 1.5. Counting the alpha
    // difference would make it 2.5.
    EXPECT_FLOAT_EQ(BlockColorizer::ColorDistance({1, 0.5f, 0, 0}, {0, 0, 0.5f, 1}), 1.5f);
}

TEST(BlockColorizer, AMissingOrUnreadablePictureIsReportedAndTheBlocksKeepTheirColors) {
    struct PictureCase {
        std::shared_ptr<Engine::Texture2D> image;
        Engine::LogLevel level;
        std::string text;
    };
    auto locked = EditorStage::SolidImage("Portrait", 4, 4, GREEN);
    locked->SetReadable(false);
    const PictureCase cases[] = {
        {nullptr, Engine::LogLevel::Warning, "BlockColorizer: No Source Image assigned!"},
        {locked, Engine::LogLevel::Error,
         "BlockColorizer: Texture 'Portrait' is not readable. Please enable 'Read/Write' in its Import "
         "Settings."},
    };
    for (const PictureCase& c : cases) {
        auto stage = StartedStage(2, 2);
        stage->EnableColorizer(c.image, 5);
        // Drops whatever setting up the stage may have logged, so the single entry counted below
        // comes from ApplyColors.
        stage->log.Clear();
        stage->colorizer->ApplyColors();
        ASSERT_EQ(stage->log.Entries().size(), 1u) << c.text;
        EXPECT_EQ(stage->log.Entries()[0].level, c.level);
        EXPECT_EQ(stage->log.Entries()[0].text, c.text);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(stage->BlockColor(k), EditorStage::TEMPLATE_COLOR);
    }
}

TEST(BlockColorizer, NothingIsPaintedOrLoggedWithoutSwitchGridOrRenderers) {
    struct SilentCase {
        const char* what;
        std::function<void(EditorStage&)> arrange;
    };
    const SilentCase cases[] = {
        {"switch off", [](EditorStage& s) { s.colorizer->canColorize = false; }},
        {"no grid", [](EditorStage& s) { s.colorizer->containerEdit = nullptr; }},
        {"switch off, no picture",
         [](EditorStage& s) {
             // The switch has to be looked at before the picture: with both off, a missing picture
             // would otherwise log its warning.
             s.colorizer->canColorize = false;
             s.colorizer->sourceImage = nullptr;
         }},
        {"no renderers",
         [](EditorStage& s) {
             for (const auto& block : s.edit->spawnedBlocks)
                 s.world.Destroy(block->GetComponent<Engine::MeshRenderer>());
             // Destruction is deferred, so it is flushed here; otherwise ApplyColors could still
             // find the renderers.
             s.world.FlushDestroyed();
         }},
        {"inactive blocks",
         [](EditorStage& s) {
             for (const auto& block : s.edit->spawnedBlocks) block->SetActive(false);
         }},
    };
    for (const SilentCase& c : cases) {
        auto stage = StartedStage(2, 2);
        stage->EnableColorizer(EditorStage::SolidImage("Green", 2, 2, GREEN), 5);
        c.arrange(*stage);
        stage->log.Clear();
        stage->colorizer->ApplyColors();
        EXPECT_TRUE(stage->log.Entries().empty()) << c.what;
        for (const auto& block : stage->edit->spawnedBlocks)
            if (auto* renderer = block->GetComponentInChildren<Engine::MeshRenderer>(true)) {
                EXPECT_EQ(renderer->GetColor(), EditorStage::TEMPLATE_COLOR) << c.what;
            }
    }
    // An empty grid list stops silently too.
    auto stage = StartedStage(1, 1);
    stage->EnableColorizer(EditorStage::SolidImage("Green", 2, 2, GREEN), 5);
    stage->edit->spawnedBlocks.clear();
    stage->log.Clear();
    stage->colorizer->ApplyColors();
    EXPECT_TRUE(stage->log.Entries().empty());
}

TEST(BlockColorizer, StartDrawsTheSeedAndTheFirstFramesPaintNothingByThemselves) {
    Engine::Random::InitState(5);
    const int expectedSeed = Engine::Random::Range(0, 10000);
    // Back to the state used for the prediction, so the colorizer's seed must be the first number
    // drawn from here on.
    Engine::Random::InitState(5);

    EditorStage stage(2, 2);
    stage.EnableColorizer(EditorStage::SolidImage("Green", 2, 2, GREEN), 5);
    stage.Step(3);
    EXPECT_EQ(stage.colorizer->colorSeed, expectedSeed);
    EXPECT_EQ(stage.colorizer->containerEdit.Get(), stage.edit);
    EXPECT_EQ(stage.colorizer->lastMaxColors, 5);
    // The settings are recorded at the start as the last seen ones, so the first frames find no
    // change and do not repaint.
    EXPECT_EQ(stage.colorizer->lastTexture, stage.colorizer->sourceImage);
    // The grid's first layout ran before the colorizer had found the grid.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(stage.BlockColor(k), EditorStage::TEMPLATE_COLOR);
    // A grid change paints at once, through the layout.
    stage.rowsSlider->SetValue(1.0f);
    EXPECT_EQ(stage.BlockColor(0), GREEN);
}

TEST(BlockColorizer, ChangedSettingsRepaintOnTheNextFrame) {
    EditorStage stage(2, 2);
    stage.EnableColorizer(EditorStage::SolidImage("Green", 2, 2, GREEN), 5);
    stage.Step();

    struct ChangeCase {
        const char* what;
        std::function<void(BlockColorizer&)> change;
        bool repaints;
    };
    // The cases build on one another, as each change stays in place for the next. Block 0 remains
    // over the picture throughout: u goes from 0.25 to about 0.26, and scale 1.5 gives v = -0.25 *
    // 1.5 + 0.5 = 0.125. The last case sets a new texture with the same name and pixels, so a
    // change of picture is noticed by the object and not by its content.
    const ChangeCase cases[] = {
        {"nothing", [](BlockColorizer&) {}, false},
        {"max colors 5 -> 6", [](BlockColorizer& c) { c.maxColors = 6; }, true},
        {"offset below the threshold", [](BlockColorizer& c) { c.overlayOffset.x += 1e-6f; }, false},
        {"offset", [](BlockColorizer& c) { c.overlayOffset.x += 0.01f; }, true},
        {"scale", [](BlockColorizer& c) { c.overlayScale.y = 1.5f; }, true},
        {"another picture",
         [](BlockColorizer& c) { c.sourceImage = EditorStage::SolidImage("Green", 2, 2, GREEN); }, true},
    };
    for (const ChangeCase& c : cases) {
        stage.PaintAll(WHITE);
        c.change(*stage.colorizer);
        EXPECT_EQ(stage.BlockColor(0), WHITE) << c.what << ": nothing before the frame";
        stage.Step();
        EXPECT_EQ(stage.BlockColor(0), c.repaints ? GREEN : WHITE) << c.what;
    }
    EXPECT_EQ(stage.colorizer->lastMaxColors, 6);
    EXPECT_FLOAT_EQ(stage.colorizer->lastScale.y, 1.5f);

    // With the switch off the settings are still recorded, and nothing is painted.
    stage.PaintAll(WHITE);
    stage.colorizer->canColorize = false;
    stage.colorizer->maxColors = 7;
    stage.Step();
    EXPECT_EQ(stage.colorizer->lastMaxColors, 7);
    EXPECT_EQ(stage.BlockColor(0), WHITE);
}

TEST(BlockColorizer, ARequestForNewColorsDrawsANewSeedAndRepaints) {
    EditorStage stage(2, 2);
    stage.EnableColorizer(EditorStage::SolidImage("Green", 2, 2, GREEN), 5);
    stage.Step();
    stage.PaintAll(WHITE);

    Engine::Random::InitState(77);
    const int expectedSeed = Engine::Random::Range(0, 10000);
    Engine::Random::InitState(77);
    // The flag is a one-time request: the next frame clears it, so later frames do not draw
    // further seeds.
    stage.colorizer->pickNewColors = true;
    stage.Step();

    EXPECT_FALSE(stage.colorizer->pickNewColors);
    EXPECT_EQ(stage.colorizer->colorSeed, expectedSeed);
    EXPECT_EQ(stage.BlockColor(0), GREEN);
}

TEST(BlockColorizer, AnyPictureSizeGridSizeAndOverlayPaintsEveryBlock) {
    const std::shared_ptr<Engine::Texture2D> pictures[] = {
        EditorStage::SolidImage("OnePixel", 1, 1, RED),
        EditorStage::MakeImage("Strip", 10000, 10, [](int x, int y) { return ManyColors(x, y, 10000, 10); }),
        EditorStage::MakeImage("Tower", 10, 10000, [](int x, int y) { return ManyColors(x, y, 10, 10000); }),
        EditorStage::SolidImage("Clear", 16, 16, Color::Clear()),
        EditorStage::MakeImage("Many", 64, 64, [](int x, int y) { return ManyColors(x, y, 64, 64); }),
    };
    struct Overlay {
        Engine::Vector2 offset, scale;
    };
    // The extremes include a scale of 0, where each row samples v = 0.5, negative scales, which
    // mirror the picture, and offsets far off it. None of them may leave a block unpainted or log
    // a message.
    const Overlay overlays[] = {{{0, 0}, {1, 1}},
                                {{0.9f, -0.9f}, {0.1f, 0.1f}},
                                {{-1, 1}, {5, 5}},
                                {{0, 0}, {-2, 0}},
                                {{100, -100}, {1000, -1000}}};
    const std::pair<int, int> grids[] = {{1, 1}, {20, 20}, {1, 20}, {20, 1}};
    for (auto [rows, cols] : grids) {
        auto stage = StartedStage(rows, cols);
        ASSERT_EQ(stage->edit->spawnedBlocks.size(), static_cast<std::size_t>(rows * cols));
        for (const auto& picture : pictures)
            for (const Overlay& overlay : overlays) {
                stage->PaintAll(WHITE);
                stage->EnableColorizer(picture, 32);
                stage->colorizer->overlayOffset = overlay.offset;
                stage->colorizer->overlayScale = overlay.scale;
                stage->colorizer->ApplyColors();
                for (std::size_t k = 0; k < stage->edit->spawnedBlocks.size(); ++k) {
                    const Color c = stage->BlockColor(k);
                    // A block is valid if it is empty or has a visible palette color; WHITE would
                    // mean that the painting skipped it.
                    EXPECT_TRUE(c == EMPTY || (c != WHITE && c.a > BlockColorizer::TRANSPARENT_ALPHA))
                        << picture->GetName() << " on " << rows << " x " << cols << ", block " << k << ": "
                        << Describe(c);
                }
            }
        EXPECT_TRUE(stage->log.Entries().empty());
    }
}

TEST(BlockColorizer, OnlyACutOutPictureCountsAsHavingTransparentParts) {
    struct CutOutCase {
        const char* what;
        std::shared_ptr<Engine::Texture2D> picture;
        bool cutOut;
    };
    // A picture counts as cut out when it has both pixels at or below the alpha threshold and
    // pixels above it. Alpha 0.05 everywhere leaves nothing visible, and alpha 0.5 everywhere is
    // above 0.1 and so has no transparent part; a single clear pixel among 16 is enough.
    const CutOutCase cases[] = {
        {"opaque", EditorStage::SolidImage("Opaque", 4, 4, RED), false},
        {"fully transparent", EditorStage::SolidImage("Clear", 4, 4, Color::Clear()), false},
        {"faint everywhere", EditorStage::SolidImage("Faint", 4, 4, {1, 0, 0, 0.05f}), false},
        {"one clear pixel",
         EditorStage::MakeImage("Hole", 4, 4,
                                [](int x, int y) { return x == 3 && y == 0 ? Color::Clear() : RED; }),
         true},
        {"half-transparent only", EditorStage::SolidImage("Glass", 4, 4, {1, 0, 0, 0.5f}), false},
    };
    for (const CutOutCase& c : cases) EXPECT_EQ(BlockColorizer::IsCutOut(*c.picture), c.cutOut) << c.what;
}
