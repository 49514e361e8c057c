#pragma once
// What a test of the game's scenes runs in: a data folder (the packaged assets unless told),
// fresh preferences, a silent sound backend and a quiet console; what it changed is put back
// when it goes. Declare it before the world it serves.

#include <memory>
#include <string>

#include "engine/AudioBackend.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"

namespace QuorvelTest {

class GameTestEnvironment {
public:
    explicit GameTestEnvironment(const std::string& dataFolder = QUORVEL_ASSETS_DIR)
        : consoleWasOn(Engine::Log::IsConsoleEnabled()), previousDataFolder(Engine::Resources::GetDataFolder()) {
        Engine::Log::SetConsoleEnabled(false);
        Engine::Resources::SetDataFolder(dataFolder);
        Engine::Prefs::Install(Engine::PrefsStore());
        auto backend = std::make_unique<Engine::SilentAudioBackend>();
        audio = backend.get();
        Engine::AudioBackend::Install(std::move(backend));
    }
    ~GameTestEnvironment() {
        Engine::Resources::SetDataFolder(previousDataFolder);
        Engine::Log::SetConsoleEnabled(consoleWasOn);
    }
    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;

    /// The sound backend the scenes play into (what they played can be read from it).
    Engine::SilentAudioBackend* audio = nullptr;

private:
    bool consoleWasOn;
    std::string previousDataFolder;
};

}  // namespace QuorvelTest
