#pragma once
// 2D images: decoded from PNG or JPEG, or made in code; sampled by game code, uploaded by the renderer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/Color.h"

namespace Engine {

/// An RGBA image of float colors. Pixel (0, 0) is the bottom-left pixel and row y = height - 1
/// the top row (the first row stored in a PNG or JPEG file). Pixel reads clamp to the edges.
///
/// Readability is an import setting: an unreadable texture keeps its pixels for the renderer
/// (GetPixelData) but refuses the pixel API: reads log the error "Texture 'NAME' is not readable"
/// once per texture and return transparent black (0, 0, 0, 0); writes log it and do nothing.
class Texture2D {
public:
    /// A texture of `width` x `height` pixels filled with `fill`; logs an error and returns
    /// nullptr unless both sizes are 1..MAX_SIZE.
    static std::shared_ptr<Texture2D> Create(std::string name, int width, int height,
                                             Color fill = Color::Clear());
    /// A texture whose pixels `paint` makes (width x height colors, bottom row first) when they are
    /// first read or written, not before, so that a picture made in code costs nothing until
    /// something shows or reads it. Painted once, also when several threads read it at once; a
    /// result of the wrong length is cut or padded with transparent black. nullptr (with Create's
    /// error) for a bad size.
    static std::shared_ptr<Texture2D> CreatePainted(std::string name, int width, int height,
                                                    std::function<std::vector<Color>()> paint);
    /// Decodes a PNG or JPEG file; the name is the file name without folder and extension.
    /// Logs an error and returns nullptr when the file cannot be read or decoded. See LoadFromMemory
    /// for maxSide.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path, int maxSide = 0);
    /// The same without the log line: nullptr with the reason in words in `reason` ("not found",
    /// "not a file", "too large: ...", naming the limit, or "not a PNG or JPEG picture").
    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path, std::string& reason, int maxSide = 0);
    /// Decodes PNG or JPEG bytes; logs an error and returns nullptr when they cannot be decoded or
    /// hold more than MAX_PIXELS pixels or more than MAX_SIZE on a side. A JPEG's EXIF orientation
    /// is applied, so a phone's photo stands upright. With maxSide above 0, a larger picture is
    /// reduced on load (each pixel the mean of the pixels it covers, colors weighted by their
    /// alpha) to at most maxSide on its longer side, its shape kept: only the reduced picture is
    /// ever held as float colors.
    static std::shared_ptr<Texture2D> LoadFromMemory(std::span<const std::uint8_t> bytes,
                                                     std::string name = "Texture", int maxSide = 0);
    /// The same without the log line: nullptr with the reason in `reason`, as LoadFromFile's.
    static std::shared_ptr<Texture2D> LoadFromMemory(std::span<const std::uint8_t> bytes, std::string name,
                                                     std::string& reason, int maxSide = 0);
    /// Writes 8-bit RGBA pixels (4 bytes each, rows from the TOP row down, as a window capture
    /// flipped to file order) as a PNG file, atomically. Logs an error and returns false when the
    /// sizes do not match the bytes or the file cannot be written.
    static bool SavePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba8);

    static constexpr int MAX_SIZE = 16384;   ///< largest width or height accepted
    /// Most pixels a decoded file may have (a picture is kept as float colors, 16 bytes a pixel).
    static constexpr long long MAX_PIXELS = 4096LL * 4096LL;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    /// Whether game code may read and write pixels (true unless set otherwise).
    bool IsReadable() const { return isReadable; }
    void SetReadable(bool value) { isReadable = value; }

    /// The pixel at column x, row y (0 = bottom), coordinates clamped into the image.
    Color GetPixel(int x, int y) const;
    /// Sets one pixel; coordinates outside the image log an error and change nothing.
    void SetPixel(int x, int y, Color color);
    /// Bilinear blend of the four pixels around normalized (u, v): (0, 0) is the bottom-left
    /// corner, (1, 1) the top-right; pixel centres sit at ((x + 0.5) / width, (y + 0.5) / height)
    /// and coordinates beyond the outer pixel centres take the edge pixels (clamped).
    Color GetPixelBilinear(float u, float v) const;

    /// Every pixel, row by row from the bottom row up, whatever the readable flag (renderer upload).
    const std::vector<Color>& GetPixelData() const {
        EnsurePixels();
        return pixels;
    }
    /// False while a CreatePainted texture has not been painted yet.
    bool IsPainted() const;
    /// Bumped by every pixel change, so the renderer knows when to upload again.
    std::uint64_t GetRevision() const { return revision; }
    /// The pixels as 8-bit RGBA (each channel clamped to 0..1, times 255, rounded), bottom row first.
    std::vector<std::uint8_t> ToRgba8() const;

private:
    struct Token {};

public:
    /// Use Create, LoadFromFile or LoadFromMemory (they check the sizes).
    Texture2D(Token, std::string name, int width, int height, Color fill);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

private:
    bool CheckReadable() const;
    /// Paints a CreatePainted texture the first time its pixels are needed.
    void EnsurePixels() const {
        if (painter) Paint();
    }
    void Paint() const;

    struct Painter {
        std::once_flag once;
        std::function<std::vector<Color>()> paint;
        std::atomic<bool> done{false};
    };

    std::string name;
    int width = 0;
    int height = 0;
    bool isReadable = true;
    mutable bool reportedUnreadable = false;
    std::uint64_t revision = 1;
    mutable std::vector<Color> pixels;
    std::unique_ptr<Painter> painter;  // set until painted (CreatePainted)
};

}  // namespace Engine
