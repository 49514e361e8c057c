/*
 * Supplies the scale and the rectangle that layout starts from, and finds the topmost canvas above
 * a node. A canvas with a world registers with the UI module in Awake and is removed again in
 * OnDestroy.
 */
#include "engine/Canvas.h"

#include <cmath>

#include "engine/Mathf.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Engine {

float Canvas::GetScaleFactor() const {
    World* w = GetWorld();
    if (IsWorldSpace() || !w || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // Blending logarithms lets doubling and halving cancel out. With a 1920x1080 reference, a
    // 3840x540 window and a match of 0.5, the logs are 1 and -1, the blend is 0 and the scale is
    // 1.
    float logWidth = std::log2(static_cast<float>(w->ScreenWidth()) / referenceResolution.x);
    float logHeight = std::log2(static_cast<float>(w->ScreenHeight()) / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

Rect Canvas::GetRect() const {
    if (IsWorldSpace()) {
        const RectTransform* rt = GetComponent<RectTransform>();
        Vector2 size = rt ? rt->GetSizeDelta() : Vector2{};
        Vector2 pivot = rt ? rt->GetPivot() : Vector2{0.5f, 0.5f};
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    Vector2 size = referenceResolution;
    if (World* w = GetWorld()) {
        float scale = GetScaleFactor();
        // Converts pixels to canvas units: 3840 pixels at scale 2 give a width of 1920.
        size = {static_cast<float>(w->ScreenWidth()) / scale, static_cast<float>(w->ScreenHeight()) / scale};
    }
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

void Canvas::Awake() {
    if (World* w = GetWorld()) w->GetModule<UiModule>().AddCanvas(this);
}

void Canvas::OnDestroy() {
    if (World* w = GetWorld())
        if (UiModule* ui = w->TryGetModule<UiModule>()) ui->RemoveCanvas(this);
}

bool Canvas::IsRootCanvas() const {
    for (const Node* n = GetNode() ? GetNode()->GetParent() : nullptr; n; n = n->GetParent())
        if (n->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::FindRootCanvas(const Node& node) {
    Canvas* found = nullptr;
    // Overwrites the result on the way up, so the topmost canvas wins over nested ones. The node
    // itself counts too.
    for (const Node* n = &node; n; n = n->GetParent())
        if (Canvas* c = n->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace Engine
