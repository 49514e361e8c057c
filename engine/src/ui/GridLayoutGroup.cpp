/*
 * Places the layout children in a grid of equal cells, filled row by row. The column count is
 * settled first, from the constraint or the available width, and the row count follows from it.
 * The block of used cells is then aligned as a whole inside the padding.
 */
#include "engine/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"

namespace Engine {

int GridLayoutGroup::ColumnCount(int childCount) const {
    int children = std::max(1, childCount);
    switch (constraint) {
        case Constraint::FixedColumnCount:
            return std::max(1, constraintCount);
        case Constraint::FixedRowCount: {
            int rows = std::max(1, constraintCount);
            // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
            return std::max(1, (children + rows - 1) / rows);
        }
        case Constraint::Flexible:
            break;
    }
    float step = cellSize.x + spacing.x;
    // A step of zero or less cannot divide the width, so all children share one row.
    if (step <= 0.0f) return children;
    // The last cell has no spacing after it, so one spacing is added before dividing: width 320,
    // cell 100 and spacing 10 give 330 / 110 = 3.
    float innerWidth = GetOwnRect().width - padding.Horizontal();
    // The small allowance keeps a row that fits exactly from losing a cell to rounding.
    return std::max(1, static_cast<int>(std::floor((innerWidth + spacing.x + 0.001f) / step)));
}

void GridLayoutGroup::ArrangeChildren() {
    std::vector<RectTransform*> children = GetLayoutChildren();
    if (children.empty()) return;
    int count = static_cast<int>(children.size());
    int columns = ColumnCount(count);
    int rows = (count + columns - 1) / columns;
    // With fewer children than columns, empty columns must not count towards the aligned width.
    int usedColumns = std::min(columns, count);
    Vector2 used{usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                 rows * cellSize.y + (rows - 1) * spacing.y};
    Rect rect = GetOwnRect();
    float startX =
        padding.left + (rect.width - padding.Horizontal() - used.x) * HorizontalFraction(childAlignment);
    float startY =
        padding.top + (rect.height - padding.Vertical() - used.y) * VerticalFraction(childAlignment);
    for (int i = 0; i < count; ++i) {
        int column = i % columns, row = i / columns;
        // From the bottom, the first row is the lowest (as a picture's row 0 is).
        if (startCorner == Corner::LowerLeft) row = rows - 1 - row;
        Vector2 offset{startX + column * (cellSize.x + spacing.x), startY + row * (cellSize.y + spacing.y)};
        PlaceChild(*children[static_cast<std::size_t>(i)], offset, cellSize);
    }
}

}  // namespace Engine
