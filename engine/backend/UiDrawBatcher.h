#pragma once
// Fewer UI draw calls with the same picture: a draw command may join the earliest one that uses the
// same texture, clip rectangle and vertex offset when nothing drawn between the two overlaps it,
// so that, say, icons and labels laid side by side draw in one call each instead of one call per
// switch between them. Overlapping commands keep their order; a callback command is a wall that
// nothing crosses. No GL and no ImGui here: ImGuiLayer feeds it ImGui's commands.

#include <cstdint>
#include <vector>

namespace Engine {

class UiDrawBatcher {
public:
    /// Screen rectangle [x0, x1) x [y0, y1) in window points.
    struct Rect {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool IsEmpty() const { return !(x0 < x1 && y0 < y1); }
        bool Overlaps(const Rect& other) const {
            return !IsEmpty() && !other.IsEmpty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 &&
                   other.y0 < y1;
        }
    };
    struct Command {
        std::uintptr_t texture = 0;
        Rect clip;
        unsigned int vertexOffset = 0;
        Rect bounds;           ///< what it covers: its vertices' box inside its clip rectangle
        bool wall = false;     ///< a callback: drawn where it stands, nothing moves across it
    };

    /// The commands' indices in groups of one draw call each, groups in drawing order and each
    /// group's commands in their own order.
    static std::vector<std::vector<int>> Group(const std::vector<Command>& commands);
};

}  // namespace Engine
