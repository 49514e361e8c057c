/*
 * Checks where horizontal, vertical and grid layout groups put their children. The fixture builds
 * a panel centred on the canvas, a test configures a group on it, and Layout() runs the UI
 * module's layout pass and returns the children's rectangles in canvas units, with y up and the
 * origin at the canvas centre. Expected values can therefore be worked out from the panel's edges,
 * the padding and the spacing.
 */
#include "engine/LayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/GridLayoutGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/UiModule.h"
#include "engine/VerticalLayoutGroup.h"
#include "engine/ui/UiTestScene.h"

using namespace Engine;

namespace {

// A 400 x 100 panel at the canvas centre (canvas units -200..200 x -50..50) with `count` children.
struct LayoutFixture : ::testing::Test {
    // Declared before canvas, whose initialiser already uses it; members are initialised in
    // declaration order.
    World world;
    Canvas* canvas = UiTest::AddCanvas(world);
    std::vector<RectTransform*> children;

    // Appends to children, so the indexes match creation order; a second call in one test would
    // add to the list rather than replace it.
    Node* MakePanel(Vector2 size, int count, Vector2 childSize) {
        Node* panel = UiTest::AddRect(world, canvas->GetNode(), "panel", {}, size)->GetNode();
        for (int i = 0; i < count; ++i)
            children.push_back(UiTest::AddRect(world, panel, "child", {}, childSize));
        return panel;
    }
    // Runs layout before reading, so a test can change a group's settings and call this again.
    // Inactive children stay in the result and keep their index.
    std::vector<Rect> Layout() {
        world.GetModule<UiModule>().UpdateLayout();
        std::vector<Rect> out;
        for (RectTransform* c : children) out.push_back(c->GetCanvasRect());
        return out;
    }
};

}  // namespace

TEST_F(LayoutFixture, HorizontalGroupPlacesChildrenInARowByAlignment) {
    auto* group = MakePanel({400, 100}, 3, {50, 40})->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 20;
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childAlignment = TextAnchor::MiddleCenter;
    // inner 380 x 90; the row is 3 x 50 + 2 x 20 = 190 wide, starting 10 + (380 - 190) / 2 = 105 in
    EXPECT_EQ(Layout(), (std::vector<Rect>{{-95, -20, 50, 40}, {-25, -20, 50, 40}, {45, -20, 50, 40}}));

    // The inner right edge is 200 - 10 = 190 and the row is 190 wide, so it starts at x = 0; the
    // bottom padding puts y at -50 + 5 = -45.
    group->childAlignment = TextAnchor::LowerRight;
    EXPECT_EQ(Layout(), (std::vector<Rect>{{0, -45, 50, 40}, {70, -45, 50, 40}, {140, -45, 50, 40}}));
}

TEST_F(LayoutFixture, HorizontalGroupThatControlsSizesSharesTheRowAndFillsTheHeight) {
    auto* group = MakePanel({400, 100}, 2, {50, 40})->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 20;
    // With the size control flags left at their defaults, the 50 x 40 child size is ignored: each
    // child gets (380 - 20) / 2 = 180 of the width and the full inner height of 90.
    EXPECT_EQ(Layout(), (std::vector<Rect>{{-190, -45, 180, 90}, {10, -45, 180, 90}}));
}

TEST_F(LayoutFixture, VerticalGroupStacksActiveChildrenTopDownKeepingTheirSizes) {
    auto* group = MakePanel({400, 100}, 3, {60, 20})->AddComponent<VerticalLayoutGroup>();
    // The first value is the left padding and the third the top: x is -200 + 4 = -196, and the
    // first child's top is 50 - 6 = 44, which gives y = 24.
    group->padding = {4, 0, 6, 0};
    group->spacing = 10;
    group->childControlWidth = false;
    group->childControlHeight = false;
    children[0]->SetPivot({0, 0});  // the pivot does not change where a child goes
    // An inactive child takes neither space nor spacing, so the third child follows the first
    // directly at 24 - 10 - 20 = -6. Its own rectangle, rects[1], is left unchecked.
    children[1]->GetNode()->SetActive(false);
    std::vector<Rect> rects = Layout();
    EXPECT_EQ(rects[0], (Rect{-196, 24, 60, 20}));
    EXPECT_EQ(rects[2], (Rect{-196, -6, 60, 20}));
}

TEST_F(LayoutFixture, GridFillsRowsFromTheTopLeft) {
    auto* grid = MakePanel({300, 300}, 5, {10, 10})->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    // Cells step by 100 + 10 across and 50 + 10 down. The first one's top touches the panel's top
    // edge at 150, so the rows have y = 100, 40 and -20.
    EXPECT_EQ(Layout(), (std::vector<Rect>{{-150, 100, 100, 50},
                                           {-40, 100, 100, 50},
                                           {-150, 40, 100, 50},
                                           {-40, 40, 100, 50},
                                           {-150, -20, 100, 50}}));

    grid->childAlignment = TextAnchor::UpperCenter;  // the 210-wide block is centred
    // The free width is 300 - 210 = 90, and half of it shifts the columns by 45.
    EXPECT_EQ(Layout()[1], (Rect{-40 + 45, 100, 100, 50}));
}

TEST_F(LayoutFixture, GridFromTheLowerLeftPutsTheFirstRowAtTheBottomOfTheSameBlock) {
    auto* grid = MakePanel({300, 300}, 5, {10, 10})->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    // The corner changes the filling order, not the alignment: the block still hangs from the
    // panel's top edge, and the incomplete row is now the upper one.
    grid->startCorner = GridLayoutGroup::Corner::LowerLeft;
    // The three rows fill the same place as from the top left, in the other order.
    EXPECT_EQ(Layout(), (std::vector<Rect>{{-150, -20, 100, 50},
                                           {-40, -20, 100, 50},
                                           {-150, 40, 100, 50},
                                           {-40, 40, 100, 50},
                                           {-150, 100, 100, 50}}));
}

TEST_F(LayoutFixture, GridColumnCountFollowsItsConstraint) {
    // The panel needs no children because ColumnCount takes the number as an argument.
    auto* grid = MakePanel({320, 300}, 0, {})->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count, children, columns;
    };
    // Twelve columns would need 12 x 110 - 10 = 1310 units in a 320-wide panel, so a fixed count
    // is not limited by the width. Two rows for 5 children need 5 / 2 rounded up, 3 columns.
    const Case cases[] = {
        {GridLayoutGroup::Constraint::Flexible, 0, 7, 3},  // (320 + 10) / 110 fits 3
        {GridLayoutGroup::Constraint::FixedColumnCount, 12, 144, 12},
        {GridLayoutGroup::Constraint::FixedColumnCount, 0, 5, 1},  // at least one column
        {GridLayoutGroup::Constraint::FixedRowCount, 2, 5, 3},
    };
    for (const Case& c : cases) {
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        EXPECT_EQ(grid->ColumnCount(c.children), c.columns) << static_cast<int>(c.constraint);
    }
}
