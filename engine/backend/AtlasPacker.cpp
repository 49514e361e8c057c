/*
 * Packs rectangles into a square page on shelves, left to right and then downward. Place advances
 * a cursor shared between calls, so space is reclaimed only by Clear, which restarts the page.
 */
#include "AtlasPacker.h"

namespace Engine {

std::optional<AtlasPacker::Rect> AtlasPacker::Place(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const int w = width + 2 * GUTTER, h = height + 2 * GUTTER;
    if (w > size || h > size) return std::nullopt;
    if (cursorX + w > size) {
        // A new shelf under the open one.
        shelfY += shelfHeight;
        shelfHeight = 0;
        cursorX = 0;
    }
    if (shelfY + h > size) return std::nullopt;
    // The cursor advances by the padded width, but the caller gets the inner rectangle, so UvOf
    // leaves the gutter out.
    const Rect rect{cursorX + GUTTER, shelfY + GUTTER, width, height};
    cursorX += w;
    if (h > shelfHeight) shelfHeight = h;
    return rect;
}

void AtlasPacker::Clear() { shelfY = shelfHeight = cursorX = 0; }

AtlasPacker::UvRect AtlasPacker::UvOf(const Rect& rect, int pageSize) {
    const float s = static_cast<float>(pageSize);
    return {static_cast<float>(rect.x) / s, static_cast<float>(rect.y) / s,
            static_cast<float>(rect.x + rect.width) / s, static_cast<float>(rect.y + rect.height) / s};
}

}  // namespace Engine
