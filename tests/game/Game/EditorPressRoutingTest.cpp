// A press that a UI element takes reaches nothing else in the editor: no ray into the stage, no pig
// popup opened or replaced, whichever element it is (buttons, sliders on the screen and under the
// deck, the pig popup's buttons that stick out of its card). A press on the bare stage still does.

#include <gtest/gtest.h>

#include "EditorAppFixture.h"
#include "Game/PigController.h"
#include "UI/PigEditorPopup.h"
#include "engine/Camera.h"

namespace {

using namespace Quorvel;
using QuorvelTest::EditorApp;

class EditorPressRoutingTest : public QuorvelTest::EditorAppTest {};

// A finger press and lift at the screen centre of node NAME (the first active one of that name).
void TapAt(EditorApp& editor, Engine::Vector2 at) {
    editor.world->QueuePointerMove(at);
    editor.world->QueuePointerDown(at);
    editor.Frames(1);
    editor.world->QueuePointerUp(at);
    editor.Frames(2);
}

bool Tap(EditorApp& editor, Engine::Node& node) {
    Engine::Vector2 at;
    if (!editor.Ui().TryGetScreenCenter(node, at)) return false;
    TapAt(editor, at);
    return true;
}

PigController* FrontPig(EditorApp& editor) {
    for (Engine::Node* child : editor.world->FindNode("DeckContainer")->GetChildren())
        if (auto* pig = child->GetComponent<PigController>(); pig && child->IsActiveSelf()) return pig;
    return nullptr;
}

TEST_F(EditorPressRoutingTest, APressOnAUiElementCastsNoRayIntoTheStage) {
    EditorApp editor;
    editor.PaintAndSetUp();
    editor.Click("SetupPlayersButton");
    auto* setup = editor.world->FindObjectOfType<PlayerSetupManager>();
    setup->ShowPigPopup(FrontPig(editor));
    editor.Frames(2);
    const PigEditorPopup* popup = setup->activePopup.Get();
    ASSERT_NE(popup, nullptr);
    Engine::Node* colors = editor.world->FindNode("PigColors");
    ASSERT_GT(colors->GetChildCount(), 0u);

    Engine::LogCapture log;
    struct Case {
        const char* name;
        Engine::Node* node;
    };
    const std::vector<Case> cases = {
        {"RANDOMIZE", editor.world->FindNode("RandomizeButton")},
        {"CHECK TOTALS' panel beside it", editor.world->FindNode("PlayersHint")},
        {"a pig-count slider under the deck", editor.world->FindNode("PigCountSlider1")},
        {"the popup's first color button", colors->GetChild(0)},
        {"the popup's last color button", colors->GetChild(colors->GetChildCount() - 1)},
        {"the popup's ammo field", editor.world->FindNode("AmmoInput")},
        {"the top bar's level name field", editor.world->FindNode("LevelNameField")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        log.Clear();
        ASSERT_TRUE(Tap(editor, *c.node));
        EXPECT_FALSE(log.Contains("LevelEditorClick: Attempting raycast")) << "a ray went into the stage";
        EXPECT_EQ(setup->activePopup.Get(), popup) << "the popup stays the one it was";
    }
}

TEST_F(EditorPressRoutingTest, APressOnTheBareStageStillReachesIt) {
    EditorApp editor;
    editor.PaintAndSetUp();
    editor.Click("SetupPlayersButton");
    editor.Frames(60);  // the camera at the players
    Engine::LogCapture log;
    const Engine::Vector3 p =
        Engine::Camera::Main()->WorldToScreenPoint(FrontPig(editor)->GetNode()->GetPosition());
    TapAt(editor, {p.x, p.y});
    EXPECT_TRUE(log.Contains("LevelEditorClick: Attempting raycast"));
    EXPECT_NE(editor.world->FindObjectOfType<PlayerSetupManager>()->activePopup.Get(), nullptr);
}

}  // namespace
