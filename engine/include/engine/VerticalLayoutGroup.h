#pragma once
// Children stacked top to bottom.

#include "engine/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void ArrangeChildren() override { Arrange(true); }
};

}  // namespace Engine
