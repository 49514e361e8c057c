#pragma once
// Children in a grid of equal cells, filled row by row from the top-left.
//
// Every child gets cellSize. The number of columns is constraintCount (FixedColumnCount), follows
// from constraintCount rows (FixedRowCount: columns = ceil(children / rows)), or is as many cells
// as fit the width (Flexible, at least 1). The block of used cells is placed by childAlignment.

#include "engine/LayoutGroup.h"

namespace Engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    /// Where the first child goes: the top-left cell (rows run downwards) or the bottom-left one
    /// (rows run upwards). Within a row children always run left to right.
    enum class Corner { UpperLeft, LowerLeft };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  ///< columns or rows for the fixed constraints (at least 1 is used)
    Corner startCorner = Corner::UpperLeft;

    void ArrangeChildren() override;
    /// Columns the grid uses for `childCount` children with the current settings.
    int ColumnCount(int childCount) const;
};

}  // namespace Engine
