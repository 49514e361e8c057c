/*
 * Sizes a strip of equal items for the window each frame, then moves a follower control under it.
 * Update compares the strip's present screen rectangle with its canvas size to learn how many
 * pixels a canvas unit takes, turns the free width into units, and picks items per row, rows and
 * scale from that. Results are written back only when they differ from the present ones.
 */
#include "Scenes/ToolStripFit.h"

#include <algorithm>

#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Quorvel {

void ToolStripFit::Update() {
    auto* rect = GetNode()->GetComponent<Engine::RectTransform>();
    Engine::World* world = GetWorld();
    if (!rect || !world || itemCount < 1 || itemStep <= 0.0f) return;
    const Engine::Rect screen = rect->GetScreenRect();
    const Engine::Vector2 size = rect->GetSizeDelta();
    const float scale = GetNode()->GetLocalScale().x;
    if (screen.width <= 0.0f || size.x <= 0.0f || scale <= 0.0f) return;
    // Dividing by the strip's own scale as well keeps one frame's fit from feeding into the next.
    const float pixelsPerUnit = screen.width / (size.x * scale);
    float available = static_cast<float>(world->ScreenWidth()) - screen.x;
    if (const Engine::Node* panel = sidePanel.Get())
        if (const auto* panelRect = panel->GetComponent<Engine::RectTransform>()) {
            const Engine::Rect p = panelRect->GetScreenRect();
            if (p.x > screen.x + 1.0f) available = std::min(available, p.x - screen.x);
        }
    const float units = available / pixelsPerUnit - 12.0f;
    int perRow = std::clamp(static_cast<int>((units - padding) / itemStep), 1, itemCount);
    // A strip a little too long for one row is drawn a little smaller rather than wrapped: a
    // second row takes the stage a whole row's height, and a landscape window has little of it.
    const float oneRow = itemStep * static_cast<float>(itemCount) + padding;
    float fit = 1.0f;
    // With the default sizes one row takes 136 * 7 + 8 = 960 units. At one pixel per unit, 800
    // free units give scale 0.833 and one row; 700 give 0.729, below minScale, so 5 per row in 2
    // rows.
    if (perRow < itemCount && units / oneRow >= minScale &&
        itemSize.y * pixelsPerUnit * units / oneRow >= minItemPixels) {
        fit = units / oneRow;
        perRow = itemCount;
    }
    const int rows = (itemCount + perRow - 1) / perRow;
    const Engine::Vector2 wanted{itemStep * static_cast<float>(perRow) + padding,
                                 (itemSize.y + padding) * static_cast<float>(rows) + padding};
    if (wanted != size) rect->SetSizeDelta(wanted);
    if (fit != scale) GetNode()->SetLocalScale({fit, fit, 1.0f});

    if (Engine::Node* follower = below.Get())
        if (auto* under = follower->GetComponent<Engine::RectTransform>()) {
            const Engine::Vector2 at = rect->GetAnchoredPosition();
            const Engine::Vector2 pivot = rect->GetPivot();
            // The strip shrinks about its pivot, so its drawn edges follow from the scaled size.
            const float left = at.x - pivot.x * wanted.x * fit;
            const float bottom = at.y - pivot.y * wanted.y * fit;
            const Engine::Vector2 own = under->GetSizeDelta();
            const Engine::Vector2 place{left + under->GetPivot().x * own.x,
                                        bottom - gap - (1.0f - under->GetPivot().y) * own.y};
            if (under->GetAnchoredPosition() != place) under->SetAnchoredPosition(place);
        }
}

}  // namespace Quorvel
