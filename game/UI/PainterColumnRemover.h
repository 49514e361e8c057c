#pragma once
// The remove button of a painter deck column panel: removes the panel's own column. The panels
// stand in the deck container in column order, so a panel's column is its place among them.

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class Node;
}

namespace Quorvel {

class LevelEditorManager;

class PainterColumnRemover : public Engine::Behaviour {
public:
    Engine::Handle<LevelEditorManager> hub;  ///< whose deck the column belongs to

    /// Wires the button on its node.
    void Awake() override;
    /// Removes the column of the panel this button stands on.
    void RemoveOwnColumn();
    /// The column of a panel: its place among the deck container's children that are not being
    /// destroyed; -1 when it has no parent.
    static int ColumnOf(const Engine::Node& panel);
};

}  // namespace Quorvel
