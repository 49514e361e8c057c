#pragma once
// Per-child layout settings for the layout groups of its parent.

#include "engine/Behaviour.h"

namespace Engine {

class LayoutElement : public Behaviour {
public:
    /// The parent's layout group leaves this child where its own RectTransform puts it (a badge or
    /// a close button over a laid-out panel). Only while the component is enabled.
    bool ignoreLayout = true;
};

}  // namespace Engine
