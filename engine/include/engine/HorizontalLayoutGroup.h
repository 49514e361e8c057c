#pragma once
// Children side by side, left to right.

#include "engine/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void ArrangeChildren() override { Arrange(false); }
};

}  // namespace Engine
