// The editor's document on the whole editor scene: shipped levels opened and saved back unchanged,
// undo and redo over random author actions, the draft across a restart, a damaged draft, a level
// too large for the stage, a drag as one step, and the keys.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include <sys/stat.h>

#include "../../engine/TempFolder.h"
#include "Core/GameManager.h"
#include "Data/LevelData.h"
#include "Game/BlockContainerEdit.h"
#include "Game/BlockController.h"
#include "Game/DeckContainerEdit.h"
#include "EditorAppFixture.h"
#include "Game/EditorSession.h"
#include "Game/LevelEditorManager.h"
#include "Game/PlayerSetupManager.h"
#include "Scenes/EditorScene.h"
#include "UI/EditorMessagePopup.h"
#include "UI/PictureChooser.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace {

using namespace Quorvel;
using Engine::Color;


// One editor, as the app opens it, on a user folder that outlives it (for restarts): it takes up
// the draft it finds.
struct Editor : QuorvelTest::EditorApp {
    // By default the draft in the user folder is restored; tests that need a known starting stage
    // pass false.
    explicit Editor(bool restoreDraft = true) : EditorApp(restoreDraft) {}
};

class EditorSessionTest : public QuorvelTest::EditorAppTest {
protected:
    std::string Draft() const { return (user.Root() / EditorSession::DRAFT_FILE_NAME).string(); }
};

// A document without the colorizer's seed, which every editor draws afresh.
std::string WithoutSeed(const std::string& doc) {
    // The ordered variant keeps the keys in document order, so two documents can still be compared
    // as plain text after the seed is removed.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(doc);
    json["editor"].erase("colorSeed");
    return json.dump();
}

// The color a level shows for a code: its palette entry, else the built-in block color.
Color Resolved(const LevelData& level, int code) {
    // Palette codes start at 1: code 1 reads palette[0]. With a palette of two entries, code 3
    // falls through to the built-in color at index 3, and a code outside both gives white.
    if (code >= 1 && static_cast<std::size_t>(code) <= level.palette.size()) return level.palette[code - 1];
    static const std::vector<Color> builtIn = BlockController::DefaultBlockColors();
    return code >= 0 && static_cast<std::size_t>(code) < builtIn.size() ? builtIn[code] : Color::White();
}

// The tolerance is half of one 8-bit step, about 0.002: 0.500 and 0.501 pass as equal, 0.500 and
// 0.503 do not. Alpha is not compared.
void ExpectSameColor(Color a, Color b, const std::string& what) {
    EXPECT_NEAR(a.r, b.r, 0.5f / 255.0f) << what;
    EXPECT_NEAR(a.g, b.g, 0.5f / 255.0f) << what;
    EXPECT_NEAR(a.b, b.b, 0.5f / 255.0f) << what;
}

// One editor opens the levels one after another, so each opening also has to replace everything
// the previous level left on the stage.
TEST_F(EditorSessionTest, EveryShippedLevelOpensAndSavesBackAsItWas) {
    Editor editor;
    std::vector<Engine::UnreadableFile> unreadable;
    const auto shipped = Engine::Resources::LoadAllText("Levels", ".json", unreadable);
    // Keeps the loop from passing without having checked anything when the levels are not found.
    ASSERT_GE(shipped.size(), 12u);
    for (const Engine::TextAsset& asset : shipped) {
        SCOPED_TRACE(asset.name);
        std::unique_ptr<LevelData> original = LevelData::CreateFromJson(asset.text);
        ASSERT_NE(original, nullptr);
        ASSERT_TRUE(editor.session->OpenLevel(asset.name));
        editor.Frames(2);
        const LevelData saved = LevelEditorManager::Instance->BuildLevelData(asset.name);
        ASSERT_EQ(saved.Rows(), original->Rows());
        ASSERT_EQ(saved.Cols(), original->Cols());
        for (int r = 0; r < original->Rows(); ++r)
            for (int c = 0; c < original->Cols(); ++c) {
                const int was = original->GetCell(r, c), now = saved.GetCell(r, c);
                // Color codes may be numbered differently after a save, so only emptiness is
                // compared by code; a filled cell is compared by the color its code stands for.
                ASSERT_EQ(was == 0, now == 0) << "cell " << r << ", " << c;
                if (was) ExpectSameColor(Resolved(saved, now), Resolved(*original, was), "cell");
            }
        // The sizes are asserted before the loops because both decks are indexed with the same j
        // and i.
        ASSERT_EQ(saved.deck.size(), original->deck.size());
        for (std::size_t j = 0; j < saved.deck.size(); ++j) {
            ASSERT_EQ(saved.deck[j].pigs.size(), original->deck[j].pigs.size());
            for (std::size_t i = 0; i < saved.deck[j].pigs.size(); ++i) {
                EXPECT_EQ(saved.deck[j].pigs[i].a, original->deck[j].pigs[i].a);
                // A pig shoots the blocks of its code: it keeps the color of its code's blocks.
                ExpectSameColor(Resolved(saved, saved.deck[j].pigs[i].c),
                                Resolved(*original, original->deck[j].pigs[i].c), "pig");
            }
        }
        EXPECT_EQ(saved.holdingCount, original->holdingCount);
        EXPECT_NEAR(saved.holdingSpacing, original->holdingSpacing, 1e-4f);
        EXPECT_NEAR(saved.blockScale, original->blockScale, 1e-4f);
        EXPECT_EQ(saved.maxTraces, original->maxTraces);
    }
}

TEST_F(EditorSessionTest, RandomActionsUndoneGiveTheStartAndRedoneTheEnd) {
    // Six fixed seeds make a failure repeatable: the seed in the trace is enough to replay the
    // same actions.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Editor editor(false);
        std::mt19937 random(seed);
        const std::string start = editor.session->CaptureDocument();
        // Gives 0 to n - 1. The remainder is used instead of a standard distribution, whose
        // results may differ between libraries for the same seed.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const char* sliders[] = {"RowsSlider",        "ColsSlider",         "SizeSlider",
                                 "DeckColumnsSlider", "HoldingCountSlider", "HoldingGapSlider",
                                 "TraysSlider",       "ColorsSlider",       "PigCountSlider1"};
        for (int step = 0; step < 14; ++step) {
            switch (pick(5)) {
                case 0:
                // Two of the five picks share this branch, so sliders are moved about twice as
                // often as any other action is taken.
                case 1: {
                    const char* name = sliders[pick(9)];
                    Engine::Slider* slider = editor.Control<Engine::Slider>(name);
                    ASSERT_NE(slider, nullptr) << name;
                    // pick(1000) reaches 999, so t covers 0 to 1 with both ends included and a
                    // slider can land exactly on its minimum or maximum.
                    const float t = static_cast<float>(pick(1000)) / 999.0f;
                    editor.Slider(
                        name, slider->GetMinValue() + (slider->GetMaxValue() - slider->GetMinValue()) * t);
                    break;
                }
                case 2:
                    // The toggle or a slider may be given the value it already has, so an action
                    // need not change the document.
                    editor.Control<Engine::Toggle>("ColorizeToggle")->SetIsOn(pick(2) == 0);
                    editor.Frames(3);
                    break;
                case 3:
                    editor.Control<Engine::InputField>("LevelNameField")
                        ->SetText("Level" + std::to_string(pick(50)));
                    editor.Frames(3);
                    break;
                case 4:
                    if (auto* setup = editor.world->FindObjectOfType<PlayerSetupManager>())
                        setup->SetupPlayers();
                    editor.Frames(3);
                    break;
            }
        }
        // The end document and the step count have to be taken before the undo loop below, which
        // empties the undo steps.
        const std::string end = editor.session->CaptureDocument();
        const std::size_t steps = editor.session->undoSteps.size();
        // Fourteen actions need not give fourteen steps; this only makes sure there is enough
        // history for the undo and redo to mean something.
        ASSERT_GT(steps, 3u);
        while (editor.session->Undo()) editor.Frames(3);
        // The comparison sits inside EXPECT_TRUE so that a failure prints the short note and not
        // two whole documents.
        EXPECT_TRUE(editor.session->CaptureDocument() == start) << "undone to the start";
        // Redo has to succeed exactly as many times as there were undo steps; the call after the
        // loop must then find nothing left.
        for (std::size_t i = 0; i < steps; ++i) {
            ASSERT_TRUE(editor.session->Redo());
            editor.Frames(3);
        }
        EXPECT_FALSE(editor.session->Redo());
        EXPECT_TRUE(editor.session->CaptureDocument() == end) << "redone to the end";
    }
}

TEST_F(EditorSessionTest, TheDraftCarriesTheStageAcrossARestart) {
    std::string before;
    {
        // The inner scope destroys this editor before the next one starts on the same user folder,
        // which is what makes it a restart.
        Editor editor;
        editor.PaintAndSetUp();
        editor.Slider("RowsSlider", 7.0f);
        editor.Control<Engine::InputField>("LevelNameField")->SetText("Carried");
        editor.Frames(80);  // past the second between two writes
        ASSERT_TRUE(std::filesystem::exists(Draft()));
        // The draft already on disk lacks this change, so the comparison after the restart fails
        // unless closing writes it once more.
        editor.Slider("ColsSlider", 6.0f);  // written when the editor closes
        before = editor.session->CaptureDocument();
    }
    Editor again;
    // Whole documents are compared here, seed included: the restored draft must bring back its own
    // seed and not a freshly drawn one.
    EXPECT_TRUE(again.session->CaptureDocument() == before) << "the stage as it was";
    EXPECT_EQ(again.world->FindObjectOfType<EditorMessagePopup>()->messageText->text,
              "Your last draft is back on the stage");
    EXPECT_TRUE(again.world->FindObjectOfType<PlayerSetupManager>()->playersAreSetUp);
}

TEST_F(EditorSessionTest, ADamagedDraftIsKeptAsideAndANewStageStarts) {
    std::string blank;
    {
        Editor fresh(false);
        // The reference for an empty stage, taken before any damaged draft exists.
        blank = fresh.session->CaptureDocument();
    }
    struct Case {
        std::string damage;
        const char* reason;  ///< in the message
        const char* keptAs;  ///< never over an earlier damaged draft
    };
    // The order matters: every case leaves one more file aside, and the next case expects the
    // following number in its name. A case inserted in the middle shifts the names of those after
    // it.
    const std::vector<Case> cases = {
        {"{\"level\": {\"gridWidth\": 3", "it is not JSON text", "editor-draft.bad.json"},
        {"not json at all", "it is not JSON text", "editor-draft.bad-2.json"},
        {"{\"level\": {\"gridWidth\": 40, \"gridHeight\": 40}}", "larger than the stage", "editor-draft.bad-3.json"},
        // A value of the wrong type in the level: the level reader's message, no abort.
        {R"({"level":{"gridWidth":"2","gridHeight":2},"editor":{}})", "\"level.gridWidth\" must be an integer",
         "editor-draft.bad-4.json"},
        {"[1, 2]", "it is not JSON text", "editor-draft.bad-5.json"},
        {std::string(2000, '['), "nested deeper than", "editor-draft.bad-6.json"},
    };
    for (const Case& c : cases) {
        // One case is 2000 characters long, so the trace shows only its start.
        SCOPED_TRACE(c.damage.substr(0, 80));
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the editor looks for a draft.
        std::ofstream(Draft()) << c.damage;
        Editor editor;
        EXPECT_FALSE(std::filesystem::exists(Draft()));
        std::ifstream kept((user.Root() / c.keptAs).string());
        // The file set aside has to hold the same bytes as the damaged draft, so nothing the
        // author had is lost.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.damage);
        const std::string message = editor.world->FindObjectOfType<EditorMessagePopup>()->messageText->text;
        EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find(c.keptAs), std::string::npos) << message;
        EXPECT_TRUE(WithoutSeed(editor.session->CaptureDocument()) == WithoutSeed(blank)) << "an empty stage";
    }
    // Checked after all the cases, because a later one could have replaced the first file kept.
    std::ifstream first((user.Root() / EditorSession::DAMAGED_DRAFT_FILE_NAME).string());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), cases[0].damage) << "never overwritten";
}

// Values of the wrong type in the editor's part take their defaults; the stage comes back and the
// message names them. Each of these aborted the editor on every start.
TEST_F(EditorSessionTest, AWrongTypeInTheDraftTakesTheDefaultAndSaysSo) {
    // The level part is valid in every case, so whatever is reported comes from the editor part.
    // Its gridHeight of 2 is what RowsSlider shows later.
    const std::string level =
        R"("level":{"gridWidth":2,"gridHeight":2,"blocks":[{"x":0,"y":0,"color":"1"}],"pigs":[{"slot":0,"color":"1","ammo":1}]})";
    struct Case {
        std::string editor;
        const char* problem;  ///< empty: nothing to tell
    };
    // An empty problem means the value is passed over without a word: a null picture and a pig
    // entry holding a string must still give the plain "draft is back" message.
    const std::vector<Case> cases = {
        {R"({"canColorize":1})", "\"editor.canColorize\" must be true or false, not number"},
        {R"({"playersAreSetUp":"no"})", "\"editor.playersAreSetUp\" must be true or false, not string"},
        {R"({"picture":null})", ""},
        {R"({"picture":7})", "\"editor.picture\" must be a string, not number"},
        {R"({"levelName":[1]})", "\"editor.levelName\" must be a string, not array"},
        {R"({"colorSeed":1e40})", "\"editor.colorSeed\""},
        {R"({"cells":{"a":1}})", "\"editor.cells\" must be an array, not object"},
        {R"({"pigs":[[1,1,1,1,"x",2]]})", ""},
        {R"(5)", "\"editor\" must be an object, not number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        // The case's text is inserted as raw JSON, which lets the last case make "editor" itself a
        // number.
        std::ofstream(Draft()) << "{" << level << ",\"editor\":" << c.editor << "}";
        // The capture has to exist before the editor, since the draft is read, and its problems
        // logged, while the editor starts.
        Engine::LogCapture log;
        Editor editor;
        EXPECT_TRUE(std::filesystem::exists(Draft())) << "not set aside";
        EXPECT_FALSE(std::filesystem::exists(user.Root() / EditorSession::DAMAGED_DRAFT_FILE_NAME));
        EXPECT_EQ(editor.Control<Engine::Slider>("RowsSlider")->GetValue(), 2.0f) << "the draft's stage";
        const std::string message = editor.world->FindObjectOfType<EditorMessagePopup>()->messageText->text;
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(message, "Your last draft is back on the stage");
        } else {
            EXPECT_NE(message.find("took the default"), std::string::npos) << message;
            const std::string problem = c.problem;
            // Cuts the setting's name out of the first pair of quotes. For "editor.canColorize"
            // the closing quote is at index 19, so substr(1, 18) leaves editor.canColorize. The
            // popup needs to name just the setting, while the log carries the full sentence.
            const std::string setting = problem.substr(1, problem.find('"', 1) - 1);
            EXPECT_NE(message.find(setting), std::string::npos) << message;
            EXPECT_EQ(log.Count(problem), 1) << "the log says what is wrong";
        }
    }
}

// A FIFO never blocks the start: as the draft it is set aside; as the draft's picture it is refused.
TEST_F(EditorSessionTest, AFifoAsTheDraftOrItsPictureDoesNotBlock) {
    // Opening a FIFO for reading waits until something opens it for writing, and nothing here
    // does. An editor that simply opened the draft would hang this test, not fail it.
    ASSERT_EQ(::mkfifo(Draft().c_str(), 0600), 0);
    {
        Editor editor;
        EXPECT_TRUE(std::filesystem::is_fifo(user.Root() / EditorSession::DAMAGED_DRAFT_FILE_NAME));
        EXPECT_NE(editor.world->FindObjectOfType<EditorMessagePopup>()->messageText->text.find("not a regular file"),
                  std::string::npos);
    }
    const std::string fifo = user.Path("picture.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // This can write a regular file only because the first editor moved the FIFO off the draft's
    // path; with the FIFO still there, opening it for writing would wait for a reader.
    std::ofstream(Draft()) << R"({"level":{"gridWidth":3,"gridHeight":2,"pigs":[{"slot":0,"color":"1","ammo":1}]},"editor":{"picture":")" << fifo << "\"}}";
    Engine::LogCapture log;
    Editor editor;
    // Three columns show that the level part was restored although its picture was refused.
    EXPECT_EQ(editor.Control<Engine::Slider>("ColsSlider")->GetValue(), 3.0f);
    EXPECT_EQ(log.Count("PictureChooser: cannot use '" + fifo + "' as a picture: not a file"), 1);
}

// The editor's messages share one popup, and no message's timer hides another's: the pig setup's
// refusal (1 s of its own) and a later message.
TEST_F(EditorSessionTest, OneMessagesEndDoesNotHideALaterOne) {
    // Starts without a draft, so no "draft is back" message is mixed into the timing.
    Editor editor(false);
    auto* popup = editor.world->FindObjectOfType<EditorMessagePopup>();
    editor.Click("SetupPlayersButton");  // an empty stage of one color: refused with a message
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_NE(popup->messageText->text.find("color"), std::string::npos) << popup->messageText->text;
    // Half of the refusal's second passes before the next message, so the old timer is still
    // running when the new text appears.
    editor.Frames(30);
    popup->Show("Saved level 'Later'");
    editor.Frames(60);  // past the refusal's own second
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_EQ(popup->messageText->text, "Saved level 'Later'");
    // By now the later message has been up for 160 frames. It has to outlast the first 60 and be
    // gone by the end.
    editor.Frames(100);
    EXPECT_FALSE(popup->IsShowing());
}

// A damaged draft that cannot be set aside stays, and no draft is written over it.
TEST_F(EditorSessionTest, ADamagedDraftThatCannotBeSetAsideIsNeverWrittenOver) {
    std::ofstream(Draft()) << "damaged";
    // The first name is taken by a file and the numbered ones by directories, which leaves no free
    // name to set the draft aside under.
    std::ofstream((user.Root() / EditorSession::DAMAGED_DRAFT_FILE_NAME).string()) << "older";
    // Counting starts at 2 because the first damaged draft is kept under a name without a number.
    for (int n = 2; n <= EditorSession::MAX_DAMAGED_DRAFTS; ++n)
        std::filesystem::create_directory(user.Root() / ("editor-draft.bad-" + std::to_string(n) + ".json"));
    Editor editor;
    const std::string message = editor.world->FindObjectOfType<EditorMessagePopup>()->messageText->text;
    EXPECT_NE(message.find("nor set aside"), std::string::npos) << message;
    EXPECT_NE(message.find("will not write a draft over it"), std::string::npos) << message;
    // A change followed by enough frames would normally bring a draft write; the explicit
    // WriteDraft() after it checks the direct way as well.
    editor.Slider("RowsSlider", 5.0f);
    editor.Frames(80);
    EXPECT_FALSE(editor.session->WriteDraft());
    std::ifstream draft(Draft());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(draft), {}), "damaged");
    std::ifstream older((user.Root() / EditorSession::DAMAGED_DRAFT_FILE_NAME).string());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older");
}

// A draft that cannot be written is told on screen, once, and the log names the file at fault.
TEST_F(EditorSessionTest, ADraftThatCannotBeWrittenIsToldOnce) {
    // A folder stands where the temporary file has to go, so that file cannot be opened. The child
    // folder inside also keeps a plain remove from clearing the way.
    std::filesystem::create_directories(user.Root() / "editor-draft.json.tmp" / "inside");
    Engine::LogCapture log;
    Editor editor(false);
    // Each value differs from the one before, so every round changes the stage and gives a reason
    // to write the draft again.
    for (float rows : {4.0f, 5.0f, 6.0f}) {
        editor.Slider("RowsSlider", rows);
        editor.Frames(70);  // past the second between two writes
    }
    const std::vector<std::string> errors = log.Texts(Engine::LogLevel::Error);
    // Three failed rounds must give one error. It is an assertion because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("editor-draft.json.tmp"), std::string::npos) << errors[0];
    EXPECT_EQ(log.Count("Editor: the draft cannot be written"), 1);
    // Clears the obstacle while the same editor runs on: the failure must not switch draft writing
    // off for good.
    std::filesystem::remove_all(user.Root() / "editor-draft.json.tmp");
    editor.Slider("RowsSlider", 7.0f);
    editor.Frames(70);
    EXPECT_TRUE(std::filesystem::exists(Draft())) << "written once it can be";
    EXPECT_EQ(log.Count("Editor: the draft is written again"), 1);
}

// Colors read from a file are clamped to 0..1: 1e300 would be infinite, and saved as null.
TEST_F(EditorSessionTest, ColorsReadFromTheDraftAreClampedToZeroToOne) {
    std::ofstream(Draft()) << R"({"level":{"gridWidth":2,"gridHeight":1,"blocks":[{"x":0,"y":0,"color":"1"},)"
                           << R"({"x":1,"y":0,"color":"1"}],"pigs":[{"slot":0,"color":"1","ammo":2}]},)"
                           << R"("editor":{"cells":[[1e300,-1e300,0.5,1],[2,0.25,1e-300,7]],)"
                           << R"("pigs":[[1e300,0,0,1e300,2,1]]}})";
    Editor editor;
    const nlohmann::json doc = nlohmann::json::parse(editor.session->CaptureDocument());
    const auto& cells = doc["editor"]["cells"];
    ASSERT_EQ(cells.size(), 2u);
    // Traced per value: 1e300 becomes 1, -1e300 becomes 0, 2 and 7 become 1, and 1e-300 is too
    // small for a float and reads as 0. Values already in range, such as 0.5 and 0.25, stay as
    // they are.
    const std::vector<std::vector<float>> expected = {{1, 0, 0.5f, 1}, {1, 0.25f, 0, 1}};
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(cells[k][i].get<float>(), expected[k][i], 1e-6) << k << i;
    // Pig colors have to go through the same clamping as the cells.
    EXPECT_EQ(doc["editor"]["pigs"][0][0].get<float>(), 1.0f);
    const LevelData saved = LevelEditorManager::Instance->BuildLevelData("Clamped");
    for (const Color& color : saved.palette) EXPECT_NE(Color::ToHexRGBA(color), "#FF00FFFF");
}

// Text that is no UTF-8 (a Latin-1 file name, a stray byte in a typed name) never stops a
// document: what is shown and written is UTF-8; the picture's file is kept byte for byte.
TEST_F(EditorSessionTest, TextThatIsNoUtf8IsWrittenAsUtf8AndThePictureKeepsItsBytes) {
    // The byte E9 followed by a dot is not a valid UTF-8 sequence, though it is a legal file name
    // on file systems that take any bytes.
    const std::string latin1 = user.Path("caf\xe9.png");
    // Four by four pixels with four bytes each, all set to 200: just enough for a real picture to
    // load.
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    ASSERT_TRUE(Engine::Texture2D::SavePng(latin1, 4, 4, rgba));
    std::string doc;
    {
        Editor editor(false);
        editor.Control<Engine::InputField>("LevelNameField")->SetText("Na\xFFme");
        editor.world->GetModule<Engine::UiModule>().QueueFileDrop(latin1);
        editor.Frames(3);
        EXPECT_EQ(editor.world->FindObjectOfType<PictureChooser>()->currentPath, latin1);
        doc = editor.session->CaptureDocument();
        // With exceptions switched off, a parse error gives a discarded value, so the assertion
        // below reports it instead of the test ending in a throw.
        const nlohmann::json parsed = nlohmann::json::parse(doc, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded());
        // EF BF BD is the UTF-8 form of U+FFFD, the replacement character; it takes the place of
        // the one bad byte and the text around it stays.
        EXPECT_EQ(parsed["editor"]["levelName"], "Na\xEF\xBF\xBDme");
        EXPECT_EQ(parsed["editor"]["picture"], user.Path("caf\xEF\xBF\xBD.png"));
        editor.Frames(80);
    }
    Editor again;
    // The picture text in the document has lost the original byte, so finding the exact path again
    // shows that the draft carries the file's bytes as well as the readable text.
    EXPECT_EQ(again.world->FindObjectOfType<PictureChooser>()->currentPath, latin1) << "the same file";
    EXPECT_EQ(again.world->FindObjectOfType<PictureChooser>()->nameText->text, "caf\xEF\xBF\xBD");
}

TEST_F(EditorSessionTest, ALevelLargerThanTheStageLeavesItAsItWas) {
    Editor editor(false);
    // Taken once, before the loop: each refused level must leave this same document, so the
    // refusals cannot add up to a change either.
    const std::string before = editor.session->CaptureDocument();
    struct Case {
        int rows, cols, columns, pigs, holding;
    };
    // Most cases bend one number of a level of 4 rows, 4 columns, 2 deck columns, 3 pigs and 5
    // holding places: 21 rows, 30 columns, 6 deck columns, 10 pigs, 7 holding places. The last two
    // have an empty grid and an empty deck, which are refused as well.
    for (const Case& c :
         {Case{21, 4, 2, 3, 5}, Case{4, 30, 2, 3, 5}, Case{4, 4, 6, 3, 5}, Case{4, 4, 2, 10, 5},
          Case{4, 4, 2, 3, 7}, Case{0, 0, 2, 3, 5}, Case{4, 4, 0, 3, 5}}) {
        LevelData level;
        level.layoutRows.assign(static_cast<std::size_t>(c.rows),
                                LevelRow{std::vector<int>(static_cast<std::size_t>(c.cols), 1)});
        level.deck.assign(static_cast<std::size_t>(c.columns),
                          DeckColumn{std::vector<PigInfo>(static_cast<std::size_t>(c.pigs), PigInfo{1, 3})});
        level.holdingCount = c.holding;
        std::string error;
        EXPECT_FALSE(editor.session->ApplyLevel(level, error));
        EXPECT_FALSE(error.empty());
        // Frames run before the comparison so that a change showing up only on a later update
        // would be caught too.
        editor.Frames(2);
        EXPECT_TRUE(editor.session->CaptureDocument() == before) << "the stage as it was";
    }
}

TEST_F(EditorSessionTest, ADragIsOneStepAndTheKeysUndoRedoAndClose) {
    Editor editor(false);
    // The steps are counted from here, so the test does not depend on the history being empty at
    // the start.
    const std::size_t steps = editor.session->undoSteps.size();
    Engine::Slider* rows = editor.Control<Engine::Slider>("RowsSlider");
    std::array<Engine::Vector2, 4> corners;
    // The corners are read straight afterwards, so the layout has to be current or the pointer
    // would miss the slider.
    editor.Ui().UpdateLayout();
    ASSERT_TRUE(Engine::RectTransform::ScreenCornersOf(*rows->GetNode(), corners));
    // Midpoints of the slider's left and right edges, so the drag runs level through its middle.
    const Engine::Vector2 left = (corners[0] + corners[1]) * 0.5f, right = (corners[2] + corners[3]) * 0.5f;
    editor.world->QueuePointerMove(left);
    editor.world->QueuePointerDown(left);
    // One move per frame, each a twentieth of the way: the session sees the value change while the
    // pointer is still down and must not record a step for each change.
    for (int i = 1; i <= 20; ++i) {
        editor.world->QueuePointerMove(left + (right - left) * (static_cast<float>(i) / 20.0f));
        editor.Frames(1);
    }
    editor.world->QueuePointerUp(right);
    editor.Frames(4);
    EXPECT_EQ(rows->GetValue(), 20.0f);
    EXPECT_EQ(editor.session->undoSteps.size(), steps + 1) << "twenty frames of dragging, one step";

    editor.Key("ctrl+z");
    // 10 is the value before the drag: one undo takes back the whole movement, not its last
    // twentieth.
    EXPECT_EQ(rows->GetValue(), 10.0f);
    editor.Key("ctrl+shift+z");
    EXPECT_EQ(rows->GetValue(), 20.0f);
    // Goes back to 10 once more so that the second redo shortcut, ctrl+y, has something to redo.
    editor.Key("ctrl+z");
    editor.Key("ctrl+y");
    EXPECT_EQ(rows->GetValue(), 20.0f);

    editor.Click("PainterTabButton");
    ASSERT_NE(editor.world->FindNode("PainterPanel"), nullptr);
    editor.Key("escape");
    EXPECT_EQ(editor.world->FindNode("PainterPanel"), nullptr);
}

TEST_F(EditorSessionTest, AHundredStepsAreKeptAndANewActionClearsTheRedoSteps) {
    Editor editor(false);
    // The values run 1 to 20 and start over (i = 19 gives 20, i = 20 gives 1), so neighbouring
    // values differ and every call is a real change.
    for (int i = 0; i < 120; ++i) editor.Slider("RowsSlider", static_cast<float>(1 + i % 20));
    EXPECT_GE(editor.session->undoSteps.size(), 100u);
    editor.session->Undo();
    editor.Frames(3);
    EXPECT_EQ(editor.session->redoSteps.size(), 1u);
    // A new action after an undo starts another line of history; the undone step no longer fits on
    // it and has to go.
    editor.Slider("ColsSlider", 4.0f);
    EXPECT_TRUE(editor.session->redoSteps.empty());
}

}  // namespace

namespace {

// A level without a palette: its green blocks and green pigs (code 3) stay one color on the stage,
// so a save keeps the pigs shooting those blocks (the game's own pigs know only pink and blue).
TEST_F(EditorSessionTest, PigsOfALevelWithoutAPaletteKeepTheirBlocksColor) {
    Editor editor(false);
    LevelData level;
    // Three equal rows make six blocks of code 3 and three of code 4, matching the 6 and 3 given
    // to the two pigs below.
    level.layoutRows.assign(3, LevelRow{{3, 3, 4}});
    level.deck = {DeckColumn{{PigInfo{3, 6}, PigInfo{4, 3}}}};
    std::string error;
    ASSERT_TRUE(editor.session->ApplyLevel(level, error)) << error;
    const LevelData saved = LevelEditorManager::Instance->BuildLevelData("Green");
    ASSERT_EQ(saved.palette.size(), 2u) << "green and yellow, nothing else";
    // Pig and block are compared inside the saved level, not with the original 3 and 4, because
    // the save builds its own two-color palette and may number the codes anew.
    EXPECT_EQ(saved.deck[0].pigs[0].c, saved.GetCell(0, 0));
    EXPECT_EQ(saved.deck[0].pigs[1].c, saved.GetCell(0, 2));
}

}  // namespace
