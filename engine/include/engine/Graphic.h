#pragma once
// Something a UI node shows: the base of Image and Text. Graphics are what pointer hit tests meet.

#include "engine/Behaviour.h"
#include "engine/Color.h"

namespace Engine {

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;  ///< whether pointer hit tests stop at this graphic

    /// Shown and hit only while enabled on an active node under an enabled root canvas.
    bool IsVisible() const;
    /// The color to draw: `color` times the tint of the Selectable whose target graphic this is
    /// (its normal or disabled color), found on this node or an ancestor; `color` when none.
    Color GetDisplayColor() const;
};

}  // namespace Engine
