#pragma once
// The deck's pig counts in the tool panel: per deck column a - and a + button round the column's
// count, acting on the column's pig-count slider on the stage (so that the stage, its label and the
// undo history follow as they do for the slider). Groups beyond the deck's columns hide; a button
// at the end of the range is greyed.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quorvel {

class DeckContainerEdit;

class PigCountButtons : public Engine::Behaviour {
public:
    struct Group {
        Engine::Handle<Engine::Node> node;
        Engine::Handle<Engine::Button> minus, plus;
        Engine::Handle<Engine::Text> count;
    };
    Engine::Handle<DeckContainerEdit> deck;
    std::vector<Group> groups;  ///< one per possible column, in column order
    float spacing = 212.0f;     ///< canvas units between the groups' centres

    void Start() override;
    /// Shows one group per deck column with its count.
    void LateUpdate() override;
    /// Moves column `column`'s count by `delta` pigs (within the slider's range).
    void Change(int column, int delta);
};

}  // namespace Quorvel
