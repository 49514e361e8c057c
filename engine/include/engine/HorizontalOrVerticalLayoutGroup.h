#pragma once
// Children in one row (left to right) or one column (top to bottom), `spacing` apart.
//
// Controlling the size along the row (or column) gives every child an equal share of the room
// left after padding and spacing; across it, the child fills the room. A child whose size is not
// controlled keeps its own size on that axis.

#include "engine/LayoutGroup.h"

namespace Engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;

protected:
    void Arrange(bool vertical);
};

}  // namespace Engine
