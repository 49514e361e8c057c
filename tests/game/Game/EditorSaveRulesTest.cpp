// What saving refuses or asks on the whole editor scene: a FIX that cannot cover every color, a
// level without blocks or pigs, and names that differ from a level's name only in letter case.

#include <gtest/gtest.h>

#include <filesystem>

#include "EditorAppFixture.h"
#include "Game/PigController.h"
#include "UI/ColorMismatchWarning.h"

namespace {

using namespace Quorvel;
using QuorvelTest::EditorApp;
namespace fs = std::filesystem;

// Drives the editor scene through its own controls and judges a save by two things: what the
// editor shows (the color warning, the replace popup or the message) and which files stand in the
// user's Levels folder. A test prepares a stage on a fresh EditorApp, types a level name, clicks
// SaveButton and compares Saved() with the expected file names. The user folder belongs to the
// fixture, not to the EditorApp, so files written by one editor are still there for the next one
// in the same test. Cases that must start without saved levels therefore clear Levels() first.
class EditorSaveRulesTest : public QuorvelTest::EditorAppTest {
protected:
    fs::path Levels() const { return user.Root() / "Quorvel" / "Resources" / "Levels"; }
    // The error_code overloads make a missing folder an empty list instead of an exception, so
    // "nothing saved yet" and "folder never created" look the same to the tests.
    std::vector<std::string> Saved() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(Levels(), ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        // Directory iteration has no defined order, and the tests compare whole vectors.
        std::sort(names.begin(), names.end());
        return names;
    }
};

bool WarningOpen(EditorApp& editor) {
    // The pointer is used unchecked: the warning's component has to be in the world even while the
    // warning is closed.
    return editor.world->FindObjectOfType<ColorMismatchWarning>()->IsOpen();
}

TEST_F(EditorSaveRulesTest, FixThatCannotCoverEveryColorSavesNothingUntilIgnored) {
    EditorApp editor;
    // One column holding two pigs leaves FIX too few pigs to give each color one.
    editor.Slider("DeckColumnsSlider", 1.0f);
    editor.Slider("PigCountSlider1", 2.0f);  // two pigs for more colors
    editor.PaintAndSetUp();
    editor.Type("LevelNameField", "Few");
    editor.Click("SaveButton");
    ASSERT_TRUE(WarningOpen(editor)) << "a color without a pig";
    editor.Click("FixButton");
    EXPECT_TRUE(Saved().empty()) << "FIX deals again, and still a color has no pig";
    EXPECT_TRUE(WarningOpen(editor)) << "the author is asked again";
    // The expected count is read from the setup manager, so the message check follows the colors
    // actually on the stage instead of a fixed number.
    const std::size_t colors =
        editor.world->FindObjectOfType<PlayerSetupManager>()->cachedAvailableColors.size();
    // Guards the premise: with two colors or fewer, two pigs could cover them all and the refusal
    // would not be due.
    ASSERT_GT(colors, 2u);
    EXPECT_NE(editor.Message().find("FIX cannot make every color add up: " + std::to_string(colors) +
                                    " colors and 2 pigs"),
              std::string::npos)
        << editor.Message();
    editor.Click("IgnoreButton");
    EXPECT_EQ(Saved(), std::vector<std::string>{"Few.json"}) << "saved as it is, knowingly";
}

TEST_F(EditorSaveRulesTest, ALevelWithoutBlocksOrPigsIsNotSaved) {
    struct Case {
        const char* name;
        std::function<void(EditorApp&)> empty;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"no blocks",
         [](EditorApp& e) {
             // The painter's empty board with one pig, onto the stage.
             e.Click("PainterTabButton");
             // Adds one column and one pig to column 0, so the missing blocks are the only reason
             // left to refuse.
             LevelEditorManager::Instance->AddDeckColumn();
             LevelEditorManager::Instance->AddPigToColumn(0);
             e.Click("PainterToStageButton");
         },
         "it has no blocks"},
        {"no pigs",
         [](EditorApp& e) {
             e.PaintAndSetUp();
             // The pigs are switched off, not destroyed: their nodes stay under DeckContainer, and
             // the save still has to count them as no pigs.
             for (Engine::Node* child : e.world->FindNode("DeckContainer")->GetChildren())
                 if (child->GetComponent<PigController>()) child->SetActive(false);
         },
         "it has no pigs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorApp editor;
        c.empty(editor);
        editor.Type("LevelNameField", "Hollow");
        editor.Click("SaveButton");
        // The refusal comes as a message; the color warning, with its way to save anyway, must not
        // open here.
        EXPECT_FALSE(WarningOpen(editor));
        EXPECT_TRUE(Saved().empty());
        EXPECT_NE(editor.Message().find(c.says), std::string::npos) << editor.Message();
    }
}

TEST_F(EditorSaveRulesTest, ANameInAnotherLetterCaseIsTheSameLevel) {
    struct Case {
        const char* typed;
        const char* choice;  // the button that answers the replace question, or none
        std::vector<std::string> files;
        const char* name;  // the name field afterwards
    };
    // Cancelling leaves the typed text in the field and writes nothing. Replacing takes over the
    // packaged level's spelling: "LEVEL1" gives the file Level1.json, and the field then reads
    // "Level1".
    const std::vector<Case> cases = {
        {"Level1", "CancelReplaceButton", {}, "Level1"},
        {"Level1", "ReplaceButton", {"Level1.json"}, "Level1"},
        {"LEVEL1", "ReplaceButton", {"Level1.json"}, "Level1"},
        {"level3", "CancelReplaceButton", {}, "level3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " then " + c.choice);
        // Without this, the Level1.json written by the "ReplaceButton" cases would still be listed
        // in the cases after them.
        fs::remove_all(Levels());
        EditorApp editor;
        editor.PaintAndSetUp();
        editor.Type("LevelNameField", c.typed);
        editor.Click("SaveButton");
        ASSERT_NE(editor.world->FindNode("ReplaceLevelPopup"), nullptr) << "a packaged level: asked first";
        EXPECT_TRUE(Saved().empty());
        editor.Click(c.choice);
        EXPECT_EQ(editor.world->FindNode("ReplaceLevelPopup"), nullptr);
        EXPECT_EQ(Saved(), c.files);
        EXPECT_EQ(editor.Control<Engine::InputField>("LevelNameField")->GetText(), c.name);
    }

    // The user's own level in another case: the same file, no question (it replaced nothing shipped).
    fs::remove_all(Levels());
    EditorApp editor;
    editor.PaintAndSetUp();
    editor.Type("LevelNameField", "Meadow");
    editor.Click("SaveButton");
    // The first save wrote Meadow.json. Each further spelling must land in that one file, so the
    // list keeps a single entry with the first spelling.
    for (const char* again : {"meadow", "MEADOW", "Meadow"}) {
        SCOPED_TRACE(again);
        editor.Type("LevelNameField", again);
        editor.Click("SaveButton");
        EXPECT_EQ(editor.world->FindNode("ReplaceLevelPopup"), nullptr);
        EXPECT_EQ(Saved(), std::vector<std::string>{"Meadow.json"});
    }
}

}  // namespace
