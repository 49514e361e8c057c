// Undo and redo over every kind of author step on the whole editor scene, the history across a
// play-test, typing as one step, and the undo and redo buttons that show when they can act.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "EditorAppFixture.h"
#include "Game/DeckContainerEdit.h"
#include "Game/PigController.h"
#include "UI/ColorPaletteManager.h"
#include "UI/LevelEditorCell.h"
#include "UI/PigEditorPopup.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"

namespace {

using namespace Quorvel;
using QuorvelTest::EditorApp;

// Drives the whole editor scene through author actions and checks that undo and redo move between
// exact states. Most checks compare the session's captured document, or its cells, before and
// after; others count the undo steps or read sliders, fields and buttons. Each test builds its own
// EditorApp, acts through queued UI input or direct calls to the session and managers, and steps
// frames before it looks at the result. The painter helper works through the static
// LevelEditorManager::Instance, so an editor has to be open before it is called.
class EditorHistoryTest : public QuorvelTest::EditorAppTest {};

// Walks the deck's children in order and passes over inactive nodes and nodes without a
// PigController. Gives null when no pig is in use; callers use the result directly, so the pigs
// must be set up first.
PigController* FirstPig(EditorApp& editor) {
    for (Engine::Node* child : editor.world->FindNode("DeckContainer")->GetChildren())
        if (auto* pig = child->GetComponent<PigController>(); pig && child->IsActiveSelf()) return pig;
    return nullptr;
}

// Calls the hub's cell handler directly instead of queueing a click. Coordinates that match no
// cell paint nothing, and the color tool stays selected afterwards.
void PaintCell(EditorApp& editor, int x, int y, int code) {
    LevelEditorManager& hub = *LevelEditorManager::Instance;
    hub.SelectColorTool(code);
    for (const auto& cell : hub.gridCells)
        if (cell && cell->x == x && cell->y == y) hub.OnCellClicked(*cell);
    editor.Frames(3);
}

// The stage's cells from the document: null where no block stands.
nlohmann::json Cells(const std::string& doc) { return nlohmann::json::parse(doc)["editor"]["cells"]; }

// Each case runs in a fresh editor, so no history leaks from one case to the next. Whatever a case
// does in its step, one ctrl+z must lead back to the document captured just before it, and one
// ctrl+shift+z to the one captured after it.
TEST_F(EditorHistoryTest, EveryKindOfStepIsUndoneAndRedone) {
    struct Case {
        const char* name;
        std::function<void(EditorApp&)> prepare;  // not checked: brings the stage to where the step starts
        std::function<void(EditorApp&)> step;
    };
    const auto nothing = [](EditorApp&) {};
    // The table is built before any editor exists, so the palette is looked up in the editor
    // handed to the step.
    const auto palette = [](EditorApp& e) { return e.world->FindObjectOfType<ColorPaletteManager>(); };
    const std::vector<Case> cases = {
        {"removing a color's blocks", nothing,
         [&](EditorApp& e) {
             palette(e)->OpenColorPicker(0);
             e.Click("RemoveColorButton");
         }},
        {"a recolor", [&](EditorApp& e) { palette(e)->OpenColorPicker(1); },
         [&](EditorApp& e) {
             // Dragging the hue and closing the picker are two actions, yet a single undo has to
             // take the whole recolor back.
             e.Slider("HueSlider", 0.83f);
             e.Click("ClosePickerButton");
         }},
        {"a pig's ammo in its popup",
         [](EditorApp& e) {
             e.Click("SetupPlayersButton");
             e.world->FindObjectOfType<PlayerSetupManager>()->ShowPigPopup(FirstPig(e));
             e.Frames(2);
         },
         [](EditorApp& e) { e.Type("AmmoInput", "42"); }},
        {"a pig's color in its popup",
         [](EditorApp& e) {
             e.Click("SetupPlayersButton");
             e.world->FindObjectOfType<PlayerSetupManager>()->ShowPigPopup(FirstPig(e));
             e.Frames(2);
         },
         [](EditorApp& e) {
             // A color the pig does not have yet.
             const Engine::Color now =
                 FirstPig(e)->GetNode()->GetComponentInChildren<Engine::MeshRenderer>()->GetColor();
             // Picks the first button whose color differs from the pig's own. Clicking the present
             // color could leave the document as it was, and the check that the step changes it
             // would fail.
             for (Engine::Node* button : e.world->FindNode("PigColors")->GetChildren())
                 if (button->GetComponent<Engine::Image>()->color != now) {
                     e.Ui().QueueClick(button->GetComponent<Engine::Button>());
                     break;
                 }
             e.Frames(3);
         }},
        {"a painted cell", nothing, [](EditorApp& e) { PaintCell(e, 4, 2, 2); }},
        {"a painter column and its pig", nothing,
         [](EditorApp& e) {
             // Two hub calls with no frame between them; one undo must remove both the column and
             // its pig.
             LevelEditorManager::Instance->AddDeckColumn();
             LevelEditorManager::Instance->AddPigToColumn(0);
             e.Frames(3);
         }},
        {"the painter's LOAD",
         [](EditorApp& e) {
             e.Click("PainterTabButton");
             PaintCell(e, 1, 1, 1);
         },
         [](EditorApp& e) {
             // The text holds one green block at (3, 0) and one blue pig with ammo 4 in slot 1,
             // while the board beforehand has only the cell painted at (1, 1).
             e.Type("PainterJsonField",
                    "{\"x\":3,\"y\":0,\"color\":\"green\"}\n{ \"slot\": 1, \"color\": \"blue\", \"ammo\": 4 "
                    "}\n");
             e.Click("LoadJsonButton");
         }},
        {"TO STAGE",
         [](EditorApp& e) {
             e.Click("PainterTabButton");
             // Paints six cells, at (0,0), (1,1), (2,2), (3,0), (4,1) and (5,2), with codes 1 and
             // 2 in turn.
             for (int x = 0; x < 6; ++x) PaintCell(e, x, x % 3, 1 + x % 2);
             LevelEditorManager::Instance->AddDeckColumn();
             LevelEditorManager::Instance->AddPigToColumn(0);
         },
         [](EditorApp& e) { e.Click("PainterToStageButton"); }},
        {"NEW STAGE after a color was removed",
         [&](EditorApp& e) {
             // The removal belongs to the preparation, so undoing NEW STAGE must return to the
             // stage with its holes and not to the one before the removal.
             palette(e)->OpenColorPicker(0);
             e.Click("RemoveColorButton");
             e.Click("OpenButton");
         },
         [](EditorApp& e) { e.Click("NewStageButton"); }},
        {"OPEN", nothing,
         [](EditorApp& e) {
             e.session->OpenLevel("Level3");
             e.Frames(3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorApp editor;
        editor.PaintAndSetUp();
        c.prepare(editor);
        editor.Frames(3);
        // Captured after the preparation has settled, so the steps made there stay out of the
        // comparison.
        const std::string before = editor.session->CaptureDocument();
        c.step(editor);
        editor.Frames(3);
        const std::string after = editor.session->CaptureDocument();
        // Guards against a case that passes because nothing happened. The documents are compared
        // inside ASSERT_TRUE so that a failure does not print both of them in full.
        ASSERT_TRUE(before != after) << "the step changes the document";
        editor.Key("ctrl+z");
        EXPECT_TRUE(editor.session->CaptureDocument() == before) << "undone";
        editor.Key("ctrl+shift+z");
        EXPECT_TRUE(editor.session->CaptureDocument() == after) << "redone";
    }
}

// Looks only at the cells, where a null entry is a place without a block. The history is walked
// one step back, then to its start, then to its end.
TEST_F(EditorHistoryTest, BlocksRemovedByColorComeBackAsBlocks) {
    EditorApp editor;
    editor.PaintAndSetUp();
    const std::string blank = editor.session->CaptureDocument();
    auto* palette = editor.world->FindObjectOfType<ColorPaletteManager>();
    palette->OpenColorPicker(0);
    editor.Click("RemoveColorButton");
    const nlohmann::json holes = Cells(editor.session->CaptureDocument());
    ASSERT_NE(std::count(holes.begin(), holes.end(), nullptr), 0) << "the color's cells are empty now";
    // Every undo brings back a stage that existed: the last one the stage before the removal.
    editor.Key("ctrl+z");
    EXPECT_EQ(Cells(editor.session->CaptureDocument()), Cells(blank));
    while (editor.session->Undo()) editor.Frames(3);
    // Undo returns false when nothing is left to take back, which ends the loop at the first
    // stage.
    const nlohmann::json start = Cells(editor.session->CaptureDocument());
    EXPECT_EQ(std::count(start.begin(), start.end(), nullptr), 0) << "the first stage has no holes";

    // A new stage after a removal is a whole new stage.
    while (editor.session->Redo()) editor.Frames(3);
    // The redo loop has put the removal back in force, so the new stage starts from a stage with
    // holes and must not inherit them.
    editor.session->NewStage();
    editor.Frames(3);
    const nlohmann::json fresh = Cells(editor.session->CaptureDocument());
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), nullptr), 0);
}

TEST_F(EditorHistoryTest, TheStepsOutliveAPlayTest) {
    // Passing true leaves the session's restoreDraft as the scene set it. The fixture would
    // otherwise switch it off each time the Editor scene is built, including the return from the
    // play-test.
    EditorApp editor(true);
    editor.PaintAndSetUp();
    editor.Type("LevelNameField", "Trip");
    // Made last, so that the single undo after the play-test takes back this slider and leaves the
    // typed name alone.
    editor.Slider("HoldingCountSlider", 3.0f);
    const std::size_t steps = editor.session->undoSteps.size();
    ASSERT_GT(steps, 2u);
    editor.Click("PlayTestButton");
    ASSERT_EQ(editor.world->GetSceneName(), "Game");
    editor.world->LoadScene("Editor");
    editor.Frames(3);
    // Loading a scene builds a new session, so it is looked up again; editor.session was taken
    // from the first scene.
    auto* back = editor.world->FindObjectOfType<EditorSession>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->undoSteps.size(), steps);
    EXPECT_TRUE(editor.Control<Engine::Button>("UndoButton")->interactable);
    editor.Click("UndoButton");
    EXPECT_EQ(editor.Control<Engine::Slider>("HoldingCountSlider")->GetValue(), 5.0f)
        << "the slider step undone";
}

// Counts steps relative to the opening count. Six edits in a row add 1, the slider adds 1 and the
// two later edits together add 1, which makes start + 3.
TEST_F(EditorHistoryTest, TypingIntoOneFieldIsOneStep) {
    EditorApp editor;
    const std::size_t start = editor.session->undoSteps.size();
    for (const char* text : {"N", "Ne", "Nes", "Nest", "Nestl", "Nestle"})
        editor.Type("LevelNameField", text);
    EXPECT_EQ(editor.session->undoSteps.size(), start + 1) << "six edits of one field";
    editor.Slider("RowsSlider", 4.0f);
    for (const char* text : {"Nestle2", "Nestle23"}) editor.Type("LevelNameField", text);
    EXPECT_EQ(editor.session->undoSteps.size(), start + 3) << "typing after a slider is a new step";
    // The first undo drops both later edits at once, from "Nestle23" to "Nestle". The next one
    // takes back the slider, and the third empties the name.
    editor.Key("ctrl+z");
    EXPECT_EQ(editor.Control<Engine::InputField>("LevelNameField")->GetText(), "Nestle");
    editor.Key("ctrl+z");
    editor.Key("ctrl+z");
    EXPECT_EQ(editor.Control<Engine::InputField>("LevelNameField")->GetText(), "");
}

TEST_F(EditorHistoryTest, UndoAndRedoCanOnlyBePressedWhenTheyCanAct) {
    EditorApp editor;
    Engine::Button* undo = editor.Control<Engine::Button>("UndoButton");
    Engine::Button* redo = editor.Control<Engine::Button>("RedoButton");
    struct Expect {
        const char* after;
        std::function<void()> act;
        bool undo, redo;
    };
    // The rows run in order in one editor, and each starts from the state the row before it left,
    // so they cannot be reordered. The single slider move is the whole history: undoing it leaves
    // nothing more to undo and one step to redo.
    const std::vector<Expect> steps = {
        {"opening", [] {}, false, false},
        {"a slider", [&] { editor.Slider("RowsSlider", 6.0f); }, true, false},
        {"undo", [&] { editor.Click("UndoButton"); }, false, true},
        {"a click on the greyed undo", [&] { editor.Click("UndoButton"); }, false, true},
        {"redo", [&] { editor.Click("RedoButton"); }, true, false},
    };
    for (const Expect& e : steps) {
        SCOPED_TRACE(e.after);
        e.act();
        EXPECT_EQ(undo->IsInteractable(), e.undo);
        EXPECT_EQ(redo->IsInteractable(), e.redo);
    }
    // The redo has brought back the slider's value, and the click on the greyed button has not
    // disturbed it.
    EXPECT_EQ(editor.Control<Engine::Slider>("RowsSlider")->GetValue(), 6.0f);
}

}  // namespace
