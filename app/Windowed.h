#pragma once
// The windowed run (SDL2 + OpenGL + Dear ImGui). Without the backend the app says so and exits 1.

#include <functional>

namespace Engine {
class World;
}

namespace Quorvel {

struct AppOptions;
class ScriptRunner;

/// Builds the world's first scene with `buildScene` (beside the opening window where the platform
/// has threads: neither needs the other before the first frame; false from it ends the run with
/// exit code 1), then runs the world in a window until it is closed, the script (if any) has ended
/// or `--frames` frames ran; `--screenshot` without either stops after the first frame. Returns the
/// exit code.
int RunWindowed(Engine::World& world, const AppOptions& options, ScriptRunner* script,
                const std::function<bool()>& buildScene);

/// Registers the script commands that need a window (`screenshot FILE`); in a headless run, or a
/// build without the window backend, they fail with a message naming the reason.
void RegisterWindowCommands(ScriptRunner& runner, Engine::World& world, const AppOptions& options);

}  // namespace Quorvel
