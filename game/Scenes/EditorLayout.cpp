/*
 * Docks the tool panel by comparing the screen's width with its height on each Update, and
 * rewrites the panel's rectangle only when the outcome flips.
 */
#include "Scenes/EditorLayout.h"

#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Quorvel {

void EditorLayout::Update() {
    Engine::World* world = GetWorld();
    Engine::Node* panel = toolPanel.Get();
    if (!world || !panel) return;
    auto* rect = panel->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    const bool wide =
        static_cast<float>(world->ScreenWidth()) >= static_cast<float>(world->ScreenHeight()) * WIDE_ASPECT;
    // Without placed, a tall screen would never get its first layout, because atTheSide starts out
    // false and would already match.
    if (placed && wide == atTheSide) return;
    placed = true;
    atTheSide = wide;
    if (wide) {
        rect->SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
        rect->SetPivot({1.0f, 0.0f});
        rect->SetAnchoredPosition({0.0f, 0.0f});
        rect->SetSizeDelta({panelWidth, -topBarHeight});
    } else {
        rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        rect->SetPivot({0.5f, 0.0f});
        rect->SetAnchoredPosition({0.0f, 0.0f});
        rect->SetSizeDelta({0.0f, panelHeight});
    }
}

}  // namespace Quorvel
