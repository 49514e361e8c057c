#pragma once
// The windowed run (SDL2 + OpenGL + Dear ImGui). Without the backend the app says so and exits 1.

namespace Engine {
class World;
}

namespace Quorvel {

struct AppOptions;
class ScriptRunner;

/// Runs the world in a window until it is closed, the script (if any) has ended or `--frames` frames
/// ran; `--screenshot` without either stops after the first frame. Returns the exit code.
int RunWindowed(Engine::World& world, const AppOptions& options, ScriptRunner* script);

/// Registers the script commands that need a window (`screenshot FILE`); in a headless run, or a
/// build without the window backend, they fail with a message naming the reason.
void RegisterWindowCommands(ScriptRunner& runner, Engine::World& world, const AppOptions& options);

}  // namespace Quorvel
