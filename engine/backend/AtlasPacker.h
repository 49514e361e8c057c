#pragma once
// Places rectangles of pixels on one square atlas page in shelves (rows as tall as their tallest
// picture), each with a gutter of copied edge pixels around it so that bilinear filtering at its
// border reads what clamping to the picture's own edge would. No GL: the UI's texture atlas uses it.

#include <optional>

namespace Engine {

class AtlasPacker {
public:
    /// Pixels copied from the edge on every side of a placed picture.
    static constexpr int GUTTER = 2;

    /// A picture's own pixels on the page (the gutter lies around them).
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    /// Texture coordinates of a rectangle's own pixels, 0..1 over the page.
    struct UvRect {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    explicit AtlasPacker(int pageSize) : size(pageSize) {}

    /// Where a `width` x `height` picture goes; nothing when it is empty or the page has no room.
    std::optional<Rect> Place(int width, int height);
    /// Forgets every placement: the whole page is free again.
    void Clear();
    int PageSize() const { return size; }

    /// The page coordinates of `rect`'s own pixels (not its gutter) on a page of `pageSize`.
    static UvRect UvOf(const Rect& rect, int pageSize);

private:
    int size;
    int shelfY = 0;       // top of the open shelf
    int shelfHeight = 0;  // its height so far, gutters included
    int cursorX = 0;      // where the next picture starts on it
};

}  // namespace Engine
