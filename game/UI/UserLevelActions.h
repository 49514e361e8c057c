#pragma once
// What the author can do with a level of their own from the OPEN list: rename it, duplicate it, or
// delete it (a second press confirms). Packaged levels have no such card.

#include <string>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class InputField;
class Text;
}  // namespace Engine

namespace Quorvel {

class EditorMessagePopup;
class EditorSession;

class UserLevelActions : public Engine::Behaviour {
public:
    /// Seconds a message of the card shows.
    static constexpr float MESSAGE_SECONDS = 3.0f;

    Engine::Handle<EditorSession> session;         ///< its OPEN list is shown afresh after a change
    Engine::Handle<EditorMessagePopup> messages;   ///< tells what happened
    Engine::Handle<Engine::Node> panel;            ///< the card, hidden until a level's menu opens it
    Engine::Handle<Engine::Text> titleText;        ///< the level's name
    Engine::Handle<Engine::InputField> nameField;  ///< the new name for RENAME
    Engine::Handle<Engine::Button> renameBtn;
    Engine::Handle<Engine::Button> duplicateBtn;
    Engine::Handle<Engine::Button> deleteBtn;
    Engine::Handle<Engine::Text> deleteCaption;    ///< "DELETE", then "SURE? DELETE" after one press
    Engine::Handle<Engine::Button> closeBtn;

    /// Wires the buttons and hides the card.
    void Start() override;
    /// The back key closes the card while it shows.
    void Update() override;

    /// Shows the card for the user's level of this name.
    void Show(const std::string& name);
    /// Hides the card.
    void Close();
    /// Whether the card shows.
    bool IsOpen() const;
    /// Renames the level to the field's text; false (and a message) when it cannot.
    bool Rename();
    /// Copies the level as "NAME copy".
    bool Duplicate();
    /// The first press asks, the second deletes the level's file.
    bool Delete();
    /// The level the card is for.
    const std::string& LevelName() const { return levelName; }

private:
    void Tell(const std::string& text);
    void Refresh();
    std::string levelName;
    bool confirmingDelete = false;
};

}  // namespace Quorvel
