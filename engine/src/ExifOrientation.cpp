/*
 * Reads a JPEG's EXIF orientation and turns decoded pixels upright. JpegOrientation walks the
 * marker segments to the first Exif payload and hands it to TiffOrientation, which looks for the
 * orientation tag in the first directory through Reader; whatever cannot be read ends as 1,
 * upright. UprightPixels runs separately, on pixels already decoded: it takes the orientation as a
 * plain number and, for each output pixel, asks Orientation::Source which stored pixels to fetch.
 * No state is kept between calls.
 */
#include "ExifOrientation.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cmath>

namespace Engine {

namespace {

constexpr std::uint16_t ORIENTATION_TAG = 0x0112;
constexpr std::uint16_t SHORT_TYPE = 3;

// Reads integers in the byte order that the TIFF header names. On a false return `out` is left as
// it was.
struct Reader {
    std::span<const std::uint8_t> data;
    bool bigEndian = true;
    bool U16(std::size_t at, std::uint16_t& out) const {
        if (at + 2 > data.size()) return false;
        out = bigEndian ? static_cast<std::uint16_t>(data[at] << 8 | data[at + 1])
                        : static_cast<std::uint16_t>(data[at + 1] << 8 | data[at]);
        return true;
    }
    bool U32(std::size_t at, std::uint32_t& out) const {
        std::uint16_t a = 0, b = 0;
        if (!U16(at, a) || !U16(at + 2, b)) return false;
        // The halves swap as well as their bytes: little-endian 08 00 00 00 gives a = 8 and b = 0,
        // so b << 16 | a = 8.
        out = bigEndian ? (std::uint32_t{a} << 16 | b) : (std::uint32_t{b} << 16 | a);
        return true;
    }
};

// The orientation in a TIFF block (the EXIF payload after "Exif\0\0").
int TiffOrientation(std::span<const std::uint8_t> tiff) {
    if (tiff.size() < 8) return 1;
    Reader r{tiff};
    if (tiff[0] == 'I' && tiff[1] == 'I')
        r.bigEndian = false;
    else if (!(tiff[0] == 'M' && tiff[1] == 'M'))
        return 1;
    std::uint16_t magic = 0;
    std::uint32_t ifd = 0;
    // The magic number is read in the byte order just chosen. The directory offset counts from the
    // start of `tiff`, so the span must begin at the byte-order mark.
    if (!r.U16(2, magic) || magic != 42 || !r.U32(4, ifd)) return 1;
    std::uint16_t count = 0;
    if (!r.U16(ifd, count)) return 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A two-byte count precedes the 12-byte entries: with ifd = 8, entry 1 starts at 8 + 2 +
        // 12 = 22.
        const std::size_t entry = static_cast<std::size_t>(ifd) + 2 + static_cast<std::size_t>(i) * 12;
        std::uint16_t tag = 0, type = 0, value = 0;
        if (!r.U16(entry, tag) || !r.U16(entry + 2, type)) return 1;
        if (tag != ORIENTATION_TAG) continue;
        // The value follows tag (2 bytes), type (2) and count (4). A SHORT fills the first two
        // bytes of its four-byte field in either byte order.
        if (type != SHORT_TYPE || !r.U16(entry + 8, value)) return 1;
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace

int JpegOrientation(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 1;
    std::size_t at = 2;
    // Marker segments up to the image data: FF, a marker, a big-endian length that counts itself.
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return 1;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the image data, or its end: no EXIF before
        const std::size_t length = static_cast<std::size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        // A length below 2 would make length - 2 wrap around in the payload's size.
        if (length < 2 || at + 2 + length > bytes.size()) return 1;
        const std::span<const std::uint8_t> payload = bytes.subspan(at + 4, length - 2);
        static constexpr std::uint8_t EXIF[] = {'E', 'x', 'i', 'f', 0, 0};
        // APP1 segments also carry other data, such as XMP, so the signature decides; those
        // without it are skipped like any other segment.
        if (marker == 0xE1 && payload.size() >= sizeof(EXIF) &&
            std::equal(std::begin(EXIF), std::end(EXIF), payload.begin()))
            return TiffOrientation(payload.subspan(sizeof(EXIF)));
        at += 2 + length;
    }
    return 1;
}


// `data` must hold w * h * 4 bytes.
std::vector<Color> UprightPixels(const std::uint8_t* data, int w, int h, int orientation, int maxSide, int& outW,
                                 int& outH) {
    // Upright (the orientation a camera wrote), then reduced when asked: stored pixel (sx, sy),
    // rows from the top, for each upright pixel.
    const Orientation turn{orientation, w, h};
    const int uprightW = turn.UprightWidth(), uprightH = turn.UprightHeight();
    outW = uprightW;
    outH = uprightH;
    if (maxSide > 0 && std::max(uprightW, uprightH) > maxSide) {
        const double shrink =
            static_cast<double>(maxSide) / static_cast<double>(std::max(uprightW, uprightH));
        // Rounding could take a thin side to 0, hence the lower bound: 4000 x 1 at maxSide 1000
        // gives 1000 x 1.
        outW = std::clamp(static_cast<int>(std::lround(uprightW * shrink)), 1, maxSide);
        outH = std::clamp(static_cast<int>(std::lround(uprightH * shrink)), 1, maxSide);
    }
    std::vector<Color> pixels(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH));
    auto stored = [&](int x, int y) {
        int sx = 0, sy = 0;
        turn.Source(x, y, sx, sy);
        return data +
               (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) *
                   4;
    };
    for (int row = 0; row < outH; ++row) {
        // Upright rows run from the top; the texture's from the bottom.
        Color* dst = pixels.data() +
                     static_cast<std::size_t>(outH - 1 - row) * static_cast<std::size_t>(outW);
        // Neighbouring boxes meet without gap or overlap: 5 rows reduced to 2 give 0..2 and 2..5,
        // ends excluded. The product is taken in long long because it can exceed int.
        const int y0 = static_cast<int>(static_cast<long long>(row) * uprightH / outH);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(row + 1) * uprightH / outH));
        for (int col = 0; col < outW; ++col) {
            const int x0 = static_cast<int>(static_cast<long long>(col) * uprightW / outW);
            const int x1 =
                std::max(x0 + 1, static_cast<int>(static_cast<long long>(col + 1) * uprightW / outW));
            // A single pixel is copied directly, which also keeps the color of a fully transparent
            // one.
            if (x1 - x0 == 1 && y1 - y0 == 1) {
                const std::uint8_t* p = stored(x0, y0);
                dst[col] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                continue;
            }
            // The mean of the covered pixels; colors weighted by alpha, so that a transparent
            // background does not darken an edge.
            double r = 0, g = 0, b = 0, a = 0, plainR = 0, plainG = 0, plainB = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* p = stored(x, y);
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
            // Opaque red beside transparent black gives r / a = 255 and a / n = 127.5: full red at
            // half alpha. With no alpha at all the weights sum to 0, so the plain mean avoids
            // dividing by it.
            if (a > 0.0)
                dst[col] = {static_cast<float>(r / a / 255.0), static_cast<float>(g / a / 255.0),
                            static_cast<float>(b / a / 255.0), static_cast<float>(a / n / 255.0)};
            else
                dst[col] = {static_cast<float>(plainR / n / 255.0), static_cast<float>(plainG / n / 255.0),
                            static_cast<float>(plainB / n / 255.0), 0.0f};
        }
    }
    return pixels;
}

}  // namespace Engine
