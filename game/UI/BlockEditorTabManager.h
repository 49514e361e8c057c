#pragma once
// Switches the block editor between its spawn and colorize panels and tints the open tab's button.

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
}

namespace Quorvel {

class BlockEditorTabManager : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Button> spawnTabButton;
    Engine::Handle<Engine::Button> colorizeTabButton;
    Engine::Handle<Engine::Node> spawnPropertiesPanel;
    Engine::Handle<Engine::Node> colorizePropertiesPanel;
    Engine::Color selectedColor{1.0f, 0.92f, 0.016f, 1.0f};  ///< tint of the open tab's button
    Engine::Color unselectedColor{0.5f, 0.5f, 0.5f, 1.0f};   ///< tint of the other tab's button

    /// Wires both tab buttons, then opens the spawn tab.
    void Start() override;
    void ShowSpawnTab();
    void ShowColorizeTab();
    /// Shows or hides the panel and tints the button's image.
    void SetTabActive(Engine::Button* btn, Engine::Node* panel, bool isActive);
};

}  // namespace Quorvel
