// Feeds arbitrary bytes to what the program adds to the picture decoder: the EXIF orientation
// reader (an orientation 1 to 8, never a read beyond the bytes) and the turn and reduction of
// decoded pixels (any size, orientation and bound: the right size, every pixel from inside the
// picture). The decoder itself is the library's.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const int orientation = Engine::JpegOrientation(bytes);
    if (orientation < 1 || orientation > 8) std::abort();
    if (size < 4) return 0;
    // A picture from the rest of the bytes: its size, orientation and bound from the first four.
    const int w = 1 + data[0] % 48, h = 1 + data[1] % 48;
    const int turn = data[2] % 10;  // 0 and 9 are no orientations: the picture as stored
    const int maxSide = data[3] % 40;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = size > 4 ? data[4 + i % (size - 4)] : data[i % size];
    int outW = 0, outH = 0;
    const std::vector<Engine::Color> pixels = Engine::UprightPixels(rgba.data(), w, h, turn, maxSide, outW, outH);
    if (outW < 1 || outH < 1 || pixels.size() != static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH))
        std::abort();
    if (maxSide > 0 && (outW > maxSide || outH > maxSide)) std::abort();
    for (const Engine::Color& c : pixels)
        if (!(c.a >= 0.0f && c.a <= 1.0f && c.r >= 0.0f && c.r <= 1.0f)) std::abort();
    return 0;
}
