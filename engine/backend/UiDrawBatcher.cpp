#include "UiDrawBatcher.h"

namespace Engine {

namespace {

bool SameState(const UiDrawBatcher::Command& a, const UiDrawBatcher::Command& b) {
    return !a.wall && !b.wall && a.texture == b.texture && a.vertexOffset == b.vertexOffset &&
           a.clip.x0 == b.clip.x0 && a.clip.y0 == b.clip.y0 && a.clip.x1 == b.clip.x1 && a.clip.y1 == b.clip.y1;
}

}  // namespace

std::vector<std::vector<int>> UiDrawBatcher::Group(const std::vector<Command>& commands) {
    std::vector<std::vector<int>> groups;
    std::size_t open = 0;  // groups before this one lie behind a wall
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        const Command& command = commands[static_cast<std::size_t>(i)];
        // Walk back over the later groups: the command may pass those it does not overlap, and
        // joins the earliest group of its own state that it can reach.
        std::size_t target = groups.size();
        if (!command.wall)
            for (std::size_t g = groups.size(); g-- > open;) {
                if (SameState(commands[static_cast<std::size_t>(groups[g].front())], command)) target = g;
                bool blocked = false;
                for (int member : groups[g])
                    if (commands[static_cast<std::size_t>(member)].bounds.Overlaps(command.bounds)) {
                        blocked = true;
                        break;
                    }
                if (blocked) break;
            }
        if (target < groups.size())
            groups[target].push_back(i);
        else
            groups.push_back({i});
        if (command.wall) open = groups.size();
    }
    return groups;
}

}  // namespace Engine
