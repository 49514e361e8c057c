#pragma once
// A minimal match scene for pig tests: a match controller with templates, a square belt, a deck
// container and a row of holding cubes. Frames are stepped at a fixed 1/60 s.

#include <functional>
#include <memory>
#include <vector>

#include "Core/GameManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/PigController.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel::Testing {

class PigScene {
public:
    static constexpr float DT = 1.0f / 60.0f;
    /// The belt is the square (0,0,0)-(10,0,10) with corner radius 1; progress 0 is (1, 0, 0) and a
    /// pig riding the first straight piece travels along +x and fires along +z.
    static constexpr float CORNER_RADIUS = 1.0f;

    Engine::World world;
    Engine::LogCapture log;
    GameManager* gm = nullptr;
    Engine::Node* deck = nullptr;
    Engine::Node* holding = nullptr;
    std::vector<Engine::Node*> cubes;
    std::unique_ptr<Engine::Node> pigTemplate;
    std::unique_ptr<Engine::Node> blockTemplate;
    std::unique_ptr<Engine::Node> bulletTemplate;
    std::unique_ptr<Engine::Node> trayTemplate;

    /// `slots` empty holding entries, the first `cubeCount` of them with a holding cube.
    explicit PigScene(int slots = 5, int cubeCount = 5) : consoleWasEnabled(Engine::Log::IsConsoleEnabled()) {
        Engine::Log::SetConsoleEnabled(false);
        BuildTemplates();

        Engine::Node* gmNode = world.CreateNode("GameManager");
        gm = gmNode->AddComponent<GameManager>();
        // No catalogue start-up: the tests build the match state themselves.
        gm->SetEnabled(false);
        gm->beltCornerRadius = CORNER_RADIUS;
        for (Engine::Vector3 p : {Engine::Vector3{0, 0, 0}, Engine::Vector3{10, 0, 0},
                                  Engine::Vector3{10, 0, 10}, Engine::Vector3{0, 0, 10}}) {
            Engine::Node* corner = world.CreateNode("Corner");
            corner->SetPosition(p);
            gm->beltCorners.push_back(corner);
        }
        Engine::Node* equip = world.CreateNode("TrayEquipPos");
        equip->SetPosition({1, 0, 0});
        gm->trayEquipPos = equip;
        Engine::Node* stack = world.CreateNode("TrayStack");
        stack->SetPosition({-4, 0, -4});
        gm->trayStackPosition = stack;

        deck = world.CreateNode("DeckContainer");
        deck->SetPosition({5, 0, -12});
        gm->deckContainer = deck;

        holding = world.CreateNode("HoldingContainer");
        holding->SetPosition({5, 0, -5});
        gm->holdingContainer = holding;
        for (int i = 0; i < cubeCount; ++i) {
            Engine::Node* cube = world.CreateNode("HoldingCube_" + std::to_string(i), holding);
            cube->SetLocalPosition(
                {(static_cast<float>(i) - (cubeCount - 1) * 0.5f) * gm->holdingSpacing, -0.05f, 0});
            cubes.push_back(cube);
            gm->holdingCubes.push_back(cube);
        }
        gm->holdingPigs.assign(static_cast<std::size_t>(slots), nullptr);

        gm->pigTemplate = pigTemplate.get();
        gm->blockTemplate = blockTemplate.get();
        gm->bulletTemplate = bulletTemplate.get();
        gm->trayTemplate = trayTemplate.get();
        gm->availableTraces = gm->maxTraces;
    }

    ~PigScene() { Engine::Log::SetConsoleEnabled(consoleWasEnabled); }

    /// A deck pig made as level setup makes one (column lists grow as needed).
    PigController* AddDeckPig(int col, int row, int color, int ammo,
                              std::optional<Engine::Color> palette = std::nullopt) {
        PigController* pig = world.Instantiate(*pigTemplate->GetComponent<PigController>(), deck);
        pig->colorCode = color;
        pig->ammo = ammo;
        pig->colIndex = col;
        pig->rowIndex = row;
        pig->Init(palette);
        while (static_cast<int>(gm->deckColumns.size()) <= col) gm->deckColumns.emplace_back();
        gm->deckColumns[col].push_back(pig);
        pig->GetNode()->SetLocalPosition(
            {gm->deckColSpacing * (col - (static_cast<float>(gm->deckColumns.size()) - 1) * 0.5f), 0,
             gm->deckRowSpacing * row});
        pig->GetNode()->SetLocalEulerAngles({0, 180, 0});
        return pig;
    }

    /// A pig outside the deck; with `active` false its callbacks never run, so tests set its state.
    PigController* AddPig(int color, int ammo, Engine::Vector3 position, bool active = true) {
        PigController* pig = world.Instantiate(*pigTemplate->GetComponent<PigController>());
        pig->colorCode = color;
        pig->ammo = ammo;
        pig->Init();
        pig->GetNode()->SetPosition(position);
        pig->SetEnabled(active);
        return pig;
    }

    /// Takes a deck pig out as the tap handler does and launches it.
    void Launch(PigController* pig) {
        auto& column = gm->deckColumns[pig->colIndex];
        std::erase(column, Engine::Handle<PigController>(pig));
        gm->holdingPigs.push_back(pig);
        pig->JumpToBelt();
    }

    /// A pig resting in slot `slot` (child of its cube, or of the container past the cubes).
    PigController* AddHoldingPig(int slot, bool active = true) {
        PigController* pig = AddPig(1, 1, {0, 0, 0}, active);
        Engine::Node* parent = slot < static_cast<int>(cubes.size()) ? cubes[slot] : holding;
        pig->GetNode()->SetParent(parent, false);
        pig->GetNode()->SetLocalPosition({0, 0, 0});
        pig->state = PigState::Holding;
        pig->holdingIndex = slot;
        gm->holdingPigs[slot] = pig;
        return pig;
    }

    /// A pig riding the belt at `progress`, as if it had just jumped on.
    PigController* AddBeltPig(int color, int ammo, float progress) {
        PigController* pig = AddPig(color, ammo, gm->GetSmoothPathPoint(progress));
        pig->state = PigState::OnBelt;
        pig->pathProgress = progress;
        return pig;
    }

    BlockController* AddBlock(int code, Engine::Vector3 position) {
        Engine::Node* node = world.Instantiate(*blockTemplate, position, Engine::Quaternion::Identity());
        auto* block = node->GetComponent<BlockController>();
        block->colorCode = code;
        block->Init(std::nullopt);
        gm->activeBlocks.push_back(block);
        return block;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }
    /// Steps until `done` holds (checked after each frame); false if maxFrames pass first.
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            world.Step(DT);
            if (done()) return true;
        }
        return false;
    }
    int CountLog(std::string_view fragment) const { return log.Count(fragment); }

private:
    bool consoleWasEnabled;

    void BuildTemplates() {
        pigTemplate = Engine::World::CreateTemplate("Pig");
        auto* pig = pigTemplate->AddComponent<PigController>();
        Engine::Node* body = Engine::World::CreateTemplateChild(*pigTemplate, "Body");
        body->AddComponent<Engine::MeshRenderer>();
        body->AddComponent<Engine::SphereCollider>()->SetRadius(0.35f);
        Engine::Node* trace = Engine::World::CreateTemplateChild(*pigTemplate, "Trace");
        trace->SetActive(false);
        Engine::Node* label = Engine::World::CreateTemplateChild(*pigTemplate, "AmmoText");
        pig->traceObj = trace;
        pig->ammoText = label->AddComponent<Engine::TextLabel>();

        blockTemplate = Engine::World::CreateTemplate("Block");
        blockTemplate->AddComponent<BlockController>();
        blockTemplate->AddComponent<Engine::MeshRenderer>();
        blockTemplate->AddComponent<Engine::BoxCollider>();

        bulletTemplate = Engine::World::CreateTemplate("Bullet");
        bulletTemplate->AddComponent<BulletController>();
        bulletTemplate->AddComponent<Engine::MeshRenderer>();

        trayTemplate = Engine::World::CreateTemplate("Tray");
    }
};

}  // namespace Quorvel::Testing
