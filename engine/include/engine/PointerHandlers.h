#pragma once
// Pointer enter / leave events of a UI node's area.
//
// The area is every raycast-target graphic on the node and below it: the pointer enters when the
// topmost graphic under it belongs to the subtree, and leaves when it no longer does (moving
// between two graphics of the subtree raises nothing). Raised by UiModule in frame step 2, only
// while this component is enabled on an active node.

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace Engine {

class PointerHandlers : public Behaviour {
public:
    Event<> onPointerEnter;
    Event<> onPointerExit;
};

}  // namespace Engine
