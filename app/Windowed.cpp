/*
 * Fallbacks for a build without QUORVEL_HAS_BACKEND: a windowed run ends at once with an error,
 * and the screenshot command exists but fails when run.
 */
#include "Windowed.h"

#include "CommandLine.h"
#include "ScriptRunner.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Quorvel {

// With the backend, app/WindowedApp.cpp defines both.
#ifndef QUORVEL_HAS_BACKEND
int RunWindowed(Engine::World&, const AppOptions&, ScriptRunner*, const std::function<bool()>&) {
    // Neither the scene builder nor the script is run before this exit.
    Engine::Log::Error("This build has no window backend; run with --headless");
    return 1;
}

void RegisterWindowCommands(ScriptRunner& runner, Engine::World&, const AppOptions&) {
    // Apart from the handler, these arguments match the registrations in app/WindowedApp.cpp;
    // change them together.
    runner.Register(
        "screenshot", 1, 1,
        [](const ScriptLine&, std::string& error) {
            error = "screenshot needs a window, and this build has none";
            return false;
        },
        false);
}
#endif

}  // namespace Quorvel
