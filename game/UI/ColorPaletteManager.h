#pragma once
// Lists every distinct color the stage's blocks carry as a row of color buttons. A click opens
// the color creator on that color; its changes recolor, live, every block of the color, and the
// remove button deletes them. The list follows the blocks by a scan every frame.
//
// Listing compares colors exactly; recoloring and removal match within RECOLOR_TOLERANCE (squared
// distance over r, g, b and a).

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
}

namespace Quorvel {

class BlockContainerEdit;
class CreateColor;

class ColorPaletteManager : public Engine::Behaviour {
public:
    static constexpr float RECOLOR_TOLERANCE = 9.99999944e-11f;

    Engine::Handle<Engine::Node> colorListContainer;     ///< parent of the color buttons; button k is child k
    Engine::Handle<Engine::Node> colorButtonTemplate;    ///< an image and a button on its root
    Engine::Handle<Engine::Node> colorPickerPanel;       ///< the panel holding the color creator (required)
    Engine::Handle<CreateColor> createColorPicker;       ///< the color creator
    Engine::Handle<Engine::Button> closePickerButton;    ///< closes the panel
    Engine::Handle<Engine::Button> removeColorButton;    ///< removes every block of the edited color
    Engine::Handle<BlockContainerEdit> blockContainer;   ///< whose node's children are the blocks
    std::vector<Engine::Color> uniqueColors;             ///< the distinct block colors, in list order
    Engine::Color currentColor{0.0f, 0.0f, 0.0f, 0.0f};  ///< the edited color as it was when the panel opened
    int currentColorIndex = -1;                          ///< index of the edited color; -1 while closed

    /// Wires the buttons and the creator's event, hides the panel.
    void Start() override;
    /// ScanColors().
    void Update() override;
    /// Rebuilds the list when the set of block colors changed.
    void ScanColors();
    /// Rebuilds the button row from uniqueColors.
    void RefreshColorList();
    void OpenColorPicker(int index);
    void CloseColorPicker();
    /// Recolors the blocks of the edited color (and its list entry and button).
    void OnColorChanged(Engine::Color newColor);
    /// Destroys every block of the edited color and closes the panel.
    void RemoveCurrentColorBlocks();
};

}  // namespace Quorvel
