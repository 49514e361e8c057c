#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"

namespace Engine {

namespace {

// The lowest edge that the active descendants of `parent` reach, in parent-local units (y up); a
// nested scroll view counts with its own rectangle only. `parentRect` is the parent's own rectangle,
// handed down so that no child climbs to the canvas again.
float LowestChildEdge(const Node& parent, const Rect& parentRect, float fallback) {
    float lowest = fallback;
    for (std::size_t i = 0; i < parent.GetChildCount(); ++i) {
        const Node* child = parent.GetChild(i);
        if (!child->IsActiveSelf() || child->IsDestroyPending()) continue;
        const auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect r = rt->RectFromParent(parentRect);
        const float scale = child->GetLocalScale().y;
        const float y = child->GetLocalPosition().y;
        lowest = std::min(lowest, y + r.y * scale);
        if (!child->GetComponent<ScrollView>())
            lowest = std::min(lowest, y + LowestChildEdge(*child, r, r.y) * scale);
    }
    return lowest;
}

}  // namespace

float ScrollView::GetViewportHeight() const {
    return GetNode() ? RectTransform::LocalRectOf(*GetNode()).height : 0.0f;
}

float ScrollView::GetMaxOffset() const { return std::max(0.0f, contentHeight - GetViewportHeight()); }

void ScrollView::SetOffset(float units) {
    if (!std::isfinite(units)) return;
    offset = std::clamp(units, 0.0f, GetMaxOffset());
}

void ScrollView::ScrollToShow(const Node& node) {
    Node* scrolled = content.Get();
    if (!scrolled || !GetNode()) return;
    // The node's edges relative to the content's top, from the node up to the content.
    const Rect r = RectTransform::LocalRectOf(node);
    float top = r.y + r.height, bottom = r.y;
    const Node* n = &node;
    for (; n && n != scrolled; n = n->GetParent()) {
        const float scale = n->GetLocalScale().y;
        top = n->GetLocalPosition().y + top * scale;
        bottom = n->GetLocalPosition().y + bottom * scale;
    }
    if (!n) return;
    const Rect c = RectTransform::LocalRectOf(*scrolled);
    const float fromTop = c.y + c.height - top, toBottom = c.y + c.height - bottom;
    const float view = GetViewportHeight();
    if (fromTop < offset) SetOffset(fromTop);
    else if (toBottom > offset + view) SetOffset(toBottom - view);
}

bool ScrollView::FitContent() {
    Node* scrolled = content.Get();
    auto* rect = scrolled ? scrolled->GetComponent<RectTransform>() : nullptr;
    if (!rect || scrolled->GetParent() != GetNode()) return false;
    // The height the children need below the content's top edge.
    const Rect own = RectTransform::LocalRectOf(*scrolled);
    const float top = own.y + own.height;
    // Never shorter than the viewport: the content always covers the whole view.
    const float needed =
        std::max(GetViewportHeight(), top - LowestChildEdge(*scrolled, own, top) + bottomPadding);
    contentHeight = needed;
    offset = std::clamp(offset, 0.0f, GetMaxOffset());
    const Vector2 position{0.0f, offset};
    const Vector2 size{0.0f, needed};
    const bool changed = rect->GetAnchorMin() != Vector2{0.0f, 1.0f} || rect->GetAnchorMax() != Vector2{1.0f, 1.0f} ||
                         rect->GetPivot() != Vector2{0.5f, 1.0f} ||
                         std::fabs(rect->GetAnchoredPosition().y - offset) > 1e-3f ||
                         rect->GetAnchoredPosition().x != 0.0f || std::fabs(rect->GetSizeDelta().y - needed) > 1e-3f ||
                         rect->GetSizeDelta().x != 0.0f;
    if (!changed) return false;
    rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return true;
}

}  // namespace Engine
