/*
 * Each frame it counts the active, laid-out children, sizes the deck to their rows and places the
 * node below it, writing only values that changed.
 */
#include "UI/PainterDeckSizer.h"

#include <algorithm>

#include "engine/LayoutElement.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"

namespace Quorvel {

void PainterDeckSizer::Update() {
    Engine::Node* node = GetNode();
    auto* rect = node ? node->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return;
    int columns = 0;
    for (std::size_t i = 0; i < node->GetChildCount(); ++i) {
        const Engine::Node* child = node->GetChild(i);
        if (!child->IsActiveSelf() || child->IsDestroyPending()) continue;
        const auto* element = child->GetComponent<Engine::LayoutElement>();
        if (element && element->ignoreLayout) continue;
        ++columns;
    }
    // Rounds up, with at least one row even when empty: 7 columns at 6 per row give (7 + 5) / 6 =
    // 2.
    const int rows = std::max(1, (columns + std::max(1, perRow) - 1) / std::max(1, perRow));
    // The last row drops 12 units: two rows of 532 make 1052.
    const float height = static_cast<float>(rows) * rowHeight - (rowHeight > 12.0f ? 12.0f : 0.0f);
    if (rect->GetSizeDelta().y != height) rect->SetSizeDelta({rect->GetSizeDelta().x, height});
    if (Engine::Node* follower = below.Get())
        if (auto* place = follower->GetComponent<Engine::RectTransform>()) {
            const float y = rect->GetAnchoredPosition().y - height - gap;
            if (place->GetAnchoredPosition().y != y) place->SetAnchoredPosition({place->GetAnchoredPosition().x, y});
        }
}

}  // namespace Quorvel
