/*
 * Lines up the layout children along one axis, using the same code for rows and columns. Width and
 * height are mapped to main and cross at the start and swapped back just before placement. A first
 * pass collects the sizes, because their total decides where the line begins; a second pass places
 * the children in order.
 */
#include "engine/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/RectTransform.h"

namespace Engine {

void HorizontalOrVerticalLayoutGroup::Arrange(bool vertical) {
    std::vector<RectTransform*> children = GetLayoutChildren();
    if (children.empty()) return;
    Rect rect = GetOwnRect();
    float innerWidth = rect.width - padding.Horizontal();
    float innerHeight = rect.height - padding.Vertical();
    float innerMain = vertical ? innerHeight : innerWidth;
    float innerCross = vertical ? innerWidth : innerHeight;
    bool controlMain = vertical ? childControlHeight : childControlWidth;
    bool controlCross = vertical ? childControlWidth : childControlHeight;
    auto count = static_cast<float>(children.size());
    // Three children in 320 units with spacing 10 get (320 - 20) / 3 = 100 each. If the spacing
    // alone exceeds the room, the share stops at zero.
    float share = std::max(0.0f, (innerMain - spacing * (count - 1.0f)) / count);

    // Sizes first: a child's own size still depends on its anchors before it is placed.
    std::vector<Vector2> sizes;  // (main, cross)
    float total = spacing * (count - 1.0f);
    for (RectTransform* child : children) {
        Vector2 own = child->GetSize();
        float main = controlMain ? share : (vertical ? own.y : own.x);
        float cross = controlCross ? std::max(0.0f, innerCross) : (vertical ? own.x : own.y);
        sizes.push_back({main, cross});
        total += main;
    }

    float mainFraction = vertical ? VerticalFraction(childAlignment) : HorizontalFraction(childAlignment);
    float crossFraction = vertical ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
    // The alignment fraction says how much of the leftover room goes before the first child. When
    // the children overflow, the leftover is negative and the same fraction moves the start
    // backwards.
    float position = (vertical ? padding.top : padding.left) + (innerMain - total) * mainFraction;
    for (std::size_t i = 0; i < children.size(); ++i) {
        float main = sizes[i].x, cross = sizes[i].y;
        float crossOffset = (vertical ? padding.left : padding.top) + (innerCross - cross) * crossFraction;
        Vector2 offset = vertical ? Vector2{crossOffset, position} : Vector2{position, crossOffset};
        Vector2 size = vertical ? Vector2{cross, main} : Vector2{main, cross};
        PlaceChild(*children[i], offset, size);
        position += main + spacing;
    }
}

}  // namespace Engine
