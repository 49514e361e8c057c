#pragma once
// The editor's side of automation: its script commands (tap-stage-pig, drop-file) and the state
// snapshot of the editor scene.

#include <nlohmann/json.hpp>

namespace Engine {
class World;
}

namespace Quorvel {

class ScriptRunner;

/// Registers tap-stage-pig K (the K-th pig of the deck container, in child order), drop-file PATH
/// (a file dropped on the window) and key NAME (a key pressed: "ctrl+z", "ctrl+shift+z", "escape").
void RegisterEditorCommands(ScriptRunner& runner, Engine::World& world);
/// The solver's last answer to the editor: {running, verdict, hasSolution}.
nlohmann::ordered_json SolverState();
/// The editor scene's snapshot (see the comment at the top of EditorAutomation.cpp).
nlohmann::ordered_json CaptureEditorState(Engine::World& world);

}  // namespace Quorvel
