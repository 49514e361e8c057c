#pragma once
// The game's side of automation: its scenes, its script commands and its state snapshot.

#include <memory>

#include <nlohmann/json.hpp>

namespace Engine {
class World;
}

namespace Quorvel {

class ScriptRunner;

/// Registers the game's scene builders ("Game", "Editor") with the world.
void RegisterScenes(Engine::World& world);
/// Registers the script commands that reach into the game and its UI (tap-pig, click, state ...).
void RegisterGameCommands(ScriptRunner& runner, Engine::World& world);
/// SHOW SOLUTION in the editor's play-test: starts the solver's script when one was asked for and
/// carries it on; call before every frame. True while it runs (its frames want the 1/60 s step the
/// solver played at).
bool AdvanceSolutionReplay(Engine::World& world, std::unique_ptr<ScriptRunner>& replay);
/// A JSON snapshot of the scene: scene, level, match state, deck, holding slots, pigs, panels.
nlohmann::ordered_json CaptureState(Engine::World& world);
/// Writes CaptureState to a file atomically; false (with an error line) when it cannot.
bool WriteState(Engine::World& world, const std::string& path);

}  // namespace Quorvel
