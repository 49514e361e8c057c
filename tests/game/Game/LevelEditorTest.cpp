/*
 * Checks that a new LevelEditor exports its record as a single Info line of compact JSON, which
 * also pins the key order and the default values of a level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/LevelEditor.h"
#include "engine/Log.h"
#include "engine/World.h"

TEST(LevelEditor, ExportToJsonLogsAFreshRecordAsCompactJson) {
    Engine::World world;
    auto* editor = world.CreateNode("LevelEditor")->AddComponent<Quorvel::LevelEditor>();
    editor->AddPigToDeck(0, 2);  // adds nothing, logs nothing
    Engine::LogCapture log;
    editor->ExportToJSON();
    // The whole log is compared, so an extra line would fail too. Floats keep a decimal point even
    // when whole, as in 1.0, while counts such as maxTraces have none.
    EXPECT_EQ(
        log.AllTexts(),
        std::vector<std::string>{
            "{\"levelName\":\"New Level\",\"palette\":[],\"layoutRows\":[],\"deck\":[],\"maxTraces\":5,"
            "\"gridSize\":0.6,\"blockScale\":1.0,\"slotSpacing\":1.4,\"beltCornerRadius\":1.5,"
            "\"trayStackSpacing\":0.15,\"deckColSpacing\":1.4,\"deckRowSpacing\":1.1,\"holdingCount\":5,"
            "\"holdingSpacing\":1.4,\"canColorize\":false,\"maxColors\":5,\"overlayOffset\":{\"x\":0.0,"
            "\"y\":0.0},\"overlayScale\":{\"x\":1.0,\"y\":1.0},\"jsonInput\":\"\"}"});
    EXPECT_EQ(log.Entries()[0].level, Engine::LogLevel::Info);
}
