/*
 * Checks how Texture2D makes, loads, samples, saves and lazily paints pictures, and how it refuses
 * bad input. The pictures are built in code, some through SetPixel, others encoded to PNG or JPEG
 * bytes that the loader then decodes. Two row orders meet here: encoded pictures and the input of
 * SavePng have the top row first, while pixel coordinates, v and ToRgba8 count from the bottom
 * row, so an expected value must be read in the order of the call it is compared with. Messages
 * are counted with a LogCapture, which has to exist before the call that logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <stb/stb_image_write.h>

#include <string>
#include <vector>

#include "ExifOrientation.h"
#include "TempFolder.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Texture.h"

using namespace Engine;

namespace {

constexpr Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, WHITE{1, 1, 1, 1};

// Bottom row red, green; top row blue, white.
std::shared_ptr<Texture2D> MakeCorners() {
    auto texture = Texture2D::Create("corners", 2, 2);
    texture->SetPixel(0, 0, RED);
    texture->SetPixel(1, 0, GREEN);
    texture->SetPixel(0, 1, BLUE);
    texture->SetPixel(1, 1, WHITE);
    return texture;
}

// The same picture as 8-bit RGBA in file order (top row first).
const std::vector<std::uint8_t> CORNERS_FILE_ORDER = {
    0, 0, 255, 255, 255, 255, 255, 255,   // top: blue, white
    255, 0, 0, 255, 0, 255, 0, 255,       // bottom: red, green
};

// Compares channel by channel, so a failure names the channel that is off. The default tolerance
// suits interpolated floats; the JPEG tests pass a wider one because the encoding is lossy.
void ExpectColorNear(Color actual, Color expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

struct SampleCase {
    // Normalised coordinates with v growing upwards; they may lie outside 0..1, where the nearest
    // edge pixel is expected.
    float u, v;
    Color expected;
};

// Pixel centres of a 2 x 2 image sit at 0.25 and 0.75; beyond them the edge pixels hold.
const SampleCase CORNER_SAMPLES[] = {
    {0.0f, 0.0f, RED},
    {1.0f, 1.0f, WHITE},
    {1.0f, 0.0f, GREEN},
    {0.0f, 1.0f, BLUE},
    {0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
    {0.375f, 0.25f, {0.75f, 0.25f, 0, 1}},   // a quarter of the way from red to green
    {0.25f, 0.625f, {0.25f, 0, 0.75f, 1}},   // three quarters of the way from red up to blue
    {-3.0f, 7.0f, BLUE},                      // clamped to the top-left corner
};

// Run on both the texture built by SetPixel and the one loaded from PNG, so a loader that mixed up
// rows or columns would fail the same table the built texture passes.
void ExpectCornerSamples(const Texture2D& texture, float tolerance) {
    for (const SampleCase& c : CORNER_SAMPLES) {
        SCOPED_TRACE("u " + std::to_string(c.u) + ", v " + std::to_string(c.v));
        ExpectColorNear(texture.GetPixelBilinear(c.u, c.v), c.expected, tolerance);
    }
}

}  // namespace

TEST(Texture2D, BilinearSamplingUsesBottomLeftOrigin) {
    auto texture = MakeCorners();
    ExpectCornerSamples(*texture, 1e-5f);
    // x 5 clamps to 1 and y -2 clamps to 0, which is the bottom-right pixel.
    EXPECT_EQ(texture->GetPixel(5, -2), GREEN);   // pixel reads clamp too
}

TEST(Texture2D, PngFromSavePngLoadsBackWithTopRowOnTop) {
    EngineTest::TempFolder folder;
    const std::string path = folder.Path("corners.png");
    // The load below needs this file, so a failed save ends the test here.
    ASSERT_TRUE(Texture2D::SavePng(path, 2, 2, CORNERS_FILE_ORDER));

    auto loaded = Texture2D::LoadFromFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "corners");
    EXPECT_EQ(loaded->GetWidth(), 2);
    EXPECT_EQ(loaded->GetHeight(), 2);
    // Red is in the file's second row, so finding it at y 0 shows that loading turned the rows
    // over.
    EXPECT_EQ(loaded->GetPixel(0, 0), RED);
    EXPECT_EQ(loaded->GetPixel(1, 1), WHITE);
    ExpectCornerSamples(*loaded, 1e-5f);

    std::string bytes;
    // The same file is decoded again from memory, so both ways of loading are held to one picture.
    ASSERT_TRUE(ReadFile(path, bytes));
    auto fromMemory = Texture2D::LoadFromMemory(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "mem");
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->GetPixel(0, 1), BLUE);
    // ToRgba8 is bottom row first: the file's second row comes first.
    std::vector<std::uint8_t> bottomFirst(CORNERS_FILE_ORDER.begin() + 8, CORNERS_FILE_ORDER.end());
    // A row is 2 pixels of 4 bytes, so splitting at byte 8 and swapping the halves swaps the two
    // rows.
    bottomFirst.insert(bottomFirst.end(), CORNERS_FILE_ORDER.begin(), CORNERS_FILE_ORDER.begin() + 8);
    EXPECT_EQ(fromMemory->ToRgba8(), bottomFirst);
}

TEST(Texture2D, DecodesJpeg) {
    // A flat 16 x 8 picture, top half orange and bottom half teal; JPEG is lossy, so compare loosely.
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            bool top = y < 4;
            // Orange is 255, 128, 0 and teal 0, 128, 128: green is the same in both halves, and
            // red and blue tell them apart.
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(top ? 255 : 0), static_cast<std::uint8_t>(top ? 128 : 128),
                                   static_cast<std::uint8_t>(top ? 0 : 128)});
        }
    std::vector<std::uint8_t> jpeg;
    // stb may hand over the encoded bytes in several pieces, so each one goes at the end. The
    // lambda captures nothing because stb takes a plain function pointer; the vector arrives
    // through context instead.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_NE(stbi_write_jpg_to_func(append, &jpeg, 16, 8, 3, rgb.data(), 95), 0);

    auto texture = Texture2D::LoadFromMemory(jpeg, "photo");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_EQ(texture->GetHeight(), 8);
    // v 0.95 falls in the topmost rows and 0.05 in the lowest, both well away from the colour edge
    // in the middle, where compression could blend the halves. JPEG holds no alpha, so 1 is
    // expected.
    ExpectColorNear(texture->GetPixelBilinear(0.5f, 0.95f), {1, 128 / 255.0f, 0, 1}, 0.06f);
    ExpectColorNear(texture->GetPixelBilinear(0.5f, 0.05f), {0, 128 / 255.0f, 128 / 255.0f, 1}, 0.06f);
}

TEST(Texture2D, UnreadableTextureLogsOnceAndSamplesTransparentBlack) {
    auto texture = MakeCorners();
    texture->SetReadable(false);
    // Starts after the setup, so the count below covers just the three refused accesses.
    LogCapture log;
    ExpectColorNear(texture->GetPixelBilinear(0, 0), Color::Clear());
    ExpectColorNear(texture->GetPixel(1, 1), Color::Clear());
    texture->SetPixel(0, 0, BLUE);
    // A bilinear read, a pixel read and a write were refused, yet one message is expected, so a
    // texture used every frame does not flood the log.
    EXPECT_EQ(log.Count("Texture 'corners' is not readable"), 1);
    // The renderer still sees the pixels, unchanged by the refused write.
    EXPECT_EQ(texture->GetPixelData()[0], RED);
}

TEST(Texture2D, BadInputIsRefusedWithAnError) {
    LogCapture log;
    const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Texture2D::LoadFromMemory(garbage, "junk"), nullptr);
    EXPECT_EQ(Texture2D::LoadFromFile("/nonexistent/quorvel/missing.png"), nullptr);
    EXPECT_EQ(Texture2D::Create("empty", 0, 4), nullptr);
    EngineTest::TempFolder folder;
    // 2 x 2 RGBA pixels need 16 bytes, so 15 is one short. The next check wants no file left
    // behind by the refusal.
    EXPECT_FALSE(Texture2D::SavePng(folder.Path("short.png"), 2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("short.png")));

    auto texture = Texture2D::Create("small", 2, 2);
    std::uint64_t revision = texture->GetRevision();
    // x runs from 0 to 1 here, so 2 is the first column outside. This write is refused rather than
    // clamped as a read would be, and the revision must stay the same.
    texture->SetPixel(2, 0, RED);
    EXPECT_EQ(texture->GetRevision(), revision);
    // Five calls above were refused with an error: two loads, a zero width, a short buffer and a
    // write outside the picture.
    EXPECT_GE(log.Texts(LogLevel::Error).size(), 5u);
    // A write inside the picture does raise the revision, which shows that the equality above was
    // not just a counter standing still.
    texture->SetPixel(1, 0, RED);
    EXPECT_GT(texture->GetRevision(), revision);
}

// A tiny file whose header claims a huge picture is refused from its header, before decoding.
TEST(Texture2D, PictureClaimingTooManyPixelsIsRefusedBeforeDecoding) {
    // Builds a PNG signature and one IHDR chunk with no pixel data after it. The chunk's length is
    // 13: four bytes each for width and height, then the five set below.
    auto header = [](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        // PNG numbers are big endian, so the highest byte goes first: 8000 is 0x1F40 and becomes
        // 0, 0, 0x1F, 0x40.
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
        for (std::uint8_t b : {8, 6, 0, 0, 0}) png.push_back(b);  // 8-bit RGBA, no interlace
        for (int i = 0; i < 4; ++i) png.push_back(0);             // CRC (stb does not check it)
        return png;
    };
    LogCapture log;
    EXPECT_EQ(Texture2D::LoadFromMemory(header(8000, 8000), "huge"), nullptr);
    // Both sides are under 16384, but 8000 x 8000 is 64,000,000 pixels, over the limit of
    // 16,777,216 in all.
    EXPECT_EQ(log.Count("Texture 'huge': too large: 8000 x 8000 pixels is more than"), 1);
    // The opposite case: 200,000 pixels in all are few, but the side of 20000 is over 16384.
    EXPECT_EQ(Texture2D::LoadFromMemory(header(20000, 10), "wide"), nullptr);
    EXPECT_EQ(log.Count("Texture 'wide': too large"), 1);
    // One pixel past 4096 x 4096 in all is too many, though each side is within the limit.
    std::string reason;
    // 4096 x 4097 is 16,781,312 pixels, 4096 above the limit. This overload hands the reason back
    // as text, without the texture's name in front.
    EXPECT_EQ(Texture2D::LoadFromMemory(header(4096, 4097), "tall", reason), nullptr);
    EXPECT_EQ(reason, "too large: 4096 x 4097 pixels is more than the 16384 per side and 16777216 in all that are accepted");
}

namespace {

// A 32 x 16 JPEG in four flat quarters (top-left red, top-right green, bottom-left blue, bottom-right
// white), with an EXIF block carrying `orientation` (none when 0), in the byte order `bigEndian`.
std::vector<std::uint8_t> QuartersJpeg(int orientation, bool bigEndian = true) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            // Each quarter is 16 x 8 pixels, a whole number of the 8 x 8 blocks JPEG compresses,
            // so its flat colour does not mix with its neighbour's.
            const Color c = y < 8 ? (x < 16 ? RED : GREEN) : (x < 16 ? BLUE : WHITE);
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                                   static_cast<std::uint8_t>(c.b * 255)});
        }
    std::vector<std::uint8_t> jpeg;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    EXPECT_NE(stbi_write_jpg_to_func(append, &jpeg, 32, 16, 3, rgb.data(), 100), 0);
    if (orientation == 0) return jpeg;
    // Appends a 16-bit value in the chosen byte order: 0x0112 becomes 01 12 in big endian and 12
    // 01 in little endian.
    auto u16 = [&](std::vector<std::uint8_t>& out, unsigned v) {
        if (bigEndian)
            out.insert(out.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        else
            out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    };
    std::vector<std::uint8_t> tiff;
    tiff.insert(tiff.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M'}
                                      : std::initializer_list<std::uint8_t>{'I', 'I'});
    // The fixed number that follows the byte order mark in a TIFF header; read in the wrong order
    // it would be 0x2A00.
    u16(tiff, 42);
    u16(tiff, 0);  // IFD0 at offset 8
    u16(tiff, 8);
    // The 32-bit offset was written high half first. Swapping the halves turns 00 00 08 00 into 08
    // 00 00 00, which is 8 in little endian.
    if (!bigEndian) std::swap(tiff[4], tiff[6]), std::swap(tiff[5], tiff[7]);
    u16(tiff, 2);  // two entries: another tag first, then the orientation
    // An entry takes 12 bytes: tag, type, a 32-bit count and a 32-bit value field. A reader has to
    // step over this one to reach the orientation.
    u16(tiff, 0x010F), u16(tiff, 2), u16(tiff, 0), u16(tiff, 1), u16(tiff, 0), u16(tiff, 0);
    // Type 3 is a 16-bit number. It sits in the first two bytes of the value field in both byte
    // orders, so the value needs no swap later, unlike the count.
    u16(tiff, 0x0112), u16(tiff, 3), u16(tiff, 0), u16(tiff, 1),
        u16(tiff, static_cast<unsigned>(orientation)), u16(tiff, 0);
    // A next-directory offset of zero ends the list of directories.
    tiff.insert(tiff.end(), {0, 0, 0, 0});
    if (!bigEndian) {
        // The count fields are 32-bit: little endian puts their low half first.
        for (std::size_t entry = 10; entry + 12 <= tiff.size(); entry += 12) {
            // The entries start at bytes 10 and 22 of 38, and the loop stops before the closing
            // offset at 34. A count of 1 goes from 00 00 01 00 to 01 00 00 00.
            std::swap(tiff[entry + 4], tiff[entry + 6]);
            std::swap(tiff[entry + 5], tiff[entry + 7]);
        }
    }
    std::vector<std::uint8_t> app1{0xFF, 0xE1};
    // The segment length counts its own two bytes, the six of the Exif identifier and the 38 of
    // the TIFF data, 46 in all, but not the marker. It is big endian whatever order the TIFF data
    // uses.
    const std::size_t length = 2 + 6 + tiff.size();
    app1.insert(app1.end(), {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
    app1.insert(app1.end(), {'E', 'x', 'i', 'f', 0, 0});
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // A JPEG has to open with its two-byte start marker, so the EXIF segment goes right behind it.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    return jpeg;
}

}  // namespace

TEST(Texture2D, AJpegsOrientationTagTurnsItUpright) {
    struct TurnCase {
        int orientation;
        bool bigEndian;
        int width, height;
        Color topLeft, topRight, bottomLeft, bottomRight;  // upright
    };
    // Take orientation 6: a clockwise turn brings the stored bottom-left blue to the top left and
    // the top-left red to the top right, and 32 x 16 becomes 16 x 32. Values 5 to 8 swap the sides
    // like this. Cases 3 and 6 also cover little endian.
    const TurnCase cases[] = {
        {0, true, 32, 16, RED, GREEN, BLUE, WHITE},  // no tag
        {1, true, 32, 16, RED, GREEN, BLUE, WHITE},
        {2, true, 32, 16, GREEN, RED, WHITE, BLUE},   // mirrored across
        {3, false, 32, 16, WHITE, BLUE, GREEN, RED},  // half a turn
        {4, true, 32, 16, BLUE, WHITE, RED, GREEN},   // mirrored up and down
        {5, true, 16, 32, RED, BLUE, GREEN, WHITE},   // transposed
        {6, false, 16, 32, BLUE, RED, WHITE, GREEN},  // a quarter turn clockwise
        {7, true, 16, 32, WHITE, GREEN, BLUE, RED},
        {8, true, 16, 32, GREEN, WHITE, RED, BLUE},  // a quarter turn anticlockwise
        {9, true, 32, 16, RED, GREEN, BLUE, WHITE},  // not an orientation: as stored
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        const std::vector<std::uint8_t> jpeg = QuartersJpeg(c.orientation, c.bigEndian);
        auto texture = Texture2D::LoadFromMemory(jpeg, "photo");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        // 0.25 and 0.75 hit the middle of each quarter, as far from the colour edges as possible;
        // v 0.75 is the upper half.
        ExpectColorNear(texture->GetPixelBilinear(0.25f, 0.75f), c.topLeft, 0.08f);
        ExpectColorNear(texture->GetPixelBilinear(0.75f, 0.75f), c.topRight, 0.08f);
        ExpectColorNear(texture->GetPixelBilinear(0.25f, 0.25f), c.bottomLeft, 0.08f);
        ExpectColorNear(texture->GetPixelBilinear(0.75f, 0.25f), c.bottomRight, 0.08f);
    }
}

TEST(Texture2D, AnExifBlockThatLiesIsIgnoredSafely) {
    std::vector<std::uint8_t> jpeg = QuartersJpeg(6);
    // Every cut of the EXIF block, and a length running past the file, leave the picture as stored
    // (or refused as no picture) without reading beyond the bytes.
    for (std::size_t cut : {6u, 12u, 20u, 30u, 40u}) {
        // The EXIF segment ends at byte 50, so even the longest cut, 40, stops inside it and holds
        // no picture data to decode.
        std::vector<std::uint8_t> broken(jpeg.begin(), jpeg.begin() + static_cast<long>(cut));
        EXPECT_EQ(Texture2D::LoadFromMemory(broken, "cut"), nullptr) << cut;
    }
    std::vector<std::uint8_t> wrongOffset = jpeg;
    // Skips the start marker and segment marker (4), the length (2) and the identifier (6) to
    // reach the last byte of the big-endian offset. The offset becomes 240 in a block of 38 bytes.
    wrongOffset[4 + 2 + 6 + 7] = 0xF0;  // IFD0 far beyond the block
    auto texture = Texture2D::LoadFromMemory(wrongOffset, "photo");
    ASSERT_NE(texture, nullptr);
    // Had orientation 6 been applied, the width would be 16.
    EXPECT_EQ(texture->GetWidth(), 32);
}

TEST(Texture2D, ALargePictureIsReducedOnLoadKeepingItsShape) {
    // 300 x 100 pixels: the left third red, the rest half-transparent blue over a clear band.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            // Right of the red third, odd columns are opaque blue and even ones fully clear, so a
            // reduced pixel there mixes both kinds in equal parts.
            if (x < 100)
                rgba.insert(rgba.end(), {255, 0, 0, 255});
            else
                rgba.insert(rgba.end(), {0, 0, static_cast<std::uint8_t>(x % 2 ? 255 : 0),
                                         static_cast<std::uint8_t>(x % 2 ? 255 : 0)});
        }
    EngineTest::TempFolder folder;
    const std::string path = folder.Path("wide.png");
    ASSERT_TRUE(Texture2D::SavePng(path, 300, 100, rgba));
    struct ReduceCase {
        int maxSide, width, height;
    };
    // The limit applies to the longer side, and 0 means no limit. At 1 the height would come to a
    // third of a pixel, but it is kept at 1.
    for (const ReduceCase& c : {ReduceCase{0, 300, 100}, ReduceCase{300, 300, 100}, ReduceCase{150, 150, 50},
                                ReduceCase{30, 30, 10}, ReduceCase{1, 1, 1}}) {
        SCOPED_TRACE("at most " + std::to_string(c.maxSide));
        auto texture = Texture2D::LoadFromFile(path, c.maxSide);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        // The 1 x 1 result blends the red and blue parts, so the colour checks below do not apply
        // to it.
        if (c.width < 30) continue;
        ExpectColorNear(texture->GetPixelBilinear(0.1f, 0.5f), RED, 1e-5f);
        // Clear pixels do not darken their visible neighbours.
        const Color right = texture->GetPixel(texture->GetWidth() - 1, 0);
        // Colour has to be weighted by alpha. A plain average of opaque blue and clear black would
        // give 0.5 here instead of 1.
        EXPECT_NEAR(right.b, 1.0f, 1e-5f);
        // At 150 the last pixel covers columns 298 and 299, one clear and one opaque, hence 0.5.
        // At full size it is column 299 itself, which is opaque.
        if (c.maxSide != 0 && c.maxSide != 300) EXPECT_NEAR(right.a, 0.5f, 1e-5f);
    }
}

TEST(Texture2D, AnOrientationOutsideOneToEightLeavesThePixelsAsStored) {
    // 3 x 1 pixels: red, green, blue from the left.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    for (int orientation : {0, 1, 9, -3, 200}) {
        SCOPED_TRACE(orientation);
        int w = 0, h = 0;
        // The resulting size comes back through w and h. A mirrored picture would list blue first
        // and a turned one would be 1 x 3; with a single row, the row order plays no part.
        const std::vector<Color> pixels = UprightPixels(rgba.data(), 3, 1, orientation, 0, w, h);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(pixels, (std::vector<Color>{RED, GREEN, BLUE}));
    }
}

// ---- pictures painted on first use ---------------------------------------------------------------

TEST(TexturePainted, IsPaintedOnceWhenFirstReadAndThenHoldsThePaintersPixels) {
    int paints = 0;
    auto texture = Texture2D::CreatePainted("late", 2, 2, [&paints] {
        ++paints;
        return std::vector<Color>{RED, GREEN, BLUE, WHITE};
    });
    ASSERT_NE(texture, nullptr);
    // Asking for the size must not run the painter; the two checks that follow would show it.
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetHeight(), 2);
    EXPECT_FALSE(texture->IsPainted());
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(texture->GetPixel(1, 0), GREEN);
    EXPECT_TRUE(texture->IsPainted());
    EXPECT_EQ(texture->GetPixel(0, 1), BLUE);
    EXPECT_EQ(texture->ToRgba8().size(), 16u);
    // Three reads went through two different calls, and the painter still ran just once.
    EXPECT_EQ(paints, 1);
}

TEST(TexturePainted, EveryWayToThePixelsPaintsFirst) {
    // Returns a new unpainted texture per call, so the checks that call it directly are each the
    // first access to their own texture. On a shared one, the first read would paint for the rest.
    const auto make = [] {
        return Texture2D::CreatePainted("late", 2, 2, [] { return std::vector<Color>{RED, GREEN, BLUE, WHITE}; });
    };
    EXPECT_EQ(make()->GetPixelData().size(), 4u);
    EXPECT_EQ(make()->GetPixelData()[3], WHITE);
    ExpectColorNear(make()->GetPixelBilinear(0.0f, 0.0f), RED);
    EXPECT_EQ(make()->ToRgba8()[4], 0);  // green's red channel
    auto written = make();
    written->SetPixel(0, 0, WHITE);  // painted first, then changed: the rest is the painter's
    EXPECT_EQ(written->GetPixel(0, 0), WHITE);
    EXPECT_EQ(written->GetPixel(1, 1), WHITE);
    EXPECT_EQ(written->GetPixel(1, 0), GREEN);
}

TEST(TexturePainted, APainterOfTheWrongLengthIsCutOrPaddedAndABadSizeIsRefused) {
    // One colour for four pixels: the remaining three are filled with clear.
    auto shortOne = Texture2D::CreatePainted("short", 2, 2, [] { return std::vector<Color>{RED}; });
    EXPECT_EQ(shortOne->GetPixelData().size(), 4u);
    EXPECT_EQ(shortOne->GetPixel(1, 1), Color::Clear());
    auto longOne = Texture2D::CreatePainted("long", 1, 1, [] { return std::vector<Color>(9, BLUE); });
    EXPECT_EQ(longOne->GetPixelData().size(), 1u);
    LogCapture capture;
    // The size is checked at creation, not when the picture is first read, so the caller gets null
    // at once.
    EXPECT_EQ(Texture2D::CreatePainted("bad", 0, 4, [] { return std::vector<Color>{}; }), nullptr);
    EXPECT_TRUE(capture.Contains("Texture 'bad'"));
}

TEST(TextureBytes, ChannelsRoundHalvesUpAsLround) {
    // Around every step between two bytes (where rounding goes one way or the other), and values
    // outside 0..1.
    std::vector<float> values = {-1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 1.5f, 1e-30f, std::numeric_limits<float>::denorm_min()};
    // (n + 0.5) / 255 is where rounding changes from n to n + 1, and n / 255 is the byte's exact
    // value. For n 255 the first lies above 1 and so tests clamping as well.
    for (int n = 0; n <= 255; ++n)
        for (float centre : {(static_cast<float>(n) + 0.5f) / 255.0f, static_cast<float>(n) / 255.0f}) {
            float v = centre;
            // Goes four floats down, so that the nine values taken next are four below the centre,
            // the centre and four above it.
            for (int i = 0; i < 4; ++i) v = std::nextafter(v, -1.0f);
            for (int i = 0; i < 9; ++i, v = std::nextafter(v, 2.0f)) values.push_back(v);
        }
    std::vector<Color> pixels;
    // Packs four values into a pixel, so bytes[i] belongs to values[i]. The 8 + 256 x 2 x 9 = 4616
    // values fill 1154 pixels exactly; zeros pad the last pixel if the number stops being a
    // multiple of four.
    for (std::size_t i = 0; i < values.size(); i += 4)
        pixels.push_back({values[i], i + 1 < values.size() ? values[i + 1] : 0.0f,
                          i + 2 < values.size() ? values[i + 2] : 0.0f, i + 3 < values.size() ? values[i + 3] : 0.0f});
    const int count = static_cast<int>(pixels.size());
    // A single row keeps the bytes in the order of the values, whichever row ToRgba8 puts first.
    auto texture = Texture2D::CreatePainted("steps", count, 1, [pixels] { return pixels; });
    ASSERT_NE(texture, nullptr);
    const std::vector<std::uint8_t> bytes = texture->ToRgba8();
    ASSERT_EQ(bytes.size(), pixels.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // NaN is replaced before clamping because std::clamp would let it through, and lround has
        // no defined result for it. The infinities clamp to 0 and 1.
        const float v = std::isnan(values[i]) ? 0.0f : std::clamp(values[i], 0.0f, 1.0f);
        EXPECT_EQ(bytes[i], static_cast<std::uint8_t>(std::lround(v * 255.0f))) << values[i];
    }
}
