#include "GameAutomation.h"

#include "ScriptRunner.h"
#include "engine/Resources.h"
#include "engine/World.h"

// Interim wiring until the game scenes land: empty scenes and the scene name in the state.
namespace Quorvel {

void RegisterScenes(Engine::World& world) {
    world.RegisterScene("Game", [](Engine::World&) {});
    world.RegisterScene("Editor", [](Engine::World&) {});
}

void RegisterGameCommands(ScriptRunner&, Engine::World&) {}

nlohmann::ordered_json CaptureState(Engine::World& world) {
    nlohmann::ordered_json state;
    state["scene"] = world.GetSceneName();
    return state;
}

bool WriteState(Engine::World& world, const std::string& path) {
    return Engine::WriteFileAtomic(path, CaptureState(world).dump(2) + "\n");
}

}  // namespace Quorvel
