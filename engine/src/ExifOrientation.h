#pragma once
// The orientation tag of a JPEG file's EXIF block: how a camera says its picture must be turned to
// stand upright. Read without trusting the file: every offset and length is checked.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Color.h"

namespace Engine {

/// The EXIF orientation (1 upright ... 8) of JPEG bytes; 1 when they carry none, or not readably.
int JpegOrientation(std::span<const std::uint8_t> bytes);

/// For a stored picture of width x height and an orientation 1..8: the upright picture's size and,
/// for an upright pixel (x, y) counted from the top-left corner, the stored pixel to take.
struct Orientation {
    int orientation = 1;
    int width = 0, height = 0;  ///< the stored picture's size
    /// Orientations 5 to 8 turn the picture a quarter: its sides trade places. Anything outside
    /// 1 to 8 is taken as 1.
    bool SidesTrade() const { return orientation >= 5 && orientation <= 8; }
    int UprightWidth() const { return SidesTrade() ? height : width; }
    int UprightHeight() const { return SidesTrade() ? width : height; }
    void Source(int x, int y, int& sx, int& sy) const {
        switch (orientation) {
            case 2:
                sx = width - 1 - x;
                sy = y;
                break;
            case 3:
                sx = width - 1 - x;
                sy = height - 1 - y;
                break;
            case 4:
                sx = x;
                sy = height - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = height - 1 - x;
                break;
            case 7:
                sx = width - 1 - y;
                sy = height - 1 - x;
                break;
            case 8:
                sx = width - 1 - y;
                sy = x;
                break;
            default:
                sx = x;
                sy = y;
                break;
        }
    }
};

/// The pixels of 8-bit RGBA `data` (w x h, rows from the top, as decoders give them) turned
/// upright by `orientation` and, with maxSide above 0, reduced to at most maxSide on the longer side
/// (each pixel the mean of those it covers, colors weighted by alpha), as float colors with the
/// bottom row first; outW and outH receive their size.
std::vector<Color> UprightPixels(const std::uint8_t* data, int w, int h, int orientation, int maxSide, int& outW,
                                 int& outH);

}  // namespace Engine
