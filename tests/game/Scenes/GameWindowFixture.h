#pragma once
// The game scene and its UI built in a world of one window size, for the tests that check the
// game at several window shapes: the packaged assets, fresh preferences, no sound, no console.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/MainMenu.h"
#include "engine/AudioBackend.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace QuorvelTest {

struct WindowSize {
    int width, height;
};

class GameWindowTest : public ::testing::TestWithParam<WindowSize> {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    GameWindowTest() {
        consoleWasOn = Engine::Log::IsConsoleEnabled();
        Engine::Log::SetConsoleEnabled(false);
        previousDataFolder = Engine::Resources::GetDataFolder();
        Engine::Resources::SetDataFolder(QUORVEL_ASSETS_DIR);
        Engine::Prefs::Install(Engine::PrefsStore());
        Engine::AudioBackend::Install(std::make_unique<Engine::SilentAudioBackend>());
        world.SetScreenSize(GetParam().width, GetParam().height);
        gm = Quorvel::BuildGameScene(world);
        menu = Quorvel::BuildGameUi(world, gm);
        world.Step(DT);
    }
    ~GameWindowTest() override {
        Engine::Resources::SetDataFolder(previousDataFolder);
        Engine::Log::SetConsoleEnabled(consoleWasOn);
    }

    /// Stands a fresh pig on every shown holding slot, as a pig that landed there does; the pigs'
    /// colors cycle through the first `colors` codes.
    void FillHoldingSlots(int colors = 1) {
        for (std::size_t i = 0; i < gm->holdingCubes.size(); ++i) {
            Engine::Node* cube = gm->holdingCubes[i].Get();
            if (!cube || !cube->IsActiveInHierarchy()) continue;
            Engine::Node* node = world.Instantiate(*gm->pigTemplate, cube);
            auto* pig = node->GetComponent<Quorvel::PigController>();
            pig->colorCode = 1 + static_cast<int>(i % static_cast<std::size_t>(colors));
            pig->ammo = 7;
            pig->Init();
            pig->state = Quorvel::PigState::Holding;
            pig->holdingIndex = static_cast<int>(i);
            node->SetLocalPosition(Engine::Vector3::Zero());
            gm->holdingPigs[i] = pig;
        }
        world.Step(DT);
    }

    Engine::World world;
    Quorvel::GameManager* gm = nullptr;
    Quorvel::MainMenu* menu = nullptr;

private:
    std::string previousDataFolder;
    bool consoleWasOn = true;
};

}  // namespace QuorvelTest
