#pragma once
// The level editor hub in small scenes. PainterScene: the hub with its board and deck panels, the
// ammo and JSON fields, and the three templates (a cell with button and image; a column panel whose
// root is its add button, with a "RemoveColumnButton" child; a pig slot with an image and an ammo
// text below it). TempUserFolder points the user's folder at a fresh temporary folder while it
// lives. Frames are stepped at a fixed 1/60 s.

#include <memory>
#include <string>
#include <vector>

#include "Game/LevelEditorManager.h"
#include "UI/LevelEditorCell.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TempFolder.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel::Testing {

/// The user's folder is a new temporary folder until this goes; then the previous one again.
class TempUserFolder {
public:
    TempUserFolder() : previous(Engine::Resources::GetUserFolder()) {
        Engine::Resources::SetUserFolder(folder.Root().string());
    }
    ~TempUserFolder() { Engine::Resources::SetUserFolder(previous); }
    TempUserFolder(const TempUserFolder&) = delete;
    TempUserFolder& operator=(const TempUserFolder&) = delete;

    const std::filesystem::path& Root() const { return folder.Root(); }
    /// Where the hub saves levels.
    std::filesystem::path Levels() const { return folder.Root() / "Quorvel" / "Resources" / "Levels"; }

private:
    EngineTest::TempFolder folder;
    std::string previous;
};

class PainterScene {
public:
    static constexpr float DT = 1.0f / 60.0f;

    Engine::World world;
    Engine::LogCapture log;
    std::unique_ptr<Engine::Node> cellTemplate = Engine::World::CreateTemplate("Cell");
    std::unique_ptr<Engine::Node> columnTemplate = Engine::World::CreateTemplate("Column");
    std::unique_ptr<Engine::Node> pigSlotTemplate = Engine::World::CreateTemplate("PigSlot");
    Engine::Node* hubNode = nullptr;
    Engine::Node* grid = nullptr;
    Engine::Node* deck = nullptr;
    Engine::InputField* ammo = nullptr;
    Engine::InputField* json = nullptr;
    LevelEditorManager* hub = nullptr;

    /// setUp runs on the hub before it wakes (its node is activated after it).
    template <class SetUp>
    explicit PainterScene(SetUp setUp) : consoleWasEnabled(Engine::Log::IsConsoleEnabled()) {
        Engine::Log::SetConsoleEnabled(false);
        cellTemplate->AddComponent<LevelEditorCell>();
        cellTemplate->AddComponent<Engine::Button>();
        cellTemplate->AddComponent<Engine::Image>();
        columnTemplate->AddComponent<Engine::Image>();
        columnTemplate->AddComponent<Engine::Button>();
        Engine::World::CreateTemplateChild(*columnTemplate, LevelEditorManager::REMOVE_COLUMN_BUTTON_NAME)
            ->AddComponent<Engine::Button>();
        pigSlotTemplate->AddComponent<Engine::Image>();
        Engine::World::CreateTemplateChild(*pigSlotTemplate, "AmmoText")->AddComponent<Engine::Text>();

        Engine::Node* screen = world.CreateNode("PainterScreen");
        grid = world.CreateNode("Board", screen);
        deck = world.CreateNode("DeckPanels", screen);
        ammo = world.CreateNode("AmmoInput", screen)->AddComponent<Engine::InputField>();
        json = world.CreateNode("JsonInput", screen)->AddComponent<Engine::InputField>();
        json->multiLine = true;

        hubNode = world.CreateNode("LevelEditorManager");
        hubNode->SetActive(false);
        hub = hubNode->AddComponent<LevelEditorManager>();
        hub->gridContainer = grid;
        hub->deckContainer = deck;
        hub->ammoInput = ammo;
        hub->jsonInputField = json;
        hub->cellTemplate = cellTemplate.get();
        hub->columnTemplate = columnTemplate.get();
        hub->pigSlotTemplate = pigSlotTemplate.get();
        setUp(*hub);
        hubNode->SetActive(true);
    }
    PainterScene() : PainterScene([](LevelEditorManager&) {}) {}
    ~PainterScene() { Engine::Log::SetConsoleEnabled(consoleWasEnabled); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(DT);
    }

    /// The cell at board column x, row y.
    LevelEditorCell* Cell(int x, int y) const {
        return hub->gridCells.at(static_cast<std::size_t>(y * hub->gridWidth + x)).Get();
    }
    Engine::Color CellColor(int x, int y) const { return Cell(x, y)->icon->color; }
    /// A click on the cell's button, as the UI raises it.
    void ClickCell(int x, int y) const { Cell(x, y)->btn->Click(); }

    /// The deck panels whose destruction is not pending, in order.
    std::vector<Engine::Node*> Panels() const { return Live(*deck); }
    void ClickPanel(std::size_t i) const { Panels().at(i)->GetComponent<Engine::Button>()->Click(); }
    void ClickRemove(std::size_t i) const {
        Panels()
            .at(i)
            ->Find(LevelEditorManager::REMOVE_COLUMN_BUTTON_NAME)
            ->GetComponent<Engine::Button>()
            ->Click();
    }
    /// The pig slots of panel i: their colors and ammo texts.
    std::vector<Engine::Node*> Slots(std::size_t i) const {
        std::vector<Engine::Node*> out;
        for (Engine::Node* child : Live(*Panels().at(i)))
            if (child->GetComponent<Engine::Image>()) out.push_back(child);
        return out;
    }

    static std::vector<Engine::Node*> Live(const Engine::Node& parent) {
        std::vector<Engine::Node*> out;
        for (Engine::Node* child : parent.GetChildren())
            if (!child->IsDestroyPending()) out.push_back(child);
        return out;
    }

    /// A board of gridWidth x gridHeight zeros.
    std::vector<std::vector<std::int32_t>> EmptyBoard() const {
        return std::vector<std::vector<std::int32_t>>(
            static_cast<std::size_t>(hub->gridWidth),
            std::vector<std::int32_t>(static_cast<std::size_t>(hub->gridHeight), 0));
    }

private:
    bool consoleWasEnabled;
};

}  // namespace Quorvel::Testing
