/*
 * Positions UI blocks inside their parents, with separate regions for tall and wide windows. The
 * Add methods only record blocks; Apply, run at start and on every update, picks the region for
 * the current shape, computes its rectangle and writes the result to the block's RectTransform and
 * scale. Whatever other code sets there on a placed block is overwritten at the next update.
 */
#include "UI/ScreenLayout.h"

#include <algorithm>

#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Quorvel {

ScreenLayout::Block& ScreenLayout::Add(Engine::Node* node, Engine::Vector2 designSize,
                                       const ScreenRegion& region) {
    return Add(node, designSize, region, region);
}

ScreenLayout::Block& ScreenLayout::Add(Engine::Node* node, Engine::Vector2 designSize,
                                       const ScreenRegion& tall, const ScreenRegion& wide) {
    // The returned reference points into the vector, so a later Add may invalidate it; use it at
    // once.
    blocks.push_back({node, designSize, tall, wide, Show::Always, false});
    return blocks.back();
}

ScreenLayout::Block& ScreenLayout::AddFill(Engine::Node* node, const ScreenRegion& tall,
                                           const ScreenRegion& wide, Show show) {
    blocks.push_back({node, {0.0f, 0.0f}, tall, wide, show, true});
    return blocks.back();
}

void ScreenLayout::Start() { Apply(); }

void ScreenLayout::Update() { Apply(); }

bool ScreenLayout::IsWide() const {
    const Engine::World* world = GetWorld();
    if (!world) return false;
    // Multiplying instead of dividing avoids trouble with a zero height. At wideFrom 0.75 a 900 by
    // 1200 window just counts as wide, since 900 >= 900.
    return static_cast<float>(world->ScreenWidth()) >= wideFrom * static_cast<float>(world->ScreenHeight());
}

float ScreenLayout::FitScale(Engine::Vector2 designSize, Engine::Vector2 regionSize) {
    if (designSize.x <= 0.0f || designSize.y <= 0.0f) return 1.0f;
    // A 400 by 200 block in a 200 by 150 region gets min(1, 0.5, 0.75) = 0.5. An empty region
    // would give 0, which the floor of 0.01 below prevents.
    const float scale = std::min({1.0f, regionSize.x / designSize.x, regionSize.y / designSize.y});
    return std::max(scale, 0.01f);
}

void ScreenLayout::Apply() {
    const bool wide = IsWide();
    for (const Block& block : blocks) {
        Engine::Node* node = block.node.Get();
        if (!node) continue;
        // Only blocks of one kind of window are shown and hidden here; the others keep the active
        // flag their screen gives them.
        if (block.show != Show::Always) {
            // In a tall window both sides are false for TallOnly, so it shows, while for WideOnly
            // they differ and it hides.
            const bool shown = (block.show == Show::WideOnly) == wide;
            if (node->IsActiveSelf() != shown) node->SetActive(shown);
            if (!shown) continue;
        }
        Engine::Node* parent = node->GetParent();
        auto* rect = node->GetComponent<Engine::RectTransform>();
        if (!parent || !rect) continue;

        // The region in the parent's rectangle, in the parent's local units.
        const ScreenRegion& region = wide ? block.wide : block.tall;
        const Engine::Rect area = Engine::RectTransform::LocalRectOf(*parent);
        const Engine::Vector2 size = area.Size();
        const Engine::Vector2 min{area.x + region.anchorMin.x * size.x + region.offsetMin.x,
                                  area.y + region.anchorMin.y * size.y + region.offsetMin.y};
        const Engine::Vector2 max{area.x + region.anchorMax.x * size.x + region.offsetMax.x,
                                  area.y + region.anchorMax.y * size.y + region.offsetMax.y};
        const Engine::Vector2 available{std::max(0.0f, max.x - min.x), std::max(0.0f, max.y - min.y)};
        const float scale = block.fill ? 1.0f : FitScale(block.designSize, available);

        // The block's pivot sits at the region's alignment point; scaling keeps it there.
        const Engine::Vector2 at{min.x + available.x * region.align.x, min.y + available.y * region.align.y};
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetPivot(region.align);
        rect->SetSizeDelta(block.fill ? available : block.designSize);
        // Both anchors sit at the parent's lower-left corner, so the position is measured from
        // there: with area.x = -500 and at.x = -380 the block goes to 120.
        rect->SetAnchoredPosition({at.x - area.x, at.y - area.y});
        node->SetLocalScale({scale, scale, 1.0f});
    }
}

}  // namespace Quorvel
