/*
 * Holds pictures as float RGBA pixels in memory, builds them from a fill colour, a paint function
 * or PNG and JPEG data, and writes RGBA bytes out as PNG. Loading a file reads it whole and passes
 * the bytes to LoadFromMemory, which checks the claimed size, decodes, turns the picture upright
 * and stores it. A painted texture has its size at once but an empty pixel array until Paint has
 * run, so code that touches pixels calls EnsurePixels first. Pixels lie row after row, at index y
 * * width + x.
 */
#include "engine/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "ExifOrientation.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/Resources.h"

namespace Engine {

namespace {

bool ValidSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= Texture2D::MAX_SIZE && height <= Texture2D::MAX_SIZE;
}

// NaN becomes 0 first, since it would pass through to an integer conversion that has no defined
// result. For example 0.5 gives 127.5, plus 0.5 is 128; 1.0 gives 255.5, which truncates to 255
// and so cannot wrap.
std::uint8_t ToByte(float channel) {
    // std::lround of the scaled value without its library call, which is most of a painted
    // picture's conversion in the browser: a float of 0..255 plus one half is exact in double,
    // and truncating it rounds halves up as lround does.
    const float scaled = Mathf::Clamp01(std::isnan(channel) ? 0.0f : channel) * 255.0f;
    return static_cast<std::uint8_t>(static_cast<double>(scaled) + 0.5);
}

Color Blend(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Checks nothing itself: a negative side would turn into a huge count in these casts, so Create
// tests ValidSize before it comes here.
Texture2D::Texture2D(Token, std::string name, int width, int height, Color fill)
    : name(std::move(name)),
      width(width),
      height(height),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

std::shared_ptr<Texture2D> Texture2D::Create(std::string name, int width, int height, Color fill) {
    if (!ValidSize(width, height)) {
        Log::Error("Texture '" + name + "': size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is outside 1.." + std::to_string(MAX_SIZE));
        return nullptr;
    }
    return std::make_shared<Texture2D>(Token{}, std::move(name), width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::CreatePainted(std::string name, int width, int height,
                                                 std::function<std::vector<Color>()> paint) {
    if (!ValidSize(width, height)) return Create(std::move(name), width, height);  // its error line
    // One transparent pixel until painted: the pixels cost nothing before they are needed.
    auto texture = std::make_shared<Texture2D>(Token{}, std::move(name), 1, 1, Color::Clear());
    // The real size replaces the 1x1 one right away, so width and height are right before painting
    // while pixels stays empty.
    texture->width = width;
    texture->height = height;
    texture->pixels.clear();
    texture->painter = std::make_unique<Painter>();
    texture->painter->paint = std::move(paint);
    return texture;
}

void Texture2D::Paint() const {
    // Callers on several threads wait here for a single run of the painter. If paint throws, the
    // flag stays unset and the next call tries again.
    std::call_once(painter->once, [this] {
        std::vector<Color> painted = painter->paint ? painter->paint() : std::vector<Color>{};
        // A painter may return too few or too many colours: the rest is filled with transparent,
        // or cut off, so that y * width + x is in range for every pixel.
        painted.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color::Clear());
        pixels = std::move(painted);
        painter->paint = nullptr;  // what it captured is not needed any more
        painter->done = true;
    });
}

// A texture without a painter had its pixels from the start and counts as painted.
bool Texture2D::IsPainted() const { return !painter || painter->done; }

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path, int maxSide) {
    std::string reason;
    auto texture = LoadFromFile(path, reason, maxSide);
    if (!texture) Log::Error("Texture: could not load " + path + ": " + reason);
    return texture;
}

// Sets reason, without logging, on failure; the overload without a reason does the logging. The
// kind of read failure picks the wording, and error adds the detail.
std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path, std::string& reason, int maxSide) {
    std::string contents, error;
    ReadFailure failure = ReadFailure::None;
    if (!ReadFile(path, contents, error, MAX_READ_FILE_BYTES, failure)) {
        switch (failure) {
            case ReadFailure::NotFound:
                reason = "not found";
                break;
            case ReadFailure::NotAFile:
                reason = "not a file (" + error + ")";
                break;
            case ReadFailure::TooLarge:
                reason = "too large: the file is " + error;
                break;
            default:
                reason = "cannot be read (" + error + ")";
                break;
        }
        return nullptr;
    }
    // Only a view of contents, which stays alive until the decoding below has returned.
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size());
    return LoadFromMemory(bytes, std::filesystem::path(path).stem().string(), reason, maxSide);
}

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name,
                                                     int maxSide) {
    std::string reason;
    // name is copied and not moved, because the error line below still needs it.
    auto texture = LoadFromMemory(bytes, name, reason, maxSide);
    if (!texture) Log::Error("Texture '" + name + "': " + reason);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name,
                                                     std::string& reason, int maxSide) {
    constexpr const char* NOT_A_PICTURE = "not a PNG or JPEG picture";
    // stb takes the length as an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        reason = std::string(NOT_A_PICTURE) + " (no image data)";
        return nullptr;
    }
    int w = 0, h = 0, channelsInFile = 0;
    // Captures w and h by reference, so it reports the size they hold when it is called, from the
    // header or from the decoder.
    auto tooLarge = [&] {
        reason = "too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels is more than the " +
                 std::to_string(MAX_SIZE) + " per side and " + std::to_string(MAX_PIXELS) +
                 " in all that are accepted";
        return nullptr;
    };
    // The header first: a file that claims more pixels than the program will hold is refused
    // before a single byte is decoded (a small file can claim gigabytes).
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channelsInFile) &&
        (!ValidSize(w, h) || static_cast<long long>(w) * h > MAX_PIXELS)) {
        return tooLarge();
    }
    // Also reached when the header could not be read; the decoder then fails and supplies the
    // reason. The final 4 asks for RGBA whatever the file holds, so each pixel is four bytes.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channelsInFile, 4);
    if (!data) {
        const std::string why = stbi_failure_reason() ? stbi_failure_reason() : "";
        // stb's own size limit (2^24 per side) meets a header it could not even read.
        if (why == "too large")
            reason = "too large: more than the " + std::to_string(MAX_SIZE) + " pixels per side and " +
                     std::to_string(MAX_PIXELS) + " in all that are accepted";
        else
            reason = std::string(NOT_A_PICTURE) + " (" + why + ")";
        return nullptr;
    }
    // Tested again on the decoded size, as the header test refuses nothing when the header call
    // itself fails. The decoded buffer has to be freed on this way out too.
    if (!ValidSize(w, h) || static_cast<long long>(w) * h > MAX_PIXELS) {
        stbi_image_free(data);
        return tooLarge();
    }
    int outW = 0, outH = 0;
    std::vector<Color> upright = UprightPixels(data, w, h, JpegOrientation(bytes), maxSide, outW, outH);
    // The texture takes outW and outH, not w and h: turning the picture or the maxSide limit can
    // change its size.
    auto texture = std::make_shared<Texture2D>(Token{}, std::move(name), outW, outH, Color::Clear());
    texture->pixels = std::move(upright);
    stbi_image_free(data);
    return texture;
}

bool Texture2D::SavePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba8) {
    if (!ValidSize(width, height)) {
        Log::Error("SavePng " + path + ": size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is outside 1.." + std::to_string(MAX_SIZE));
        return false;
    }
    // Rows are tightly packed, four bytes a pixel: 2x2 needs 16 bytes. A shorter span would make
    // the encoder read past its end.
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba8.size() != expected) {
        Log::Error("SavePng " + path + ": " + std::to_string(rgba8.size()) + " bytes given, " +
                   std::to_string(expected) + " expected for " + std::to_string(width) + "x" +
                   std::to_string(height) + " RGBA");
        return false;
    }
    std::string encoded;
    // Captures nothing, so that it converts to the plain function pointer stb takes; the string
    // travels through context and grows with each chunk.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &encoded, width, height, 4, rgba8.data(), width * 4)) {
        Log::Error("SavePng " + path + ": encoding failed");
        return false;
    }
    // The picture is encoded in memory first, so a failed encoding leaves an existing file at path
    // alone. WriteFileAtomic logs its own failure.
    return WriteFileAtomic(path, encoded);
}

bool Texture2D::CheckReadable() const {
    if (isReadable) return true;
    if (!reportedUnreadable) {
        // Set before logging and kept, so a loop over all pixels of an unreadable texture gives
        // one line and not thousands.
        reportedUnreadable = true;
        Log::Error("Texture '" + name + "' is not readable");
    }
    return false;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable()) return Color::Clear();
    EnsurePixels();
    // Coordinates outside the picture read the nearest edge pixel: x = -1 gives column 0.
    // GetPixelBilinear relies on this at the borders.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (!CheckReadable()) return;
    // Unlike reading, writing outside is refused and not clamped, as it would change an edge pixel
    // nobody named.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        Log::Error("Texture '" + name + "': SetPixel(" + std::to_string(x) + ", " + std::to_string(y) +
                   ") is outside " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    // Paints first where still needed; a later painting would replace the whole array and lose
    // this pixel.
    EnsurePixels();
    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = color;
    ++revision;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable()) return Color::Clear();
    if (std::isnan(u)) u = 0.0f;
    if (std::isnan(v)) v = 0.0f;
    // Clamping first keeps the float-to-int conversion in range for any input.
    float fx = Mathf::Clamp(u, 0.0f, 1.0f) * static_cast<float>(width) - 0.5f;
    // Pixel centres lie at half steps, hence the 0.5. With a width of 4, u = 0.5 gives fx = 1.5,
    // an even mix of columns 1 and 2. With u = 0, fx = -0.5 and x0 = -1; GetPixel clamps -1 to 0,
    // so both samples are the edge column.
    float fy = Mathf::Clamp(v, 0.0f, 1.0f) * static_cast<float>(height) - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Color bottom = Blend(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color top = Blend(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Blend(bottom, top, ty);
}

// Does not ask CheckReadable, so it also works for textures whose pixels GetPixel refuses to give.
// Rows keep their stored order, and the result has the byte count SavePng expects for the same
// size.
std::vector<std::uint8_t> Texture2D::ToRgba8() const {
    EnsurePixels();
    std::vector<std::uint8_t> out(pixels.size() * 4);
    std::uint8_t* byte = out.data();
    for (const Color& c : pixels) {
        byte[0] = ToByte(c.r);
        byte[1] = ToByte(c.g);
        byte[2] = ToByte(c.b);
        byte[3] = ToByte(c.a);
        byte += 4;
    }
    return out;
}

}  // namespace Engine
