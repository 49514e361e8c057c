#pragma once
// The game scene and its UI built in a world of one window size, for the tests that check the
// game at several window shapes, in the tests' game environment.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/MainMenu.h"
#include "../GameTestEnvironment.h"
#include "engine/World.h"

namespace QuorvelTest {

struct WindowSize {
    int width, height;
};

class GameWindowTest : public ::testing::TestWithParam<WindowSize> {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    GameWindowTest() {
        world.SetScreenSize(GetParam().width, GetParam().height);
        gm = Quorvel::BuildGameScene(world);
        menu = Quorvel::BuildGameUi(world, gm);
        world.Step(DT);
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

    GameTestEnvironment environment;
    Engine::World world;
    Quorvel::GameManager* gm = nullptr;
    Quorvel::MainMenu* menu = nullptr;
};

}  // namespace QuorvelTest
