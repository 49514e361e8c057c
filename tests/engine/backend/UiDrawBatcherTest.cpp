/*
 * Checks how UI draw commands are gathered into fewer draw calls, using plain rectangles and no
 * window. Each test lists commands in paint order, passes them to UiDrawBatcher::Group and
 * compares the answer with lists of command positions, the outer list being the order of the
 * calls. A command may join an earlier group of its own texture and clip only if nothing it would
 * pass overlaps it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiDrawBatcher.h"

using namespace Engine;

namespace {

using Groups = std::vector<std::vector<int>>;
constexpr UiDrawBatcher::Rect SCREEN{0, 0, 540, 960};
constexpr UiDrawBatcher::Rect LIST_VIEW{20, 300, 520, 700};  // a scroll view's viewport

UiDrawBatcher::Command Cmd(std::uintptr_t texture, UiDrawBatcher::Rect bounds, UiDrawBatcher::Rect clip = SCREEN) {
    UiDrawBatcher::Command c;
    c.texture = texture;
    c.clip = clip;
    c.bounds = bounds;
    return c;
}

// The font commands on either side of it in the table share a texture and lie apart, so only the
// wall keeps them from joining.
UiDrawBatcher::Command Wall() {
    UiDrawBatcher::Command c;
    c.wall = true;
    c.bounds = SCREEN;
    return c;
}

// The numbers in expected are positions in commands, so inserting a command shifts those after it.
struct Case {
    std::string name;
    std::vector<UiDrawBatcher::Command> commands;
    Groups expected;
};

}  // namespace

TEST(UiDrawBatcher, JoinsWhatDoesNotOverlapAndKeepsTheOrderOfWhatDoes) {
    const std::uintptr_t font = 1, icons = 2;
    // In the touching case the icon starts at x 50, where the first label ends, and ends at 100,
    // where the last begins; edges are shared but no area, so command 2 passes 1 and joins 0. In
    // the empty case commands 0 and 2 cover each other yet still join, as they keep their order
    // within the group.
    const std::vector<Case> cases = {
        {"four buttons: face, icon, label each, side by side",
         {Cmd(font, {0, 800, 130, 900}), Cmd(icons, {20, 810, 110, 880}), Cmd(font, {10, 870, 120, 900}),
          Cmd(font, {135, 800, 265, 900}), Cmd(icons, {155, 810, 245, 880}), Cmd(font, {145, 870, 255, 900}),
          Cmd(font, {270, 800, 400, 900}), Cmd(icons, {290, 810, 380, 880}), Cmd(font, {280, 870, 390, 900})},
         {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}}},
        {"an icon under a panel that covers it stays under it",
         {Cmd(icons, {0, 0, 100, 100}), Cmd(font, {0, 0, 540, 960}), Cmd(icons, {200, 200, 300, 300})},
         {{0}, {1}, {2}}},
        {"a label passes a picture beside it but not one it lies on",
         {Cmd(font, {0, 0, 50, 50}), Cmd(icons, {100, 0, 150, 50}), Cmd(icons, {0, 100, 50, 150}),
          Cmd(font, {0, 120, 40, 140})},
         {{0}, {1, 2}, {3}}},
        {"rectangles that only touch do not overlap",
         {Cmd(font, {0, 0, 50, 50}), Cmd(icons, {50, 0, 100, 50}), Cmd(font, {100, 0, 150, 50})},
         {{0, 2}, {1}}},
        {"different textures never share a call",
         {Cmd(1, {0, 0, 10, 10}), Cmd(2, {20, 0, 30, 10}), Cmd(3, {40, 0, 50, 10})},
         {{0}, {1}, {2}}},
        {"a callback is a wall: nothing joins across it",
         {Cmd(font, {0, 0, 10, 10}), Wall(), Cmd(font, {20, 0, 30, 10})},
         {{0}, {1}, {2}}},
        {"an empty command never blocks",
         {Cmd(font, {0, 0, 10, 10}), Cmd(icons, {}), Cmd(font, {0, 0, 10, 10})},
         {{0, 2}, {1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(UiDrawBatcher::Group(c.commands), c.expected) << c.name;
}

TEST(UiDrawBatcher, AScrollViewKeepsItsClipAndWhatIsOutsideItPassesIt) {
    const std::uintptr_t font = 1, icons = 2;
    // Rows of a list clipped to its viewport, a header above it and a footer below it.
    const std::vector<UiDrawBatcher::Command> commands = {
        Cmd(font, {20, 200, 520, 280}),                  // 0 header panel
        Cmd(font, {20, 300, 520, 380}, LIST_VIEW),       // 1 row panel
        Cmd(icons, {30, 310, 90, 370}, LIST_VIEW),       // 2 row icon
        Cmd(font, {20, 380, 520, 460}, LIST_VIEW),       // 3 row panel
        Cmd(icons, {30, 390, 90, 450}, LIST_VIEW),       // 4 row icon
        Cmd(font, {20, 720, 520, 800}),                  // 5 footer panel
        Cmd(font, {30, 650, 500, 700}, LIST_VIEW),       // 6 a row's text, cut at the viewport's edge
    };
    const Groups groups = UiDrawBatcher::Group(commands);
    // The footer starts at y 720, below the list's end at 700, so it passes every row and joins
    // the header. Row panel 3 starts at 380, clear of icon 2 ending at 370, and joins panel 1;
    // icon 4 then joins icon 2, still drawn after the panel it lies on.
    const Groups expected = {{0, 5}, {1, 3, 6}, {2, 4}};
    EXPECT_EQ(groups, expected);
    // Every group keeps one clip rectangle.
    for (const auto& group : groups)
        for (int member : group) {
            // The top edge is enough to tell the two clips apart: 0 for SCREEN, 300 for LIST_VIEW.
            EXPECT_EQ(commands[static_cast<std::size_t>(member)].clip.y0,
                      commands[static_cast<std::size_t>(group.front())].clip.y0);
        }
}
