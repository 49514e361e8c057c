#pragma once
// The base of the components that place the children of a UI node.
//
// A layout group owns the placement of its node's active children that carry a RectTransform: it
// anchors each child to the node's top-left corner and sets its anchoredPosition (and sizeDelta
// where it controls the size), keeping the child's pivot. It runs in UiModule::UpdateLayout, parents
// before children, while it is enabled on an active node. Children are placed inside the node's
// rectangle less the padding; when they need less room than there is, childAlignment places the
// block of children (a negative free room lets them stick out on the far side).

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Rect.h"
#include "engine/RectOffset.h"
#include "engine/TextAnchor.h"
#include "engine/Vector.h"

namespace Engine {

class RectTransform;

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Places the children now (UiModule::UpdateLayout calls this).
    virtual void ArrangeChildren() = 0;

protected:
    /// Active children with a RectTransform, in child order, but those being destroyed and those
    /// whose LayoutElement says to ignore the layout.
    std::vector<RectTransform*> GetLayoutChildren() const;
    /// This node's rectangle in its own local space.
    Rect GetOwnRect() const;
    /// Puts a child's top-left corner at `offset` from this rectangle's top-left corner (x to the
    /// right, y downwards) and gives it `size`.
    void PlaceChild(RectTransform& child, Vector2 offset, Vector2 size) const;
};

}  // namespace Engine
