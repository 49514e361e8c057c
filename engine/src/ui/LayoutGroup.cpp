/*
 * Supplies what concrete layout groups share: the children that take part, the group's own
 * rectangle, and placement by an offset from its top left corner.
 */
#include "engine/LayoutGroup.h"

#include "engine/LayoutElement.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"

namespace Engine {

std::vector<RectTransform*> LayoutGroup::GetLayoutChildren() const {
    std::vector<RectTransform*> out;
    const Node* node = GetNode();
    for (std::size_t i = 0; i < node->GetChildCount(); ++i) {
        Node* child = node->GetChild(i);
        // A child on its way out takes no place: the rows close up in the frame it is removed.
        if (!child->IsActiveInHierarchy() || child->IsDestroyPending()) continue;
        if (const auto* element = child->GetComponent<LayoutElement>();
            element && element->ignoreLayout && element->IsEnabled())
            continue;
        if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

Rect LayoutGroup::GetOwnRect() const { return RectTransform::LocalRectOf(*GetNode()); }

void LayoutGroup::PlaceChild(RectTransform& child, Vector2 offset, Vector2 size) const {
    Vector2 pivot = child.GetPivot();
    // With both anchors on one point, sizeDelta is the whole size, whatever the parent measures.
    child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    child.SetSizeDelta(size);
    // Offsets grow downwards but positions grow upwards, hence the minus: offset (10, 20), size
    // (100, 40) and pivot (0.5, 0.5) give (60, -40).
    child.SetAnchoredPosition({offset.x + size.x * pivot.x, -(offset.y + size.y * (1.0f - pivot.y))});
}

}  // namespace Engine
