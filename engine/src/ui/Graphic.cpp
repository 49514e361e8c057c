/*
 * Decides whether a graphic shows and in what colour, multiplying its own colour by the tint of a
 * selectable that targets it. Both queries come in two forms: one climbs the node's parents, the
 * other uses a root canvas or selectable path the caller already holds.
 */
#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Selectable.h"

namespace Engine {

bool Graphic::IsVisible() const {
    if (!IsActiveAndEnabled()) return false;
    Canvas* canvas = Canvas::FindRootCanvas(*GetNode());
    return canvas && canvas->IsActiveAndEnabled();
}

namespace {

Color Tinted(Color color, const Selectable& s) {
    const Color tint = s.GetTintColor();
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

}  // namespace

Color Graphic::GetDisplayColor() const {
    for (const Node* n = GetNode(); n; n = n->GetParent()) {
        for (Selectable* s : n->GetComponents<Selectable>())
            if (static_cast<const Graphic*>(s->GetTargetGraphic()) == this) return Tinted(color, *s);
        // Checked after the selectables, so those on the root canvas node still count. A nested
        // canvas does not end the climb.
        if (Canvas* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return color;
}

bool Graphic::IsVisibleUnder(const Canvas& rootCanvas) const {
    return IsActiveAndEnabled() && rootCanvas.IsActiveAndEnabled();
}

Color Graphic::GetDisplayColor(const std::vector<Selectable*>& path) const {
    // Searched from the back, so with a path listed root first the nearest selectable wins, as in
    // the climb.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (static_cast<const Graphic*>((*it)->GetTargetGraphic()) == this) return Tinted(color, **it);
    return color;
}

}  // namespace Engine
