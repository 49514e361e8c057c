#pragma once
// The game's side of the editor's play-test: when the editor opened the game on the stage's level,
// that level starts at once (no main menu), and the HUD's home button gives way to one that goes
// back to the editor.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Text;
}

namespace Quorvel {

class MainMenu;

class PlayTestReturn : public Engine::Behaviour {
public:
    Engine::Handle<MainMenu> menu;
    std::vector<Engine::Handle<Engine::Node>> homeButtons;  ///< home buttons (the HUD's, the result panels'), hidden during a play-test
    std::vector<Engine::Handle<Engine::Node>>
        returnButtons;  ///< back to the editor (the HUD's, the result panels'), shown during a play-test

    Engine::Handle<Engine::Node> showSolutionButton;  ///< SHOW SOLUTION, while the solver's win is known
    Engine::Handle<Engine::Text> verdictText;         ///< the solver's answer about the level, under the HUD's top

    /// Starts the play-tested level when there is one.
    void Start() override;
    /// Shows the solver's answer as it comes.
    void Update() override;
    /// SHOW SOLUTION: the level afresh, and the solver's winning script replayed on it.
    void ShowSolution();
    /// Back to the editor.
    void ReturnToEditor();
};

}  // namespace Quorvel
