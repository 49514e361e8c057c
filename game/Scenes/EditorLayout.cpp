#include "Scenes/EditorLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

constexpr float REFERENCE_WIDTH = 1080.0f;
constexpr float REFERENCE_HEIGHT = 1920.0f;

}  // namespace

EditorLayout::Arrangement EditorLayout::Arrange(int width, int height) {
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    const float bars = TOP_BAR_HEIGHT + TOOL_STRIP_HEIGHT;
    // Under the stage: the panel's width is the window's, at a phone's scale or larger where the
    // window is tall enough for it.
    const float below = std::min(w / PANEL_WIDTH, std::max(MIN_SCALE, h / REFERENCE_HEIGHT));
    const float belowPanel = PANEL_HEIGHT + std::clamp(h / below - REFERENCE_HEIGHT, 0.0f, PANEL_EXTRA_HEIGHT);
    const Engine::Vector2 belowStage{w, h - (bars + belowPanel) * below};
    // At the side: the panel's height fits under the top bar; the stage keeps at least as much
    // width as a desktop window of the reference's proportions would give it.
    const float side = std::min(h / (TOP_BAR_HEIGHT + PANEL_HEIGHT),
                                std::max(MIN_SCALE, std::min(w / (PANEL_WIDTH + 840.0f), h / 1080.0f)));
    const Engine::Vector2 sideStage{w - PANEL_WIDTH * side, h - bars * side};
    auto room = [](Engine::Vector2 v) { return std::min(v.x, v.y); };

    Arrangement a;
    a.atTheSide = room(sideStage) > room(belowStage);
    a.scale = a.atTheSide ? side : below;
    a.panelHeight = a.atTheSide ? PANEL_HEIGHT : belowPanel;
    const float top = bars * a.scale;
    a.stage = a.atTheSide ? Engine::Rect{0.0f, top, sideStage.x, sideStage.y}
                          : Engine::Rect{0.0f, top, belowStage.x, belowStage.y};
    // The canvas scales by 2^lerp(log2 of the width ratio, log2 of the height ratio, match).
    const float logWidth = std::log2(w / REFERENCE_WIDTH), logHeight = std::log2(h / REFERENCE_HEIGHT);
    const float logScale = std::clamp(std::log2(a.scale), std::min(logWidth, logHeight), std::max(logWidth, logHeight));
    a.match = std::fabs(logHeight - logWidth) < 1e-6f ? 0.5f : (logScale - logWidth) / (logHeight - logWidth);
    a.scale = std::exp2(logScale);
    return a;
}

void EditorLayout::Update() {
    Engine::World* world = GetWorld();
    if (!world) return;
    if (world->ScreenWidth() == placedWidth && world->ScreenHeight() == placedHeight) return;
    Apply(world->ScreenWidth(), world->ScreenHeight());
}

void EditorLayout::Apply(int width, int height) {
    placedWidth = width;
    placedHeight = height;
    arrangement = Arrange(width, height);
    if (Engine::Canvas* screen = canvas.Get()) screen->matchWidthOrHeight = arrangement.match;
    const float stageWidth = arrangement.stage.width / std::max(arrangement.scale, 1e-4f);
    if (Engine::Node* panel = toolPanel.Get())
        if (auto* rect = panel->GetComponent<Engine::RectTransform>()) {
            if (arrangement.atTheSide) {
                rect->SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
                rect->SetPivot({1.0f, 0.0f});
                rect->SetAnchoredPosition({0.0f, 0.0f});
                rect->SetSizeDelta({PANEL_WIDTH, -TOP_BAR_HEIGHT});
            } else {
                rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
                rect->SetPivot({0.5f, 0.0f});
                rect->SetAnchoredPosition({0.0f, 0.0f});
                rect->SetSizeDelta({0.0f, arrangement.panelHeight});
            }
        }
    if (Engine::Node* strip = toolStrip.Get())
        if (auto* rect = strip->GetComponent<Engine::RectTransform>()) {
            rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            rect->SetPivot({0.0f, 1.0f});
            rect->SetAnchoredPosition({0.0f, -TOP_BAR_HEIGHT});
            rect->SetSizeDelta({stageWidth, TOOL_STRIP_HEIGHT});
        }
}

}  // namespace Quorvel
