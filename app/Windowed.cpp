#include "Windowed.h"

#include "CommandLine.h"
#include "ScriptRunner.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Quorvel {

#ifndef QUORVEL_HAS_BACKEND
int RunWindowed(Engine::World&, const AppOptions&, ScriptRunner*) {
    Engine::Log::Error("This build has no window backend; run with --headless");
    return 1;
}
#endif

}  // namespace Quorvel
