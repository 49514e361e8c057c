// Feeds arbitrary text to the level painter's JSON reader. It must never crash, hang or exhaust
// memory. A text it refuses leaves the board and the deck exactly as they were, with one error
// line; a text it takes leaves a board of the painter's size whose cells show their codes, one
// panel per deck column, and writes a text that reads back to the same board and deck.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Game/LevelEditorManager.h"
#include "UI/LevelEditorCell.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace {

using Quorvel::LevelEditorManager;

// A board and a deck to start every input from: the reader must replace or keep them whole.
constexpr const char* BASELINE =
    "{\"x\":1,\"y\":2,\"color\":\"green\"}\n"
    "{ \"slot\": 1, \"color\": \"pink\", \"ammo\": 7 }\n";

struct Painter {
    Engine::World world;
    std::unique_ptr<Engine::Node> cellTemplate = Engine::World::CreateTemplate("Cell");
    std::unique_ptr<Engine::Node> columnTemplate = Engine::World::CreateTemplate("Column");
    std::unique_ptr<Engine::Node> pigSlotTemplate = Engine::World::CreateTemplate("PigSlot");
    Engine::Node* deck = nullptr;
    LevelEditorManager* hub = nullptr;

    Painter() {
        cellTemplate->AddComponent<Quorvel::LevelEditorCell>();
        cellTemplate->AddComponent<Engine::Button>();
        cellTemplate->AddComponent<Engine::Image>();
        columnTemplate->AddComponent<Engine::Button>();
        pigSlotTemplate->AddComponent<Engine::Image>();
        Engine::World::CreateTemplateChild(*pigSlotTemplate, "Ammo")->AddComponent<Engine::Text>();
        Engine::Node* node = world.CreateNode("LevelEditorManager");
        node->SetActive(false);
        hub = node->AddComponent<LevelEditorManager>();
        // Not square, so that a mix-up of x and y shows.
        hub->gridWidth = 5;
        hub->gridHeight = 4;
        hub->gridContainer = world.CreateNode("Board");
        deck = world.CreateNode("Deck");
        hub->deckContainer = deck;
        hub->cellTemplate = cellTemplate.get();
        hub->columnTemplate = columnTemplate.get();
        hub->pigSlotTemplate = pigSlotTemplate.get();
        node->SetActive(true);
    }

    bool ShowsItsBoard() const {
        if (hub->gridData.size() != 5 || hub->gridCells.size() != 20) return false;
        for (const auto& column : hub->gridData)
            if (column.size() != 4) return false;
        for (const auto& handle : hub->gridCells) {
            const Quorvel::LevelEditorCell* cell = handle.Get();
            if (!cell ||
                !(cell->icon->color ==
                  hub->GetColorFromCode(
                      hub->gridData[static_cast<std::size_t>(cell->x)][static_cast<std::size_t>(cell->y)])))
                return false;
        }
        return deck->GetChildCount() == hub->deckData.size();
    }
};

Painter& ThePainter() {
    static Painter painter;
    return painter;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused input logs a line; printing them would dominate the run time.
    Engine::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Painter& p = ThePainter();
    if (!p.hub->ParseJSON(BASELINE)) std::abort();
    p.world.FlushDestroyed();
    const auto board = p.hub->gridData;
    const auto deck = p.hub->deckData;

    const std::string text(reinterpret_cast<const char*>(data), size);
    Engine::LogCapture log;
    const bool loaded = p.hub->ParseJSON(text);
    p.world.FlushDestroyed();
    if (!loaded) {
        if (p.hub->gridData != board || p.hub->deckData != deck || log.Entries().size() != 1 ||
            log.Entries()[0].level != Engine::LogLevel::Error || !p.ShowsItsBoard())
            std::abort();
        return 0;
    }
    if (log.AllTexts() != std::vector<std::string>{"Level Loaded from JSON!"} || !p.ShowsItsBoard())
        std::abort();

    // What was read writes a text that reads back the same: codes are 0 to 4, ammo is never
    // negative and the last column always holds a pig.
    const auto readBoard = p.hub->gridData;
    const auto readDeck = p.hub->deckData;
    if (!p.hub->ParseJSON(p.hub->GenerateJSON())) std::abort();
    p.world.FlushDestroyed();
    if (p.hub->gridData != readBoard || p.hub->deckData != readDeck) std::abort();
    return 0;
}
