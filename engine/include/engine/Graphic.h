#pragma once
// Something a UI node shows: the base of Image and Text. Graphics are what pointer hit tests meet.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"

namespace Engine {

class Canvas;
class Selectable;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;  ///< whether pointer hit tests stop at this graphic

    /// Shown and hit only while enabled on an active node under an enabled root canvas.
    bool IsVisible() const;
    /// The color to draw: `color` times the tint of the Selectable whose target graphic this is
    /// (its normal or disabled color), found on this node or an ancestor; `color` when none.
    Color GetDisplayColor() const;

    // ---- the same, for a walk down the tree that hands on what the climbs above look for --------
    /// IsVisible for a graphic under `rootCanvas`, its root canvas.
    bool IsVisibleUnder(const Canvas& rootCanvas) const;
    /// GetDisplayColor with the Selectables on the nodes from the root canvas's down to this one
    /// already gathered: the root canvas node's first, this node's last, each node's in reverse
    /// component order, so that reading `path` from the back meets them as the climb does.
    Color GetDisplayColor(const std::vector<Selectable*>& path) const;
};

}  // namespace Engine
