#include "UI/LevelEditorCell.h"

#include "Game/LevelEditorManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace Quorvel {

void LevelEditorCell::Awake() {
    btn = GetComponent<Engine::Button>();
    if (Engine::Button* button = btn.Get()) {
        const Engine::Handle<LevelEditorCell> self(this);
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self] {
            if (LevelEditorCell* cell = self.Get()) cell->OnClick();
        });
    }
    if (!icon) icon = GetComponent<Engine::Image>();
}

void LevelEditorCell::OnClick() {
    if (LevelEditorManager* hub = LevelEditorManager::Instance.Get()) hub->OnCellClicked(*this);
}

void LevelEditorCell::SetColor(Engine::Color color) {
    // A cell cloned under a hidden board is not awake yet; it still shows the color it is given.
    if (!icon) icon = GetComponent<Engine::Image>();
    if (Engine::Image* image = icon.Get()) image->color = color;
}

}  // namespace Quorvel
