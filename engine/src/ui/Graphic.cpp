/*
 * Decides whether a graphic shows and in which colour, by looking at its root canvas and at the
 * Selectables on its node and ancestors.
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

Color Graphic::GetDisplayColor() const {
    for (const Node* n = GetNode(); n; n = n->GetParent()) {
        for (Selectable* s : n->GetComponents<Selectable>()) {
            // A Selectable further up may target another graphic; the nearest one that targets
            // this graphic supplies the tint.
            if (static_cast<const Graphic*>(s->GetTargetGraphic()) != this) continue;
            Color tint = s->GetTintColor();
            return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
        }
        if (Canvas* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) break;
    }
    return color;
}

}  // namespace Engine
