#pragma once
// The editor's SHARE: the stage's level as a link and a code. The link goes to the clipboard, and
// both show in a field the author can select from. Like SAVE, it needs the pigs set up.

#include <string>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class InputField;
}  // namespace Engine

namespace Quorvel {

class LevelEditorManager;

class LevelSharePanel : public Engine::Behaviour {
public:
    Engine::Handle<LevelEditorManager> hub;        ///< reads the stage into a level, gates on the pig setup
    Engine::Handle<Engine::Button> shareBtn;       ///< the top bar's SHARE
    Engine::Handle<Engine::Node> panel;            ///< the popup, hidden until a share
    Engine::Handle<Engine::InputField> linkField;  ///< the link, a blank line, the code
    Engine::Handle<Engine::Button> copyBtn;        ///< copies the link again
    Engine::Handle<Engine::Button> closeBtn;       ///< hides the popup

    /// Wires the buttons and hides the popup.
    void Start() override;
    /// The back key closes the popup while it shows.
    void Update() override;

    /// Shares the stage: refused (the set-up popup shows) until the pigs are set up.
    void Share();
    /// Hides the popup.
    void Close();
    /// Whether the popup shows.
    bool IsOpen() const;

    /// The link and the code of the last share (empty before one).
    const std::string& LastLink() const { return lastLink; }
    const std::string& LastCode() const { return lastCode; }

private:
    std::string lastLink;
    std::string lastCode;
};

}  // namespace Quorvel
