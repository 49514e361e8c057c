/*
 * Drives the painter through its buttons and the hub's calls, and checks that data and display
 * agree. One selected code serves both cell clicks and new pigs. A cell click writes
 * gridData[x][y] and recolors that cell, while a deck change goes into deckData and rebuilds the
 * panels, whose buttons are bound to column indexes. Replaced nodes stay children until a frame is
 * stepped, so tests step before they count children or keep node pointers for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game/LevelEditorFixture.h"

using Quorvel::EditorPigData;
using Quorvel::LevelEditorManager;
using Quorvel::Testing::PainterScene;

namespace {

// Expected colors for codes 1 to 4 and for an empty cell, written out so that the hub's mapping is
// tested against fixed values.
const Engine::Color PINK{1.0f, 0.4f, 0.7f, 1.0f};
const Engine::Color BLUE{0.2f, 0.6f, 1.0f, 1.0f};
const Engine::Color GREEN{0.0f, 1.0f, 0.0f, 1.0f};
const Engine::Color YELLOW{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const Engine::Color EMPTY{0.9f, 0.9f, 0.9f, 0.5f};

}  // namespace

TEST(LevelEditorPainter, NewHubShows144EmptyCellsRowByRowAndAnEmptyDeck) {
    PainterScene scene;
    // Instance is static and so shared by the tests of a run; it has to name this scene's hub, not
    // an earlier one.
    EXPECT_EQ(LevelEditorManager::Instance.Get(), scene.hub);
    ASSERT_EQ(scene.hub->gridCells.size(), 144u);
    EXPECT_EQ(scene.grid->GetChildCount(), 144u);
    for (std::size_t i = 0; i < scene.hub->gridCells.size(); ++i) {
        const Quorvel::LevelEditorCell* cell = scene.hub->gridCells[i].Get();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetNode()->GetParent(), scene.grid);
        // Cells run row by row: index 17 is x 5, y 1. PainterScene::Cell relies on this order.
        EXPECT_EQ(cell->x, static_cast<int>(i % 12));
        EXPECT_EQ(cell->y, static_cast<int>(i / 12));
        EXPECT_EQ(cell->icon->color, EMPTY);
    }
    EXPECT_EQ(scene.hub->gridData, scene.EmptyBoard());
    EXPECT_TRUE(scene.hub->deckData.empty());
    EXPECT_TRUE(scene.Panels().empty());
    // Code 1 is selected from the start, so pigs added without choosing a tool get color 1.
    EXPECT_EQ(scene.hub->selectedToolColor, 1);
    EXPECT_FALSE(scene.hub->isEditingDeck);
}

TEST(LevelEditorPainter, TheBoardTakesTheHubsSize) {
    // The size has to be set before the hub wakes, because the cells are built then. Width and
    // height differ so that a swap of the two would show.
    PainterScene scene([](LevelEditorManager& hub) {
        hub.gridWidth = 3;
        hub.gridHeight = 2;
    });
    EXPECT_EQ(scene.hub->gridCells.size(), 6u);
    ASSERT_EQ(scene.hub->gridData.size(), 3u);
    EXPECT_EQ(scene.hub->gridData[0].size(), 2u);
    EXPECT_EQ(scene.Cell(2, 1)->x, 2);
    EXPECT_EQ(scene.Cell(2, 1)->y, 1);
}

// A code without a color, such as 7 or -1, is stored as it is but shown like an empty cell.
TEST(LevelEditorPainter, AClickPaintsTheSelectedCodeAndShowsItsDisplayColor) {
    struct Case {
        int tool;
        Engine::Color shown;
    };
    const std::vector<Case> cases = {{1, PINK},  {2, BLUE},  {3, GREEN}, {4, YELLOW},
                                     {0, EMPTY}, {7, EMPTY}, {-1, EMPTY}};
    PainterScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE("tool " + std::to_string(c.tool));
        // Drops the messages of the previous case, so the selection message must be the only one.
        scene.log.Clear();
        scene.hub->SelectColorTool(c.tool);
        EXPECT_EQ(scene.log.AllTexts(),
                  std::vector<std::string>{"Selected Color: " + std::to_string(c.tool)});
        scene.ClickCell(3, 5);
        EXPECT_EQ(scene.hub->gridData[3][5], c.tool);
        EXPECT_EQ(scene.CellColor(3, 5), c.shown);
        EXPECT_EQ(scene.hub->GetColorFromCode(c.tool), c.shown);
    }
    // Only the clicked cell changed.
    auto expected = scene.EmptyBoard();
    // The cases share one scene, so the cell holds the code of the last one, -1.
    expected[3][5] = -1;
    EXPECT_EQ(scene.hub->gridData, expected);
    // The mirrored position, which would have been painted if x and y were swapped.
    EXPECT_EQ(scene.CellColor(5, 3), EMPTY);
}

TEST(LevelEditorPainter, BlueThenEmptyOnTheSameCell) {
    PainterScene scene;
    scene.hub->SelectColorTool(2);
    scene.ClickCell(3, 5);
    EXPECT_EQ(scene.hub->gridData[3][5], 2);
    EXPECT_EQ(scene.CellColor(3, 5), BLUE);
    scene.hub->SelectColorTool(0);
    scene.ClickCell(3, 5);
    EXPECT_EQ(scene.hub->gridData[3][5], 0);
    EXPECT_EQ(scene.CellColor(3, 5), EMPTY);
}

TEST(LevelEditorPainter, APigColorAlsoPaintsCells) {
    PainterScene scene;
    scene.hub->SelectPigTool(3);
    EXPECT_EQ(scene.log.AllTexts(), std::vector<std::string>{"Selected Pig Color: 3"});
    // The flag turns on with a pig tool, yet the click below still paints the board.
    EXPECT_TRUE(scene.hub->isEditingDeck);
    scene.ClickCell(0, 0);
    EXPECT_EQ(scene.hub->gridData[0][0], 3);
    EXPECT_EQ(scene.CellColor(0, 0), GREEN);
    scene.hub->SelectColorTool(1);
    EXPECT_TRUE(scene.hub->isEditingDeck);  // never cleared
}

// The field must hold one whole number; a sign and surrounding spaces are accepted. Anything else
// gives 30: "12abc" is not read as 12, and 2147483648 is one past the largest 32-bit integer.
TEST(LevelEditorPainter, TheAmmoFieldGivesTheNewPigsAmmo) {
    struct Case {
        std::string text;
        int ammo;
    };
    const std::vector<Case> cases = {
        {"12", 12},        {"letters", 30}, {"", 30},      {" -4 ", -4},
        {"+7", 7},         {"0", 0},        {"12abc", 30}, {"2147483647", 2147483647},
        {"2147483648", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE("ammo field \"" + c.text + "\"");
        PainterScene scene;
        scene.ammo->SetText(c.text);
        scene.hub->AddDeckColumn();
        scene.hub->AddDeckColumn();
        scene.hub->SelectPigTool(4);
        // Adds through the second panel's button rather than AddPigToColumn, so the binding of
        // panel to column is tested too.
        scene.ClickPanel(1);
        ASSERT_EQ(scene.hub->deckData.size(), 2u);
        EXPECT_TRUE(scene.hub->deckData[0].empty());
        EXPECT_EQ(scene.hub->deckData[1], (std::vector<EditorPigData>{{4, c.ammo}}));
        // The panels are rebuilt: the second shows the pig in its display color with its ammo.
        ASSERT_EQ(scene.Panels().size(), 2u);
        EXPECT_TRUE(scene.Slots(0).empty());
        const std::vector<Engine::Node*> slots = scene.Slots(1);
        ASSERT_EQ(slots.size(), 1u);
        EXPECT_EQ(slots[0]->GetComponent<Engine::Image>()->color, YELLOW);
        EXPECT_EQ(slots[0]->GetComponentInChildren<Engine::Text>()->text, std::to_string(c.ammo));
    }
}

TEST(LevelEditorPainter, WithoutAnAmmoFieldPigsGetThirty) {
    // The field is taken away before the hub wakes, so the hub never sees one.
    PainterScene scene([](LevelEditorManager& hub) { hub.ammoInput = nullptr; });
    scene.hub->AddDeckColumn();
    scene.hub->AddPigToColumn(0);
    scene.hub->AddPigToColumn(0);
    EXPECT_EQ(scene.hub->deckData[0], (std::vector<EditorPigData>{{1, 30}, {1, 30}}));
    EXPECT_EQ(scene.Slots(0).size(), 2u);
}

TEST(LevelEditorPainter, RemovingColumnZeroRebindsTheRemainingPanelToColumnZero) {
    PainterScene scene;
    scene.ammo->SetText("5");
    scene.hub->AddDeckColumn();
    scene.hub->AddDeckColumn();
    scene.hub->SelectPigTool(2);
    scene.ClickPanel(1);
    // Clears away the panels replaced so far; otherwise the child count below would include them.
    scene.Step();

    scene.hub->RemoveColumn(0);
    // Checked before the step: the data changes at once, while the old panels go with the next
    // frame.
    EXPECT_EQ(scene.hub->deckData, (std::vector<std::vector<EditorPigData>>{{{2, 5}}}));
    scene.Step();
    ASSERT_EQ(scene.deck->GetChildCount(), 1u);
    EXPECT_EQ(scene.Slots(0).size(), 1u);
    // The remaining panel was built for column 1. If it still added there, the click would be
    // ignored and the deck would keep a single pig.
    scene.ClickPanel(0);
    EXPECT_EQ(scene.hub->deckData, (std::vector<std::vector<EditorPigData>>{{{2, 5}, {2, 5}}}));
}

TEST(LevelEditorPainter, RemovingAColumnOutOfRangeChangesNothing) {
    // With two columns, 2 is the first index past the end, 5 lies well beyond it and -1 lies
    // before the start.
    for (const int index : {5, 2, -1}) {
        SCOPED_TRACE("RemoveColumn(" + std::to_string(index) + ")");
        PainterScene scene;
        scene.hub->AddDeckColumn();
        scene.hub->AddDeckColumn();
        scene.hub->AddPigToColumn(0);
        scene.Step();
        const std::vector<Engine::Node*> before = scene.Panels();
        const auto deck = scene.hub->deckData;
        scene.hub->RemoveColumn(index);
        EXPECT_EQ(scene.hub->deckData, deck);
        EXPECT_EQ(scene.Panels(), before);  // not even rebuilt
        // An index out of range is passed over without an error.
        EXPECT_TRUE(scene.log.Texts(Engine::LogLevel::Error).empty());
    }
}

TEST(LevelEditorPainter, EachPanelsRemoveButtonRemovesItsOwnColumn) {
    PainterScene scene;
    for (int i = 0; i < 3; ++i) scene.hub->AddDeckColumn();
    // Each column gets its own color code, so the deck shows which column was removed: codes 1, 2
    // and 3 go to columns 0, 1 and 2.
    for (int code = 1; code <= 3; ++code) {
        scene.hub->SelectPigTool(code);
        scene.hub->AddPigToColumn(code - 1);
    }
    scene.Step();
    scene.ClickRemove(1);
    EXPECT_EQ(scene.hub->deckData, (std::vector<std::vector<EditorPigData>>{{{1, 30}}, {{3, 30}}}));
    scene.Step();
    // The panels now stand for columns 0 and 1: the second one removes what was column 2.
    scene.ClickRemove(1);
    EXPECT_EQ(scene.hub->deckData, (std::vector<std::vector<EditorPigData>>{{{1, 30}}}));
}

TEST(LevelEditorPainter, AddingToAColumnThatDoesNotExistIsIgnored) {
    PainterScene scene;
    scene.hub->AddDeckColumn();
    scene.Step();
    const std::vector<Engine::Node*> before = scene.Panels();
    // With one column, index 1 is the first that does not exist. Each of the three calls logs a
    // message but rebuilds no panel.
    for (const int index : {1, 5, -1}) scene.hub->AddPigToColumn(index);
    EXPECT_EQ(scene.hub->deckData, (std::vector<std::vector<EditorPigData>>{{}}));
    EXPECT_EQ(scene.Panels(), before);
    EXPECT_EQ(scene.log.Count("AddPigToColumn: there is no deck column"), 3);
}

TEST(LevelEditorPainter, APanelWithoutARootButtonAddsThroughItsFirstOtherButton) {
    PainterScene scene;
    // The remove button comes first, a hidden button next: the add button is the first other active one.
    auto panel = Engine::World::CreateTemplate("Column");
    // Unlike the fixture's template, this root has an image but no button, so the hub has to look
    // among the children.
    panel->AddComponent<Engine::Image>();
    Engine::World::CreateTemplateChild(*panel, LevelEditorManager::REMOVE_COLUMN_BUTTON_NAME)
        ->AddComponent<Engine::Button>();
    Engine::Node* hidden = Engine::World::CreateTemplateChild(*panel, "HiddenButton");
    hidden->AddComponent<Engine::Button>();
    hidden->SetActive(false);
    Engine::World::CreateTemplateChild(*panel, "AddButton")->AddComponent<Engine::Button>();
    // Replacing the template after the hub woke is early enough, since the deck is still empty and
    // panels are made when columns are added.
    scene.hub->columnTemplate = panel.get();

    scene.hub->AddDeckColumn();
    // The hidden button stands before the add button, so a search that did not skip inactive nodes
    // would have bound it, and this click would add a pig.
    scene.Panels()[0]->Find("HiddenButton")->GetComponent<Engine::Button>()->Click();
    EXPECT_TRUE(scene.hub->deckData[0].empty());
    scene.Panels()[0]->Find("AddButton")->GetComponent<Engine::Button>()->Click();
    EXPECT_EQ(scene.hub->deckData[0].size(), 1u);
    // The remove button must remove the column and not have been taken for the add button, though
    // it is the first child.
    scene.ClickRemove(0);
    EXPECT_TRUE(scene.hub->deckData.empty());
}

TEST(LevelEditorPainter, ABoardOnAHiddenScreenStillShowsItsCells) {
    // The painter is the hub's second screen: its board may be hidden when the hub wakes.
    PainterScene scene([](LevelEditorManager& hub) { hub.gridContainer->SetActive(false); });
    ASSERT_EQ(scene.hub->gridCells.size(), 144u);
    // CellColor reads the cell's icon, so this also shows that a cell built under a hidden parent
    // has its icon set and colored.
    EXPECT_EQ(scene.CellColor(4, 4), EMPTY);
    scene.grid->SetActive(true);
    scene.hub->SelectColorTool(2);
    scene.ClickCell(4, 4);
    EXPECT_EQ(scene.hub->gridData[4][4], 2);
    EXPECT_EQ(scene.CellColor(4, 4), BLUE);
}

// InitializeGrid rebuilds only the display. The new cells look empty even where gridData holds a
// code, here 3 at (1, 1), so a caller that wants the board shown has to color them afterwards.
TEST(LevelEditorPainter, InitializeGridReplacesTheCellsButKeepsTheBoard) {
    PainterScene scene;
    scene.hub->SelectColorTool(3);
    scene.ClickCell(1, 1);
    const std::vector<Engine::Node*> before = PainterScene::Live(*scene.grid);
    scene.hub->InitializeGrid();
    EXPECT_EQ(scene.hub->gridData[1][1], 3);
    EXPECT_EQ(scene.CellColor(1, 1), EMPTY);
    EXPECT_EQ(PainterScene::Live(*scene.grid).size(), 144u);
    // Has to come before the step: until then the old nodes still exist and may be asked for their
    // state.
    for (Engine::Node* old : before) EXPECT_TRUE(old->IsDestroyPending());
    scene.Step();
    EXPECT_EQ(scene.grid->GetChildCount(), 144u);
}
