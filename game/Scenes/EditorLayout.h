#pragma once
// The editor's screens on any window shape. The canvas's scale is chosen per shape (so that the
// top bar and the tool panel always fit the window's width), and the tool panel stands under the
// stage on a tall or square screen and at its right on a wide one: whichever leaves the stage the
// larger square of the window. Between the top bar and the stage lies the stage's tool strip, a
// named place (`StageToolStrip`) for a row of stage tool buttons; the stage fills what is left.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Rect.h"

namespace Engine {
class Canvas;
}

namespace Quorvel {

class EditorLayout : public Engine::Behaviour {
public:
    /// Where everything goes on a window of a given size.
    struct Arrangement {
        bool atTheSide = false;  ///< the tool panel at the stage's right
        float scale = 1.0f;      ///< window pixels per canvas unit
        float match = 0.5f;      ///< the canvas's matchWidthOrHeight that gives this scale
        Engine::Rect stage;      ///< the part of the window left to the stage, pixels (top-left origin)
        float panelHeight = PANEL_HEIGHT;  ///< canvas units, under the stage: taller on a tall phone
    };

    /// The smallest scale chosen for a window that has room for more (a 540 x 960 phone's own).
    static constexpr float MIN_SCALE = 0.5f;
    static constexpr float PANEL_WIDTH = 1080.0f;   ///< canvas units, the panel's two columns
    static constexpr float PANEL_HEIGHT = 810.0f;   ///< canvas units, the panel under the stage
    static constexpr float TOP_BAR_HEIGHT = 170.0f;
    static constexpr float TOOL_STRIP_HEIGHT = 110.0f;
    /// A phone taller than 9:16 gives the panel up to this much more, so that its tabs need not scroll.
    static constexpr float PANEL_EXTRA_HEIGHT = 150.0f;

    Engine::Handle<Engine::Canvas> canvas;   ///< the screen canvas whose scale is set
    Engine::Handle<Engine::Node> toolPanel;  ///< the panel with the tabs
    Engine::Handle<Engine::Node> toolStrip;  ///< the stage's tool strip under the top bar

    /// The arrangement for a window of width x height pixels.
    static Arrangement Arrange(int width, int height);

    /// Places the canvas scale, the panel and the strip whenever the window's shape changes.
    void Update() override;
    /// Whether the panel stands at the side now.
    bool IsAtTheSide() const { return arrangement.atTheSide; }
    const Arrangement& Current() const { return arrangement; }

private:
    void Apply(int width, int height);

    int placedWidth = 0, placedHeight = 0;
    Arrangement arrangement;
};

}  // namespace Quorvel
