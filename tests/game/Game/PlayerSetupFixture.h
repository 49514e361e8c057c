/*
 * Builds a whole world in its constructor, wires the manager's fields to the nodes it made, and
 * gives tests small helpers to add blocks and pigs, click and advance time. The constructor does
 * not step the world, so a test can still change the manager's fields or add content before the
 * first frame. Blocks and pigs hang under the two container nodes the manager reads. The console
 * switch of the log is shared between scenes, so a scene turns it off and puts it back when it
 * goes.
 */
#pragma once
// A small editor stage for the player setup: a world-space canvas carrying the manager, the stage
// panel and buttons, the message popup, a block container and a deck container, a main camera at
// (0, 0, -20) looking along +z, and the pig editor popup template. Frames are stepped at 1/60 s.

#include <memory>
#include <string>
#include <vector>

#include "Game/BlockController.h"
#include "Game/PigController.h"
#include "Game/PlayerSetupManager.h"
#include "UI/PigEditorPopup.h"
#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/PointerHandlers.h"
#include "engine/SphereCollider.h"
#include "engine/Text.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel::Testing {

// Owns the world and the two templates; the raw pointers are views of things living in the world
// and go stale if a test destroys their target. Members are destroyed in reverse order of
// declaration, so the templates go before the world.
class PlayerSetupScene {
public:
    // Tests turn seconds into frame counts with this: 54 frames are 0.9 s.
    static constexpr float DT = 1.0f / 60.0f;
    // The components are exactly 0 or 1, so equality checks on these colors are not troubled by
    // rounding.
    static constexpr Engine::Color RED{1, 0, 0, 1};
    static constexpr Engine::Color BLUE{0, 0, 1, 1};
    static constexpr Engine::Color GREEN{0, 1, 0, 1};
    static constexpr Engine::Color YELLOW{1, 1, 0, 1};

    Engine::World world;
    Engine::LogCapture log;
    Engine::Node* canvasNode = nullptr;
    PlayerSetupManager* manager = nullptr;
    Engine::Node* messagePopup = nullptr;
    Engine::Text* messageText = nullptr;
    Engine::Node* panel = nullptr;
    Engine::Node* buttonContainer = nullptr;
    Engine::Button* setupButton = nullptr;
    Engine::Button* randomizeButton = nullptr;
    Engine::Button* backButton = nullptr;
    Engine::Node* blocks = nullptr;
    Engine::Node* deck = nullptr;
    Engine::Camera* camera = nullptr;
    // The manager gets a bare pointer to this, so both templates must stay alive for as long as
    // popups can be made from them.
    std::unique_ptr<Engine::Node> popupTemplate;
    std::unique_ptr<Engine::Node> colorButtonTemplate;

    /// The canvas stands at (2, 1, 0) with scale 0.5, so a pig at (4, 0, 0) is at (4, -2, 0) on it.
    PlayerSetupScene() : consoleWasEnabled(Engine::Log::IsConsoleEnabled()) {
        // Silences the console alone; the captured log still receives the lines that the click
        // tests compare.
        Engine::Log::SetConsoleEnabled(false);

        Engine::Node* cameraNode = world.CreateNode("MainCamera");
        cameraNode->SetPosition({0, 0, -20});
        camera = cameraNode->AddComponent<Engine::Camera>();
        camera->isMain = true;

        canvasNode = world.CreateNode("EditorCanvas");
        canvasNode->SetPosition({2, 1, 0});
        canvasNode->SetLocalScale({0.5f, 0.5f, 0.5f});
        canvasNode->AddComponent<Engine::Canvas>()->renderMode = Engine::Canvas::RenderMode::WorldSpace;
        // Shares the node with the Canvas because the manager refuses to open a popup when it is
        // not attached to one.
        manager = canvasNode->AddComponent<PlayerSetupManager>();

        // Nothing here hides the popup or the panel; the manager does that when it starts, on the
        // first step.
        messagePopup = world.CreateNode("FirstSetupBlocksPopup", canvasNode);
        messageText = world.CreateNode("PopupText", messagePopup)->AddComponent<Engine::Text>();
        panel = world.CreateNode("SlidersPlayersPanel", canvasNode);
        randomizeButton = world.CreateNode("RandomizeButton", panel)->AddComponent<Engine::Button>();
        backButton = world.CreateNode("BackButton", panel)->AddComponent<Engine::Button>();
        buttonContainer = world.CreateNode("SetupButtonContainer", canvasNode);
        setupButton = world.CreateNode("SetupPlayersButton", buttonContainer)->AddComponent<Engine::Button>();

        blocks = world.CreateNode("BlockContainer");
        deck = world.CreateNode("DeckContainer");

        // Has to run before the wiring below, as popupTemplate.get() is null until the template
        // exists.
        BuildPopupTemplate();

        manager->firstSetupBlocksPopup = messagePopup;
        manager->popupText = messageText;
        manager->slidersPlayersPanel = panel;
        manager->setupPlayersButton = setupButton;
        manager->randomizeButton = randomizeButton;
        manager->backButton = backButton;
        manager->setupButtonContainer = buttonContainer;
        manager->pigEditorPopupTemplate = popupTemplate.get();
        manager->blockContainer = blocks;
        manager->deckContainer = deck;
    }
    ~PlayerSetupScene() { Engine::Log::SetConsoleEnabled(consoleWasEnabled); }

    /// A stage block (behaviour off, as the stage makes them) at a world position.
    Engine::Node* AddBlock(Engine::Color color, Engine::Vector3 position = {}) {
        // The child count is taken before the new node joins, so the first block is Block_0, a
        // name the click tests expect in the log.
        Engine::Node* node = world.CreateNode("Block_" + std::to_string(blocks->GetChildCount()), blocks);
        node->SetPosition(position);
        node->AddComponent<BlockController>()->SetEnabled(false);
        node->AddComponent<Engine::MeshRenderer>()->SetColor(color);
        node->AddComponent<Engine::BoxCollider>();
        return node;
    }
    /// `count` blocks of one color, out of the camera's way.
    void AddBlocks(Engine::Color color, int count) {
        for (int i = 0; i < count; ++i) AddBlock(color, {0, -50, 0});
    }
    /// A stage pig: the controller (off) on the root, the color renderer and collider on "Body",
    /// the ammo label on "AmmoText".
    PigController* AddPig(Engine::Vector3 position = {0, -50, 0},
                          Engine::Color color = Engine::Color::White()) {
        Engine::Node* node = world.CreateNode("Pig_" + std::to_string(deck->GetChildCount()), deck);
        node->SetPosition(position);
        auto* pig = node->AddComponent<PigController>();
        pig->SetEnabled(false);
        Engine::Node* body = world.CreateNode("Body", node);
        body->AddComponent<Engine::MeshRenderer>()->SetColor(color);
        // The collider is on the child, so a click hits Body and the manager has to find the
        // controller on the parent. With radius 0.5, pigs at x = 4 and x = 6 span 3.5 to 4.5 and
        // 5.5 to 6.5 and do not overlap.
        body->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        pig->ammoText = world.CreateNode("AmmoText", node)->AddComponent<Engine::TextLabel>();
        return pig;
    }
    // The result is in child order, which ShuffledOrder relies on.
    std::vector<PigController*> AddPigs(int count) {
        std::vector<PigController*> pigs;
        for (int i = 0; i < count; ++i) pigs.push_back(AddPig());
        return pigs;
    }

    static Engine::Color ColorOf(const Engine::Node& node) {
        // The renderer is dereferenced unchecked, so the node or something below it must have one;
        // for a pig it is the one on Body.
        return node.GetComponentInChildren<Engine::MeshRenderer>(true)->GetColor();
    }
    static Engine::Color ColorOf(const PigController& pig) { return ColorOf(*pig.GetNode()); }

    /// A pointer press and release over a world point, one frame each.
    void ClickAt(Engine::Vector3 worldPoint) {
        // A click moves time on by two frames, which also counts towards running timers such as
        // the message popup's.
        const Engine::Vector3 screen = camera->WorldToScreenPoint(worldPoint);
        world.QueuePointerDown({screen.x, screen.y});
        Step();
        world.QueuePointerUp({screen.x, screen.y});
        Step();
    }
    /// The popups on the canvas whose destruction is not pending.
    std::vector<PigEditorPopup*> LivePopups() const {
        std::vector<PigEditorPopup*> out;
        // Direct children are enough because the manager parents popups to the canvas node itself.
        // A replaced popup may still be listed until its destruction is flushed, hence the pending
        // check.
        for (Engine::Node* child : canvasNode->GetChildren())
            if (auto* popup = child->GetComponent<PigEditorPopup>(); popup && !child->IsDestroyPending())
                out.push_back(popup);
        return out;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }

private:
    // Holds the setting found at construction, so a console that was already off stays off after
    // the scene.
    bool consoleWasEnabled;

    void BuildPopupTemplate() {
        // Made first because the popup component below takes a pointer to it.
        colorButtonTemplate = Engine::World::CreateTemplate("ColorButton");
        colorButtonTemplate->AddComponent<Engine::Image>();
        colorButtonTemplate->AddComponent<Engine::Button>();

        popupTemplate = Engine::World::CreateTemplate("PigEditorPopup");
        auto* popup = popupTemplate->AddComponent<PigEditorPopup>();
        popupTemplate->AddComponent<Engine::PointerHandlers>();
        popup->colorsContainer = Engine::World::CreateTemplateChild(*popupTemplate, "Colors");
        popup->ammoInput = Engine::World::CreateTemplateChild(*popupTemplate, "AmmoInput")
                               ->AddComponent<Engine::InputField>();
        popup->colorButtonTemplate = colorButtonTemplate.get();
    }
};

}  // namespace Quorvel::Testing
