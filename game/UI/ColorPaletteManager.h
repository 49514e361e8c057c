#pragma once
// Lists every distinct color the stage's blocks carry as a row of color buttons, then the colors
// the author made that no block carries yet, then a + button. A click on a color selects it for the
// stage's brush (the selected color is marked) and opens the color creator on it; the creator's
// changes recolor, live, every block of the color, and the remove button deletes them. The +
// opens the creator on a new color, which joins the row when the creator closes. The list follows
// the blocks by a scan every frame.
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
class Text;
}

namespace Quorvel {

class BlockContainerEdit;
class CreateColor;

class ColorPaletteManager : public Engine::Behaviour {
public:
    static constexpr float RECOLOR_TOLERANCE = 9.99999944e-11f;

    Engine::Handle<Engine::Node> colorListContainer;     ///< parent of the color buttons; button k is child k
    Engine::Handle<Engine::Node> colorButtonTemplate;    ///< an image and a button on its root
    /// Shown on the selected color's button: a child of colorButtonTemplate of this name.
    static constexpr const char* SELECTED_MARK_NAME = "Selected";
    Engine::Handle<Engine::Node> addColorButtonTemplate;  ///< the + button closing the row (optional)
    Engine::Handle<Engine::Text> pickerTitle;             ///< the creator's title (optional)
    Engine::Handle<Engine::Node> colorPickerPanel;       ///< the panel holding the color creator (required)
    Engine::Handle<CreateColor> createColorPicker;       ///< the color creator
    Engine::Handle<Engine::Button> closePickerButton;    ///< closes the panel
    Engine::Handle<Engine::Button> removeColorButton;    ///< removes every block of the edited color
    Engine::Handle<BlockContainerEdit> blockContainer;   ///< whose node's children are the blocks
    std::vector<Engine::Color> uniqueColors;             ///< the distinct block colors, in list order
    Engine::Color currentColor{0.0f, 0.0f, 0.0f, 0.0f};  ///< the edited color as it was when the panel opened
    int currentColorIndex = -1;                          ///< index of the edited color; -1 while closed
    bool addingColor = false;  ///< the creator is open on a new color (from the + button)
    Engine::Color madeColor{1.0f, 0.45f, 0.6f, 1.0f};  ///< the new color being made
    std::vector<Engine::Color> addedColors;  ///< colors the author made, listed while no block has them
    bool hasSelectedColor = false;
    Engine::Color selectedColor{0.0f, 0.0f, 0.0f, 0.0f};  ///< the brush's color, when hasSelectedColor

    /// Wires the buttons and the creator's event, hides the panel.
    void Start() override;
    /// ScanColors().
    void Update() override;
    /// Rebuilds the list when the set of block colors changed.
    void ScanColors();
    /// Rebuilds the button row from uniqueColors.
    void RefreshColorList();
    /// Selects entry `index` for the brush and opens the creator on it.
    void OpenColorPicker(int index);
    /// Opens the creator on a new color, starting from the selected one.
    void OpenNewColor();
    /// Closes the creator; a new color joins the row and becomes the selected one.
    void CloseColorPicker();
    /// Closes the creator as the back key does: a new color is dropped, an edit stays as it is.
    void CancelColorPicker();
    /// Whether the creator shows (on a listed color or a new one).
    bool IsPickerOpen() const { return currentColorIndex >= 0 || addingColor; }
    /// Makes `color` the brush's color and marks its button.
    void SelectColor(Engine::Color color);
    /// Recolors the blocks of the edited color (and its list entry and button).
    void OnColorChanged(Engine::Color changed);
    /// Destroys every block of the edited color and closes the panel.
    void RemoveCurrentColorBlocks();
};

}  // namespace Quorvel
