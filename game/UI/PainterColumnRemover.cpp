/*
 * Works out the column of its own panel when the button is pressed and asks LevelEditorManager to
 * remove it; the position is not stored, because removing one column shifts those after it.
 */
#include "UI/PainterColumnRemover.h"

#include "Game/LevelEditorManager.h"
#include "engine/Button.h"
#include "engine/Node.h"

namespace Quorvel {

void PainterColumnRemover::Awake() {
    if (auto* button = GetNode()->GetComponent<Engine::Button>()) {
        Engine::Handle<PainterColumnRemover> self(this);
        button->onClick.AddListener([self] {
            if (PainterColumnRemover* remover = self.Get()) remover->RemoveOwnColumn();
        });
    }
}

void PainterColumnRemover::RemoveOwnColumn() {
    LevelEditorManager* manager = hub.Get();
    const Engine::Node* panel = GetNode()->GetParent();
    if (!manager || !panel) return;
    if (const int column = ColumnOf(*panel); column >= 0) manager->RemoveColumn(column);
}

int PainterColumnRemover::ColumnOf(const Engine::Node& panel) {
    const Engine::Node* container = panel.GetParent();
    if (!container) return -1;
    int column = 0;
    for (const Engine::Node* sibling : container->GetChildren()) {
        if (sibling == &panel) return column;
        // Panels awaiting destruction take no number: with A, B (pending) and C, panel C is column
        // 1.
        if (!sibling->IsDestroyPending()) ++column;
    }
    return -1;
}

}  // namespace Quorvel
