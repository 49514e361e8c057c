/*
 * Collects the colors of the active blocks every frame and rebuilds the button row only when that
 * set differs from uniqueColors. A color's position in uniqueColors ties together its entry, its
 * button and currentColorIndex. An edit changes the entry, the blocks and the button in one go, so
 * the next scan sees no difference and the row survives a drag. While addingColor is set, changes
 * go to madeColor instead and reach the list only when the creator closes.
 */
#include "UI/ColorPaletteManager.h"

#include <algorithm>

#include "Game/BlockContainerEdit.h"
#include "UI/ColorBadges.h"
#include "UI/CreateColor.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;

// The block's color renderer: the first renderer on the block's node, then on its descendants.
Engine::MeshRenderer* ColorRenderer(const Engine::Node& block) {
    return block.GetComponentInChildren<Engine::MeshRenderer>();
}

// The tolerance applies to the squared distance, so colors match within about 0.00001. One step of
// an 8-bit channel, 1/255, squares to about 0.000015 and is far outside it.
bool MatchesForRecolor(Color a, Color b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return (((dr * dr + dg * dg) + db * db) + da * da) < ColorPaletteManager::RECOLOR_TOLERANCE;
}

bool Contains(const std::vector<Color>& colors, Color color) {
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

// Button k of the list. Buttons of a replaced list wait for the end of the frame to go; they are
// not counted, so a rebuild and a lookup in the same frame still meet the new row.
Engine::Node* ColorButton(const Engine::Handle<Engine::Node>& container, int index) {
    // With three old buttons awaiting destruction ahead of a new row, index 0 returns the fourth
    // child.
    if (!container || index < 0) return nullptr;
    int k = 0;
    for (Engine::Node* child : container->GetChildren()) {
        if (child->IsDestroyPending()) continue;
        if (k++ == index) return child;
    }
    return nullptr;
}

}  // namespace

void ColorPaletteManager::Start() {
    const Engine::Handle<ColorPaletteManager> self(this);
    if (closePickerButton) {
        // Cleared first so that running Start again does not stack a second handler on the button.
        closePickerButton->onClick.RemoveAllListeners();
        closePickerButton->onClick.AddListener([self] {
            if (self) self->CloseColorPicker();
        });
    }
    if (removeColorButton) {
        removeColorButton->onClick.RemoveAllListeners();
        removeColorButton->onClick.AddListener([self] {
            if (self) self->RemoveCurrentColorBlocks();
        });
    }
    if (createColorPicker) {
        createColorPicker->OnColorChanged.AddListener([self](Color color) {
            if (self) self->OnColorChanged(color);
        });
    }
    if (colorPickerPanel) colorPickerPanel->SetActive(false);
}

void ColorPaletteManager::Update() { ScanColors(); }

void ColorPaletteManager::ScanColors() {
    if (!blockContainer) return;
    std::vector<Color> found;
    // Inactive blocks and blocks without a renderer are left out. The order of first appearance
    // among the blocks becomes the order of the row, and made colors follow.
    for (Engine::Node* block : blockContainer->GetNode()->GetChildren()) {
        if (!block->IsActiveSelf()) continue;
        const Engine::MeshRenderer* renderer = ColorRenderer(*block);
        if (!renderer) continue;
        const Color color = renderer->GetColor();
        if (!Contains(found, color)) found.push_back(color);
    }
    for (const Color& color : addedColors)
        if (!Contains(found, color)) found.push_back(color);

    // Compares the two lists as sets, so each must contain the other: {red} against {red, blue}
    // passes the first loop and fails the second. Order is ignored, so blocks that merely change
    // places cause no rebuild.
    bool same = true;
    for (const Color& color : found) same = same && Contains(uniqueColors, color);
    for (const Color& color : uniqueColors) same = same && Contains(found, color);
    if (same) return;
    uniqueColors = std::move(found);
    RefreshColorList();
}

void ColorPaletteManager::RefreshColorList() {
    Engine::World* world = GetWorld();
    if (!world || !colorListContainer) return;
    // Destruction waits for the end of the frame, so the old buttons stay among the children while
    // the new row is added. ColorButton skips them.
    for (Engine::Node* child : colorListContainer->GetChildren()) world->Destroy(child);
    if (!colorButtonTemplate) return;

    const Engine::Handle<ColorPaletteManager> self(this);
    std::vector<Engine::Node*> entries;
    for (std::size_t k = 0; k < uniqueColors.size(); ++k) {
        Engine::Node* entry = world->Instantiate(*colorButtonTemplate, colorListContainer.Get());
        // Stopping at the first failure keeps entries lined up with the start of uniqueColors,
        // which MarkConfusable relies on to match buttons to colors.
        if (!entry) break;
        entries.push_back(entry);
        if (Engine::Image* image = entry->GetComponent<Engine::Image>()) image->color = uniqueColors[k];
        // Numbered in the blocks' order, as a save numbers the colors of its palette.
        ColorBadges::ShowSymbol(*entry, static_cast<int>(k) + 1);
        if (Engine::Button* button = entry->GetComponent<Engine::Button>()) {
            // Each handler keeps its position by value. A changed set brings a new row with new
            // handlers, and OpenColorPicker checks the range.
            const int index = static_cast<int>(k);
            button->onClick.AddListener([self, index] {
                if (self) self->OpenColorPicker(index);
            });
        }
        if (Engine::Node* mark = entry->Find(SELECTED_MARK_NAME))
            mark->SetActive(hasSelectedColor && uniqueColors[k] == selectedColor);
    }
    ColorBadges::MarkConfusable(entries, uniqueColors);
    // Added last so that color button k stays the k-th live child.
    if (addColorButtonTemplate) {
        Engine::Node* plus = world->Instantiate(*addColorButtonTemplate, colorListContainer.Get());
        if (Engine::Button* button = plus ? plus->GetComponent<Engine::Button>() : nullptr)
            button->onClick.AddListener([self] {
                if (self) self->OpenNewColor();
            });
    }
}

void ColorPaletteManager::SelectColor(Color color) {
    hasSelectedColor = true;
    selectedColor = color;
    // Updates the marks on the existing buttons without rebuilding the row. Every button is
    // visited, so the previously selected one loses its mark.
    for (std::size_t k = 0; k < uniqueColors.size(); ++k)
        if (Engine::Node* entry = ColorButton(colorListContainer, static_cast<int>(k)))
            if (Engine::Node* mark = entry->Find(SELECTED_MARK_NAME))
                mark->SetActive(uniqueColors[k] == selectedColor);
}

void ColorPaletteManager::OpenNewColor() {
    currentColorIndex = -1;
    // Set before the creator receives the color, so that a change event goes to madeColor and not
    // to a listed color.
    addingColor = true;
    // Only r, g and b are taken over; the new color starts opaque. With nothing selected,
    // madeColor keeps the value it last had.
    if (hasSelectedColor) madeColor = {selectedColor.r, selectedColor.g, selectedColor.b, 1.0f};
    if (pickerTitle) pickerTitle->text = "NEW COLOR";
    if (removeColorButton) removeColorButton->GetNode()->SetActive(false);
    if (createColorPicker) {
        // The new color shows on the creator's own swatch, not on a button of the row.
        createColorPicker->SetPreviewImage(nullptr);
        createColorPicker->SetColor(madeColor, nullptr);
    }
    if (colorPickerPanel) colorPickerPanel->SetActive(true);
}

void ColorPaletteManager::OpenColorPicker(int index) {
    if (index < 0 || index >= static_cast<int>(uniqueColors.size())) return;
    // Opening a listed color ends the making of a new one without adding it to the row.
    addingColor = false;
    currentColorIndex = index;
    currentColor = uniqueColors[static_cast<std::size_t>(index)];
    SelectColor(currentColor);
    if (pickerTitle) pickerTitle->text = "EDIT COLOR";
    if (removeColorButton) removeColorButton->GetNode()->SetActive(true);

    Engine::Image* target = nullptr;
    // The creator gets this button's image along with the color. It stays null if the row has no
    // such button.
    if (Engine::Node* entry = ColorButton(colorListContainer, index))
        target = entry->GetComponent<Engine::Image>();
    // Taking the color over changes nothing: the blocks change only when the author moves a control.
    if (createColorPicker) createColorPicker->SetColor(currentColor, target);
    if (colorPickerPanel) colorPickerPanel->SetActive(true);
}

void ColorPaletteManager::CloseColorPicker() {
    if (colorPickerPanel) colorPickerPanel->SetActive(false);
    currentColorIndex = -1;
    // An edit of a listed color has already been applied by OnColorChanged, so closing only hides
    // the panel and resets the index. The rest is for a new color.
    if (!addingColor) return;
    addingColor = false;
    // A color that is already listed is not added twice; it only becomes the selected one.
    if (!Contains(uniqueColors, madeColor) && !Contains(addedColors, madeColor))
        addedColors.push_back(madeColor);
    // Selected before the scan so that a rebuilt row is marked correctly. The SelectColor call
    // afterwards covers the case where the color was already listed and the scan rebuilt nothing.
    hasSelectedColor = true;
    selectedColor = madeColor;
    ScanColors();
    SelectColor(madeColor);
}

void ColorPaletteManager::CancelColorPicker() {
    // Cleared first so that CloseColorPicker returns before it adds madeColor.
    addingColor = false;
    CloseColorPicker();
}

void ColorPaletteManager::OnColorChanged(Color changed) {
    if (addingColor) {
        madeColor = changed;
        return;
    }
    if (currentColorIndex < 0 || currentColorIndex >= static_cast<int>(uniqueColors.size())) return;
    Color& entry = uniqueColors[static_cast<std::size_t>(currentColorIndex)];
    // Copied because entry is a reference and is overwritten next; the selection, addedColors and
    // the blocks are all matched against the old value.
    const Color old = entry;
    entry = changed;
    const Color newColor = changed;
    // The brush and a made color that no block has yet follow the edit.
    if (hasSelectedColor && selectedColor == old) selectedColor = newColor;
    std::replace(addedColors.begin(), addedColors.end(), old, newColor);

    if (blockContainer) {
        for (Engine::Node* block : blockContainer->GetNode()->GetChildren()) {
            if (!block->IsActiveSelf()) continue;
            Engine::MeshRenderer* renderer = ColorRenderer(*block);
            if (renderer && MatchesForRecolor(renderer->GetColor(), old)) renderer->SetColor(newColor);
        }
    }
    // The image must be tinted here, as no rebuild will do it. When red in {red, blue} becomes
    // green, entry and blocks both change, and the next scan finds {green, blue} on both sides.
    if (Engine::Node* button = ColorButton(colorListContainer, currentColorIndex))
        if (Engine::Image* image = button->GetComponent<Engine::Image>()) image->color = newColor;
}

void ColorPaletteManager::RemoveCurrentColorBlocks() {
    if (currentColorIndex < 0 || currentColorIndex >= static_cast<int>(uniqueColors.size())) return;
    const Color old = uniqueColors[static_cast<std::size_t>(currentColorIndex)];

    Engine::World* world = GetWorld();
    if (blockContainer && world) {
        // Matching blocks are gathered first and destroyed afterwards, so the walk over the
        // container's children is finished before any of them is touched.
        std::vector<Engine::Node*> doomed;
        for (Engine::Node* block : blockContainer->GetNode()->GetChildren()) {
            if (!block->IsActiveSelf()) continue;
            const Engine::MeshRenderer* renderer = ColorRenderer(*block);
            if (renderer && MatchesForRecolor(renderer->GetColor(), old)) doomed.push_back(block);
        }
        for (Engine::Node* block : doomed) world->Destroy(block);
    }
    // A valid index means that no new color is being made, so this takes the short way through
    // CloseColorPicker and adds nothing to the row.
    CloseColorPicker();
    // The removed blocks last until the end of the frame: the list loses their color next frame.
    ScanColors();
}

}  // namespace Quorvel
