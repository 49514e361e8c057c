#pragma once
// The windowed run (SDL2 + OpenGL + Dear ImGui). Without the backend the app says so and exits 1.

namespace Engine {
class World;
}

namespace Quorvel {

struct AppOptions;
class ScriptRunner;

/// Runs the world in a window until it is closed or the script (if any) has ended; returns the exit code.
int RunWindowed(Engine::World& world, const AppOptions& options, ScriptRunner* script);

}  // namespace Quorvel
