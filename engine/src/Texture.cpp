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

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(std::isnan(channel) ? 0.0f : channel) * 255.0f));
}

Color Blend(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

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

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path, int maxSide) {
    std::string contents;
    if (!ReadFile(path, contents)) {
        Log::Error("Texture: could not read " + path);
        return nullptr;
    }
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size());
    auto texture = LoadFromMemory(bytes, std::filesystem::path(path).stem().string(), maxSide);
    if (!texture) Log::Error("Texture: could not load " + path);
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name,
                                                     int maxSide) {
    // stb takes the length as an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Log::Error("Texture '" + name + "': no image data");
        return nullptr;
    }
    int w = 0, h = 0, channelsInFile = 0;
    // The header first: a file that claims more pixels than the program will hold is refused
    // before a single byte is decoded (a small file can claim gigabytes).
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channelsInFile) &&
        (!ValidSize(w, h) || static_cast<long long>(w) * h > MAX_PIXELS)) {
        Log::Error("Texture '" + name + "': " + std::to_string(w) + "x" + std::to_string(h) +
                   " pixels is more than the " + std::to_string(MAX_SIZE) + " per side and " +
                   std::to_string(MAX_PIXELS) + " in all that are accepted");
        return nullptr;
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channelsInFile, 4);
    if (!data) {
        Log::Error("Texture '" + name + "': cannot decode image (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    if (!ValidSize(w, h)) {
        stbi_image_free(data);
        Log::Error("Texture '" + name + "': size " + std::to_string(w) + "x" + std::to_string(h) + " is too large");
        return nullptr;
    }
    // Upright (the orientation a camera wrote), then reduced when asked: stored pixel (sx, sy),
    // rows from the top, for each upright pixel.
    const Orientation turn{JpegOrientation(bytes), w, h};
    const int uprightW = turn.UprightWidth(), uprightH = turn.UprightHeight();
    int outW = uprightW, outH = uprightH;
    if (maxSide > 0 && std::max(uprightW, uprightH) > maxSide) {
        const double shrink =
            static_cast<double>(maxSide) / static_cast<double>(std::max(uprightW, uprightH));
        outW = std::clamp(static_cast<int>(std::lround(uprightW * shrink)), 1, maxSide);
        outH = std::clamp(static_cast<int>(std::lround(uprightH * shrink)), 1, maxSide);
    }
    auto texture = std::make_shared<Texture2D>(Token{}, std::move(name), outW, outH, Color::Clear());
    auto stored = [&](int x, int y) {
        int sx = 0, sy = 0;
        turn.Source(x, y, sx, sy);
        return data +
               (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) *
                   4;
    };
    for (int row = 0; row < outH; ++row) {
        // Upright rows run from the top; the texture's from the bottom.
        Color* dst = texture->pixels.data() +
                     static_cast<std::size_t>(outH - 1 - row) * static_cast<std::size_t>(outW);
        const int y0 = static_cast<int>(static_cast<long long>(row) * uprightH / outH);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(row + 1) * uprightH / outH));
        for (int col = 0; col < outW; ++col) {
            const int x0 = static_cast<int>(static_cast<long long>(col) * uprightW / outW);
            const int x1 =
                std::max(x0 + 1, static_cast<int>(static_cast<long long>(col + 1) * uprightW / outW));
            if (x1 - x0 == 1 && y1 - y0 == 1) {
                const stbi_uc* p = stored(x0, y0);
                dst[col] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                continue;
            }
            // The mean of the covered pixels; colors weighted by alpha, so that a transparent
            // background does not darken an edge.
            double r = 0, g = 0, b = 0, a = 0, plainR = 0, plainG = 0, plainB = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const stbi_uc* p = stored(x, y);
                    const double alpha = p[3];
                    r += p[0] * alpha;
                    g += p[1] * alpha;
                    b += p[2] * alpha;
                    a += alpha;
                    plainR += p[0];
                    plainG += p[1];
                    plainB += p[2];
                }
            const double n = static_cast<double>(x1 - x0) * (y1 - y0);
            if (a > 0.0)
                dst[col] = {static_cast<float>(r / a / 255.0), static_cast<float>(g / a / 255.0),
                            static_cast<float>(b / a / 255.0), static_cast<float>(a / n / 255.0)};
            else
                dst[col] = {static_cast<float>(plainR / n / 255.0), static_cast<float>(plainG / n / 255.0),
                            static_cast<float>(plainB / n / 255.0), 0.0f};
        }
    }
    stbi_image_free(data);
    return texture;
}

bool Texture2D::SavePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba8) {
    if (!ValidSize(width, height)) {
        Log::Error("SavePng " + path + ": size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is outside 1.." + std::to_string(MAX_SIZE));
        return false;
    }
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba8.size() != expected) {
        Log::Error("SavePng " + path + ": " + std::to_string(rgba8.size()) + " bytes given, " +
                   std::to_string(expected) + " expected for " + std::to_string(width) + "x" +
                   std::to_string(height) + " RGBA");
        return false;
    }
    std::string encoded;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &encoded, width, height, 4, rgba8.data(), width * 4)) {
        Log::Error("SavePng " + path + ": encoding failed");
        return false;
    }
    return WriteFileAtomic(path, encoded);
}

bool Texture2D::CheckReadable() const {
    if (isReadable) return true;
    if (!reportedUnreadable) {
        reportedUnreadable = true;
        Log::Error("Texture '" + name + "' is not readable");
    }
    return false;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable()) return Color::Clear();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (!CheckReadable()) return;
    if (x < 0 || y < 0 || x >= width || y >= height) {
        Log::Error("Texture '" + name + "': SetPixel(" + std::to_string(x) + ", " + std::to_string(y) +
                   ") is outside " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = color;
    ++revision;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable()) return Color::Clear();
    if (std::isnan(u)) u = 0.0f;
    if (std::isnan(v)) v = 0.0f;
    // Clamping first keeps the float-to-int conversion in range for any input.
    float fx = Mathf::Clamp(u, 0.0f, 1.0f) * static_cast<float>(width) - 0.5f;
    float fy = Mathf::Clamp(v, 0.0f, 1.0f) * static_cast<float>(height) - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    Color bottom = Blend(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color top = Blend(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Blend(bottom, top, ty);
}

std::vector<std::uint8_t> Texture2D::ToRgba8() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * 4);
    for (const Color& c : pixels) out.insert(out.end(), {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
    return out;
}

}  // namespace Engine
