#pragma once
// The editor's questions to the solver: the SOLVE button on the players panel asks about the stage
// as it stands, a save asks about the file just written. The answer comes in the editor's message
// ("Winnable: 14 taps", "Cannot be won", "Not proven in 5 s") while the editor runs on; the button
// spins meanwhile and Esc cancels.

#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quorvel {

class EditorMessagePopup;

class EditorSolver : public Engine::Behaviour {
public:
    /// The single instance, set in Awake.
    static Engine::Handle<EditorSolver> Instance;

    Engine::Handle<Engine::Button> solveButton;   ///< SOLVE on the players panel
    Engine::Handle<Engine::Text> solveLabel;      ///< its caption, which spins while a search runs
    Engine::Handle<EditorMessagePopup> messages;  ///< where the answer shows

    void Awake() override;
    /// Wires the button.
    void Start() override;
    /// Reads the answer when it comes, spins the caption, cancels on Esc.
    void Update() override;
    /// Ends a search under way, unless the editor leaves for its play-test (whose HUD shows the
    /// answer).
    void OnDestroy() override;

    /// Asks about the stage as it stands (the players panel's SOLVE).
    void SolveStage();
    /// Asks about a level just saved; the answer follows `prefix` (the save's message).
    void SolveLevel(const std::string& levelJson, const std::string& levelName, const std::string& prefix);
    /// Ends a search under way.
    void Cancel();

private:
    std::string prefix;
    std::string caption;
    float spin = 0.0f;
    void Show(const std::string& text, float seconds);
};

}  // namespace Quorvel
