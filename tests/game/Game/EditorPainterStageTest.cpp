// The flat painter and the 3D stage on the whole editor scene: TO STAGE lays what the board shows
// and keeps the stage's values for what the painter's text does not carry; LOAD tells what it did.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EditorAppFixture.h"
#include "Game/BlockColorizer.h"
#include "UI/LevelEditorCell.h"

namespace {

using namespace Quorvel;
using QuorvelTest::EditorApp;

// Carries levels between the flat painter board, its JSON text field and the 3D stage, and checks
// what arrives. Tests paint cells and add deck columns through LevelEditorManager::Instance, then
// press the painter's buttons by queued clicks. The stage is judged by the session's captured
// document, the board by the hub's gridData and deckData, and the outcome shown to the author by
// the popup message.
class EditorPainterStageTest : public QuorvelTest::EditorAppTest {};

void PaintCell(EditorApp& editor, int x, int y, int code) {
    LevelEditorManager& hub = *LevelEditorManager::Instance;
    hub.SelectColorTool(code);
    for (const auto& cell : hub.gridCells)
        if (cell && cell->x == x && cell->y == y) hub.OnCellClicked(*cell);
    editor.Frames(2);
}

// Every null in the document's cells is a place without a block, so the total minus the nulls is
// the number of blocks: 100 cells with 97 nulls would give 3.
int StageBlocks(EditorApp& editor) {
    const auto cells = nlohmann::json::parse(editor.session->CaptureDocument())["editor"]["cells"];
    return static_cast<int>(cells.size()) - static_cast<int>(std::count(cells.begin(), cells.end(), nullptr));
}

TEST_F(EditorPainterStageTest, ToStageLaysWhatTheBoardShowsNotTheFieldsOldText) {
    EditorApp editor;
    editor.Click("PainterTabButton");
    PaintCell(editor, 0, 0, 1);
    LevelEditorManager::Instance->AddDeckColumn();
    LevelEditorManager::Instance->AddPigToColumn(0);
    editor.Click("PainterToStageButton");
    ASSERT_EQ(StageBlocks(editor), 1) << editor.Message();
    editor.Click("PainterTabButton");
    editor.Click("CopyJsonButton");  // the field now holds the text of one block
    // Board and text now disagree: three painted cells against a text of one block. Laying the
    // field's text would give 1 instead of 3.
    PaintCell(editor, 5, 5, 2);
    PaintCell(editor, 6, 5, 3);
    editor.Click("PainterToStageButton");
    EXPECT_EQ(StageBlocks(editor), 3) << "the board of three blocks";
    EXPECT_EQ(editor.Message(), "The painted level is on the stage");
}

TEST_F(EditorPainterStageTest, WhatThePaintersTextDoesNotCarryKeepsTheStagesValues) {
    struct Case {
        const char* slider;
        float value;
    };
    const std::vector<Case> cases = {{"TraysSlider", 7.0f},        {"HoldingGapSlider", 0.65f},
                                     {"HoldingCountSlider", 3.0f}, {"ColorsSlider", 6.0f},
                                     {"ScaleXSlider", 2.5f},       {"ScaleYSlider", 3.5f},
                                     {"OffsetXSlider", 0.25f},     {"SizeSlider", 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        EditorApp editor;
        // A control is set on its own tab. rfind with position 0 matches only at the start of the
        // name, so OffsetXSlider, ScaleXSlider and ScaleYSlider go to the colorize tab with
        // ColorsSlider, and the rest to the spawn tab.
        editor.Click(std::string(c.slider).rfind("Offset", 0) == 0 ||
                             std::string(c.slider).rfind("Scale", 0) == 0 ||
                             std::string(c.slider) == "ColorsSlider"
                         ? "ColorizeTabButton"
                         : "SpawnTabButton");
        editor.Slider(c.slider, c.value);
        Engine::Slider* slider = editor.Control<Engine::Slider>(c.slider);
        // Read back from the slider, so the later comparison is with the value it really holds.
        const float set = slider->GetValue();
        ASSERT_NEAR(set, c.value, 1e-4f);
        const BlockColorizer& paint = *editor.world->FindObjectOfType<BlockColorizer>();
        // Copied by value before TO STAGE, because paint refers to the live component and would
        // show any change on both sides of the comparison.
        const Engine::Vector2 scale = paint.overlayScale, offset = paint.overlayOffset;
        editor.Click("PainterTabButton");
        // Four cells in row 1 with codes 1, 2, 3 and 4.
        for (int x = 0; x < 4; ++x) PaintCell(editor, x, 1, 1 + x % 4);
        LevelEditorManager::Instance->AddDeckColumn();
        LevelEditorManager::Instance->AddPigToColumn(0);
        editor.Click("PainterToStageButton");
        // Shows that the level was laid; without it, a button that did nothing would also leave
        // each slider unchanged.
        ASSERT_EQ(StageBlocks(editor), 4);
        EXPECT_NEAR(slider->GetValue(), set, 1e-4f);
        EXPECT_NEAR(paint.overlayScale.x, scale.x, 1e-4f);
        EXPECT_NEAR(paint.overlayScale.y, scale.y, 1e-4f);
        EXPECT_NEAR(paint.overlayOffset.x, offset.x, 1e-4f);
    }
}

TEST_F(EditorPainterStageTest, LoadSaysOnScreenWhetherTheTextHeldALevel) {
    struct Case {
        const char* text;
        bool loads;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"hello", false, "No level in the JSON text"},
        {"\"level\": zz{", false, "No level in the JSON text"},
        {"{\"x\":3,\"y\":0,\"color\":\"green\"}\n{ \"slot\": 0, \"color\": \"blue\", \"ammo\": 4 }\n", true,
         "Level loaded from the JSON text: 1 block, 1 pig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EditorApp editor;
        editor.Click("PainterTabButton");
        PaintCell(editor, 1, 1, 2);
        LevelEditorManager::Instance->AddDeckColumn();
        // Taken after painting and before the load. A text without a level must leave the grid
        // equal to it, while the good text moves the only block from (1, 1) to (3, 0) and makes
        // them differ.
        const auto board = LevelEditorManager::Instance->gridData;
        editor.Type("PainterJsonField", c.text);
        editor.Click("LoadJsonButton");
        EXPECT_NE(editor.Message().find(c.message), std::string::npos) << editor.Message();
        EXPECT_EQ(LevelEditorManager::Instance->gridData == board, !c.loads);
        // One column in every case: a refused text keeps the one added above, and the good text
        // has a single pig in slot 0.
        EXPECT_EQ(LevelEditorManager::Instance->deckData.size(), 1u);
    }
}

}  // namespace
