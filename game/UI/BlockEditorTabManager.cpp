/*
 * Switches an editor between a spawn panel and a colorize panel. Each tab button's click leads to
 * a Show method, which sets both tabs through SetTabActive, so one panel is shown and the other
 * hidden in the same call.
 */
#include "UI/BlockEditorTabManager.h"

#include "engine/Button.h"
#include "engine/Image.h"

namespace Quorvel {

void BlockEditorTabManager::Start() {
    const Engine::Handle<BlockEditorTabManager> self(this);
    if (Engine::Button* button = spawnTabButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self] {
            if (BlockEditorTabManager* tabs = self.Get()) tabs->ShowSpawnTab();
        });
    }
    if (Engine::Button* button = colorizeTabButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self] {
            if (BlockEditorTabManager* tabs = self.Get()) tabs->ShowColorizeTab();
        });
    }
    // Puts panels and button colors into a defined state, whatever was active before Start.
    ShowSpawnTab();
}

void BlockEditorTabManager::ShowSpawnTab() {
    SetTabActive(spawnTabButton.Get(), spawnPropertiesPanel.Get(), true);
    SetTabActive(colorizeTabButton.Get(), colorizePropertiesPanel.Get(), false);
}

void BlockEditorTabManager::ShowColorizeTab() {
    SetTabActive(spawnTabButton.Get(), spawnPropertiesPanel.Get(), false);
    SetTabActive(colorizeTabButton.Get(), colorizePropertiesPanel.Get(), true);
}

void BlockEditorTabManager::SetTabActive(Engine::Button* btn, Engine::Node* panel, bool isActive) {
    // The panel is switched before the button check, so a tab without a button still shows or
    // hides its panel.
    if (panel) panel->SetActive(isActive);
    if (!btn) return;
    if (Engine::Image* image = btn->GetTargetGraphic())
        image->color = isActive ? selectedColor : unselectedColor;
}

}  // namespace Quorvel
