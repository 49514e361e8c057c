#pragma once
// The game's side of automation: its scenes, its script commands and its state snapshot.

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
/// A JSON snapshot of the scene: scene, level, match state, deck, holding slots, pigs, panels.
nlohmann::ordered_json CaptureState(Engine::World& world);
/// Writes CaptureState to a file atomically; false (with an error line) when it cannot.
bool WriteState(Engine::World& world, const std::string& path);

}  // namespace Quorvel
