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
    if (screen.width <= 0.0f || size.x <= 0.0f) return;
    const float pixelsPerUnit = screen.width / size.x;
    float available = static_cast<float>(world->ScreenWidth()) - screen.x;
    if (const Engine::Node* panel = sidePanel.Get())
        if (const auto* panelRect = panel->GetComponent<Engine::RectTransform>()) {
            const Engine::Rect p = panelRect->GetScreenRect();
            if (p.x > screen.x + 1.0f) available = std::min(available, p.x - screen.x);
        }
    const float units = available / pixelsPerUnit - 12.0f;
    const int perRow = std::clamp(static_cast<int>((units - padding) / itemStep), 1, itemCount);
    const int rows = (itemCount + perRow - 1) / perRow;
    const Engine::Vector2 wanted{itemStep * static_cast<float>(perRow) + padding,
                                 (itemSize.y + padding) * static_cast<float>(rows) + padding};
    if (wanted != size) rect->SetSizeDelta(wanted);
}

}  // namespace Quorvel
