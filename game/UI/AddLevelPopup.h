#pragma once
// The levels screen's ADD LEVEL: a field that takes a pasted level code or link; ADD puts the level
// among the user's levels and starts it, a code that does not read says why and adds nothing.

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

class AddLevelPopup : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Button> openBtn;        ///< the levels screen's ADD LEVEL
    Engine::Handle<Engine::Node> popup;            ///< the popup, hidden until opened
    Engine::Handle<Engine::InputField> codeField;  ///< where the code or link is pasted
    Engine::Handle<Engine::Button> addBtn;         ///< adds the level
    Engine::Handle<Engine::Button> cancelBtn;      ///< closes the popup
    Engine::Handle<Engine::Text> messageText;      ///< why a code was refused

    /// Wires the buttons and hides the popup.
    void Start() override;
    /// The back key closes the popup while it shows.
    void Update() override;

    /// Shows the popup with an empty field.
    void Open();
    /// Hides it.
    void Close();
    /// Adds the level of the field's code: on success the game starts it, else the message says why.
    void Add();
    /// Whether the popup shows.
    bool IsOpen() const;
};

}  // namespace Quorvel
