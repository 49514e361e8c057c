#pragma once
// A small match scene built in code: the match controller with its containers and templates,
// real block and pig templates, and helpers to step frames and to run code inside a frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Data/LevelData.h"
#include "Game/BlockController.h"
#include "Game/PigController.h"
#include "engine/AudioBackend.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "game/FrameAction.h"

namespace QuorvelTest {


/// Builds a level record from a grid (row 0 first) and a deck (column 0 first, front pig first).
inline Quorvel::LevelData MakeLevel(const std::string& name, const std::vector<std::vector<int>>& grid,
                                    const std::vector<std::vector<Quorvel::PigInfo>>& deck = {}) {
    Quorvel::LevelData level;
    level.levelName = name;
    for (const auto& row : grid) level.layoutRows.push_back(Quorvel::LevelRow{row});
    for (const auto& column : deck) level.deck.push_back(Quorvel::DeckColumn{column});
    return level;
}

class MatchTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    MatchTest() {
        Engine::Prefs::Install(Engine::PrefsStore());
        auto backend = std::make_unique<Engine::SilentAudioBackend>();
        audio = backend.get();
        Engine::AudioBackend::Install(std::move(backend));

        blockTemplate->AddComponent<Engine::MeshRenderer>();
        blockTemplate->AddComponent<Quorvel::BlockController>();
        pigTemplate->AddComponent<Engine::MeshRenderer>();
        pigTemplate->AddComponent<Quorvel::PigController>();

        blockContainer = world.CreateNode("Blocks");
        deckContainer = world.CreateNode("Deck");
        holdingContainer = world.CreateNode("Holding");
        trayStack = world.CreateNode("TrayStack");
        trayStack->SetPosition({4.0f, 1.0f, -2.0f});
        trayEquip = world.CreateNode("TrayEquip");
        trayEquip->SetPosition({-6.0f, 0.0f, 3.0f});

        Engine::Node* node = world.CreateNode("GameManager");
        gm = node->AddComponent<Quorvel::GameManager>();
        // Start would rebuild the catalogue from the packaged files; these tests fill it themselves.
        gm->SetEnabled(false);
        gm->blockContainer = blockContainer;
        gm->deckContainer = deckContainer;
        gm->holdingContainer = holdingContainer;
        gm->trayStackPosition = trayStack;
        gm->trayEquipPos = trayEquip;
        gm->blockTemplate = blockTemplate.get();
        gm->pigTemplate = pigTemplate.get();
        gm->trayTemplate = trayTemplate.get();
    }

    /// Runs action inside the next frame's Update pass, then finishes that frame.
    void RunInFrame(std::function<void()> action) {
        auto* runner = world.CreateNode("FrameAction")->AddComponent<FrameAction>();
        runner->action = std::move(action);
        world.Step(DT);
        world.Destroy(runner->GetNode());
    }

    /// Steps whole frames of DT until at least seconds of real time have passed.
    void StepSeconds(float seconds) {
        const int frames = static_cast<int>(seconds / DT + 0.5f);
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }

    /// Adds `count` holding cube nodes under a "HoldingContainers_Visual" root at the given x.
    std::vector<Engine::Node*> AddHoldingCubes(const std::vector<float>& xs) {
        Engine::Node* parent = world.CreateNode("HoldingContainers_Visual");
        std::vector<Engine::Node*> cubes;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            Engine::Node* cube = world.CreateNode("HoldingCube_" + std::to_string(i), parent);
            cube->SetPosition({xs[i], 3.0f, 7.0f});
            cubes.push_back(cube);
        }
        return cubes;
    }

    int CountLive(const std::vector<Engine::Handle<Engine::Node>>& nodes) const {
        int live = 0;
        for (const auto& node : nodes) live += node ? 1 : 0;
        return live;
    }

    Engine::World world;
    Engine::LogCapture log;
    Engine::SilentAudioBackend* audio = nullptr;
    std::unique_ptr<Engine::Node> blockTemplate = Engine::World::CreateTemplate("Block");
    std::unique_ptr<Engine::Node> pigTemplate = Engine::World::CreateTemplate("Pig");
    std::unique_ptr<Engine::Node> trayTemplate = Engine::World::CreateTemplate("Tray");
    Engine::Node* blockContainer = nullptr;
    Engine::Node* deckContainer = nullptr;
    Engine::Node* holdingContainer = nullptr;
    Engine::Node* trayStack = nullptr;
    Engine::Node* trayEquip = nullptr;
    Quorvel::GameManager* gm = nullptr;
};

}  // namespace QuorvelTest
