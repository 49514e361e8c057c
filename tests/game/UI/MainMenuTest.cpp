// The screens' controller: start-up screen, level buttons, result panels, power-up buttons and
// their first-use explainers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "UI/MainMenu.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Prefs.h"
#include "engine/TempFolder.h"
#include "engine/Text.h"
#include "engine/UiModule.h"
#include "game/Core/MatchFixture.h"

namespace QuorvelTest {
namespace {

using Quorvel::MainMenu;
using Quorvel::PigInfo;

// Builds a complete set of screens by hand, connects them to a MainMenu and a two-level
// GameManager, and checks how taps, wins and losses change the panels, labels, counters and saved
// preferences. Each test first steps the world once, directly or through StartLevel, so that the
// menu's own start has run. After that it acts through Click, which queues a tap and runs a frame,
// or through RunInFrame, which calls the code directly. Wins and losses start in the GameManager
// and reach the screens through its uiController pointer. Preferences live in a file in the
// temporary folder, and several tests open a second store on that file to see what has really been
// written.
class MainMenuTest : public MatchTest {
protected:
    MainMenuTest() {
        // Installed before the menu exists, so that whatever it reads or writes goes to this file
        // and not to preferences left by another run. The temp member is already built here, since
        // members are constructed before the constructor body runs.
        Engine::Prefs::Install(Engine::PrefsStore(temp.Path("prefs.json")));
        // The two levels differ in block count, two for Level1 and one for Level2, so the size of
        // activeBlocks tells which one is loaded.
        gm->levels = {MakeLevel("Level1", {{1, 1}}, {{PigInfo{1, 2}}, {PigInfo{1, 2}}}),
                      MakeLevel("Level2", {{2}}, {{PigInfo{2, 1}}})};

        Engine::Node* soundNode = world.CreateNode("Sound");
        sound = soundNode->AddComponent<Quorvel::SoundManager>();
        sound->sfxSource = soundNode->AddComponent<Engine::AudioSource>();
        // The samples are silent. What matters is the name "pop", which the tests look for in the
        // list of recorded plays.
        sound->popClip = Engine::AudioClip::Create("pop", 8000, 1, std::vector<float>(8, 0.0f));

        // The parts that tests rely on when they look at a copy: the Button they tap and a Text in
        // a child, where the level number is read.
        buttonTemplate->AddComponent<Engine::Image>();
        buttonTemplate->AddComponent<Engine::Button>();
        Engine::World::CreateTemplateChild(*buttonTemplate, "Label")->AddComponent<Engine::Text>();

        Engine::Node* root = world.CreateNode("Screens");
        menu = root->AddComponent<MainMenu>();
        menu->mainMenuPanel = world.CreateNode("MainMenuPanel", root);
        menu->levelButtonContainer = world.CreateNode("LevelButtons", menu->mainMenuPanel);
        // Hands over a plain pointer; the fixture's unique_ptr keeps the ownership, so the
        // template must stay alive as long as the menu may copy it.
        menu->levelButtonTemplate = buttonTemplate.get();
        menu->playBtn = MakeButton("PlayButton", menu->mainMenuPanel);
        menu->gameHUDPanel = world.CreateNode("HudPanel", root);
        menu->currentLevelText =
            world.CreateNode("LevelText", menu->gameHUDPanel)->AddComponent<Engine::Text>();
        menu->handPickerBtn = MakeButton("HandPickerButton", menu->gameHUDPanel);
        menu->shuffleBtn = MakeButton("ShuffleButton", menu->gameHUDPanel);
        menu->superShootBtn = MakeButton("SuperShootButton", menu->gameHUDPanel);
        menu->trayBtn = MakeButton("TrayButton", menu->gameHUDPanel);
        menu->handPickerCountText =
            world.CreateNode("HandPickerCount", menu->gameHUDPanel)->AddComponent<Engine::Text>();
        menu->shuffleCountText =
            world.CreateNode("ShuffleCount", menu->gameHUDPanel)->AddComponent<Engine::Text>();
        // Shuffle is the one power-up that gets an explainer popup here. The tray button has none,
        // which is what the test of a power-up without a popup depends on.
        menu->shufflePopup = world.CreateNode("ShufflePopup", root);
        menu->shuffleCloseBtn = MakeButton("ShuffleClose", menu->shufflePopup);
        menu->levelClearedPanel = world.CreateNode("LevelClearedPanel", root);
        menu->rewardCoinsText =
            world.CreateNode("Reward", menu->levelClearedPanel)->AddComponent<Engine::Text>();
        menu->continueBtn = MakeButton("ContinueButton", menu->levelClearedPanel);
        menu->gameOverPanel = world.CreateNode("GameOverPanel", root);
        menu->restartBtn = MakeButton("RetryButton", menu->gameOverPanel);
        menu->failedReasonText =
            world.CreateNode("FailedReasonText", menu->gameOverPanel)->AddComponent<Engine::Text>();
        menu->clearedHomeBtn = MakeButton("ClearedHomeButton", menu->levelClearedPanel);
        menu->failedHomeBtn = MakeButton("FailedHomeButton", menu->gameOverPanel);
        // The order matters: the explainer test picks "not now" as index 0 and the backdrop as
        // index 1.
        menu->dismissButtons = {MakeButton("ShuffleNotNowButton", menu->shufflePopup),
                                MakeButton("ShuffleBackdrop", menu->shufflePopup)};
        menu->playButtonText =
            world.CreateNode("PlayLabel", menu->playBtn->GetNode())->AddComponent<Engine::Text>();
        // The way back from the match to the screens: CheckWinCondition and TriggerGameOver bring
        // up their result panels through this pointer.
        gm->uiController = menu;
    }

    // The Image sits on the same node as the Button because the tint tests read the button's
    // colour from there.
    Engine::Button* MakeButton(const std::string& name, Engine::Node* parent) {
        Engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<Engine::Image>();
        return node->AddComponent<Engine::Button>();
    }

    /// A tap on the button, dispatched in the next frame as the UI does it.
    void Click(Engine::Button* button) {
        // Queued instead of invoking onClick, so that the UI's own rules apply, such as a tap on a
        // button that is not interactable having no effect.
        world.GetModule<Engine::UiModule>().QueueClick(button);
        world.Step(DT);
    }

    /// Starts the menu and loads level index as the play button would.
    void StartLevel(int index) {
        // The menu's start runs in its first frame and shows the main menu alone. Without this
        // step that would happen after the level was loaded and cover the game screen again. On
        // later calls it is just one more frame.
        world.Step(DT);
        RunInFrame([&] { menu->OnLevelSelected(index); });
    }

    // Gives the buttons in child order, so index 0 is the one labelled 1. Children already marked
    // for destruction are left out, because they can still be listed under the container.
    std::vector<Engine::Button*> LevelButtons() const {
        std::vector<Engine::Button*> buttons;
        for (Engine::Node* child : menu->levelButtonContainer->GetChildren())
            if (!child->IsDestroyPending()) buttons.push_back(child->GetComponent<Engine::Button>());
        return buttons;
    }

    EngineTest::TempFolder temp;
    std::unique_ptr<Engine::Node> buttonTemplate = Engine::World::CreateTemplate("LevelButton");
    Quorvel::SoundManager* sound = nullptr;
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, SceneStartShowsOnlyTheMainMenuWithFourNumberedLevelButtons) {
    // Switched on by hand, so that finding these two hidden below proves that the menu's start hid
    // them.
    menu->gameHUDPanel->SetActive(true);
    menu->shufflePopup->SetActive(true);
    world.Step(DT);

    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
    EXPECT_FALSE(menu->gameHUDPanel->IsActiveSelf());
    EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
    EXPECT_FALSE(menu->levelClearedPanel->IsActiveSelf());
    EXPECT_FALSE(menu->gameOverPanel->IsActiveSelf());
    std::vector<Engine::Button*> buttons = LevelButtons();
    // There are four buttons although the fixture has only two levels. The assertion ends the test
    // here if there are fewer, before the loop reads past the end.
    ASSERT_EQ(buttons.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buttons[i]->GetNode()->GetComponentInChildren<Engine::Text>()->text, std::to_string(i + 1));
}

TEST_F(MainMenuTest, WithTwoLevelsButtonsThreeAndFourLoadTheFirstLevel) {
    world.Step(DT);
    // These are indices, so they stand for the buttons labelled 3 and 4.
    for (int button : {2, 3}) {
        SCOPED_TRACE(button);
        menu->mainMenuPanel->SetActive(true);
        Click(LevelButtons()[1]);  // level 2 first, so that loading level 1 is seen
        ASSERT_EQ(gm->currentLevelIndex, 1);
        // The tap on level 2 has just hidden this panel. It is shown again so that the check below
        // can only pass if the second tap hides it too.
        menu->mainMenuPanel->SetActive(true);
        Click(LevelButtons()[button]);
        // An index past the last level falls back to the first and does not wrap by remainder:
        // with two levels, 3 % 2 would give index 1, but button 3 must load index 0.
        EXPECT_EQ(gm->currentLevelIndex, 0);
        EXPECT_EQ(menu->currentLevelText->text, "LEVEL 1");
        EXPECT_FALSE(menu->mainMenuPanel->IsActiveSelf());
        EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());
    }
}

TEST_F(MainMenuTest, PlayLoadsTheCurrentLevelAndEveryPressClicks) {
    world.Step(DT);
    // Only the index changes here and nothing is loaded, so the single block found below must come
    // from the play button loading Level2.
    gm->currentLevelIndex = 1;
    // Drops earlier sounds, so that entry 0 below is the first one caused by this press.
    audio->ClearPlays();
    Click(menu->playBtn);
    EXPECT_EQ(gm->currentLevelIndex, 1);
    EXPECT_EQ(gm->activeBlocks.size(), 1u);
    EXPECT_EQ(menu->currentLevelText->text, "LEVEL 2");
    EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());
    ASSERT_FALSE(audio->GetPlays().empty());
    EXPECT_EQ(audio->GetPlays()[0].clipName, "pop");
}

TEST_F(MainMenuTest, ContinueGoesToTheNextLevelAndAfterTheLastBackToTheFirst) {
    StartLevel(0);
    // Emptying the list stands in for clearing the board; CheckWinCondition then treats the match
    // as won.
    gm->activeBlocks.clear();
    RunInFrame([&] { gm->CheckWinCondition(); });
    EXPECT_TRUE(menu->levelClearedPanel->IsActiveSelf());
    EXPECT_FALSE(menu->gameHUDPanel->IsActiveSelf());
    EXPECT_EQ(menu->rewardCoinsText->text, "40");
    // The label still names the level just won, because the next one is not loaded until CONTINUE
    // is pressed.
    EXPECT_EQ(menu->currentLevelText->text, "LEVEL 1");

    Click(menu->continueBtn);
    EXPECT_EQ(gm->currentLevelIndex, 1);
    EXPECT_FALSE(log.Contains("All levels completed"));
    EXPECT_FALSE(menu->levelClearedPanel->IsActiveSelf());
    EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());

    gm->activeBlocks.clear();
    RunInFrame([&] { gm->CheckWinCondition(); });
    Click(menu->continueBtn);
    // Index 1 was the last of two levels, so the next index, 2, is past the end. The menu logs
    // this once and loads index 0, whose two blocks are then on the board.
    EXPECT_EQ(log.Count("[MainMenu] All levels completed! Restarting from first level."), 1);
    EXPECT_EQ(gm->currentLevelIndex, 0);
    EXPECT_EQ(gm->activeBlocks.size(), 2u);
    EXPECT_FALSE(gm->isGameOver);
}

TEST_F(MainMenuTest, RetryReloadsTheSameLevelWithFreshCounts) {
    StartLevel(1);
    // Used up by hand, so that finding SHUFFLE_USES again after the retry shows that the reload
    // reset the count.
    gm->shuffleCount = 0;
    gm->trayCount = 1;
    RunInFrame([&] { gm->TriggerGameOver(); });
    EXPECT_TRUE(menu->gameOverPanel->IsActiveSelf());
    EXPECT_FALSE(menu->levelClearedPanel->IsActiveSelf());

    Click(menu->restartBtn);
    EXPECT_EQ(gm->currentLevelIndex, 1);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_EQ(gm->shuffleCount, Quorvel::GameManager::SHUFFLE_USES);
    EXPECT_EQ(gm->trayCount, Quorvel::GameManager::EXTRA_TRAY_USES);
    EXPECT_FALSE(menu->gameOverPanel->IsActiveSelf());
    EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());
}

TEST_F(MainMenuTest, FirstShufflePressOnlyExplainsClosingShufflesAndLaterPressesShuffleAtOnce) {
    StartLevel(0);
    const int uses = gm->shuffleCount;

    Click(menu->shuffleBtn);
    EXPECT_TRUE(menu->shufflePopup->IsActiveSelf());
    EXPECT_EQ(gm->shuffleCount, uses);
    // Saved at once: a fresh store on the same file sees it.
    EXPECT_EQ(Engine::PrefsStore(temp.Path("prefs.json")).GetInt("Seen_Shuffle"), 1);

    // This button spends the power-up that the first press held back, unlike the dismiss buttons,
    // which close the popup and leave the count alone. Starting from three uses, for instance,
    // closing leaves two and the next press leaves one.
    Click(menu->shuffleCloseBtn);
    EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
    EXPECT_EQ(gm->shuffleCount, uses - 1);
    EXPECT_EQ(menu->shuffleCountText->text, std::to_string(uses - 1));

    Click(menu->shuffleBtn);
    EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
    EXPECT_EQ(gm->shuffleCount, uses - 2);
}

TEST_F(MainMenuTest, AResultPanelClosesAnOpenExplainerWithoutUsingItsPowerup) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        // The press in the first round marks the explainer as seen. Without this reset the second
        // round would shuffle at once and no popup would open.
        Engine::Prefs::SetInt("Seen_Shuffle", 0);
        StartLevel(0);
        const int uses = gm->shuffleCount;
        Click(menu->shuffleBtn);
        ASSERT_TRUE(menu->shufflePopup->IsActiveSelf());

        RunInFrame([&] {
            if (win) {
                gm->activeBlocks.clear();
                gm->CheckWinCondition();
            } else {
                gm->TriggerGameOver();
            }
        });
        EXPECT_TRUE((win ? menu->levelClearedPanel : menu->gameOverPanel)->IsActiveSelf());
        EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
        EXPECT_EQ(gm->shuffleCount, uses);

        // The explainer's close button no longer holds the power-up for the finished match.
        menu->shuffleCloseBtn->onClick.Invoke();
        // The call above goes straight to the event, so the handler runs even though its popup is
        // already hidden. An unchanged count shows that nothing was still waiting to be used.
        EXPECT_EQ(gm->shuffleCount, uses);
        EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
    }
}

TEST_F(MainMenuTest, ASeenExplainerFromAnEarlierRunDoesNotShowAgain) {
    Engine::Prefs::SetInt("Seen_Shuffle", 1);
    Engine::Prefs::Save();
    // Acts as a restart of the game: values held in memory are replaced by what the file contains.
    // Save has to come first, or the new store would not see the flag.
    Engine::Prefs::Install(Engine::PrefsStore(temp.Path("prefs.json")));
    StartLevel(0);
    const int uses = gm->shuffleCount;
    Click(menu->shuffleBtn);
    EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
    EXPECT_EQ(gm->shuffleCount, uses - 1);
}

TEST_F(MainMenuTest, APowerupWithoutAPopupActsFromTheFirstPress) {
    StartLevel(0);
    const int traces = gm->maxTraces;
    Click(menu->trayBtn);
    EXPECT_EQ(gm->maxTraces, traces + 1);
    // With no popup to show, the press does not record anything as seen, and a key that was never
    // written reads as 0.
    EXPECT_EQ(Engine::Prefs::GetInt("Seen_Tray"), 0);
}

TEST_F(MainMenuTest, ButtonTintAndInteractabilityFollowCountAndHandPicker) {
    StartLevel(0);
    const Engine::Color white = Engine::Color::White();
    const Engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    struct Case {
        const char* what;
        int count;
        bool pickerOn;
        bool interactable;
        Engine::Color tint;
    };
    // The last row is the edge case: an armed picker stays tappable at count 0, so that a second
    // tap can still disarm it. Its tint is white because the highlight colour is left at its
    // default in this test.
    const Case cases[] = {
        {"uses left", 1, false, true, white},
        {"no uses left", 0, false, false, grey},
        {"armed picker with no uses left", 0, true, true, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->handPickerCount = c.count;
        gm->isHandPickerActive = c.pickerOn;
        // The fields were set directly, past the code that normally changes them, so the buttons
        // have to be refreshed by hand.
        menu->UpdatePowerupUI();
        EXPECT_EQ(menu->handPickerBtn->interactable, c.interactable);
        EXPECT_EQ(menu->handPickerBtn->GetComponent<Engine::Image>()->color, c.tint);
        EXPECT_EQ(menu->handPickerCountText->text, std::to_string(c.count));
    }

    // A grey button ignores taps.
    gm->superShootCount = 0;
    menu->UpdatePowerupUI();
    Click(menu->superShootBtn);
    EXPECT_EQ(Engine::Prefs::GetInt("Seen_SuperShoot"), 0);
}

TEST_F(MainMenuTest, TheHighlightTintMarksTheArmedPicker) {
    menu->powerupHighlightColor = Engine::Color::Yellow();
    Engine::Prefs::SetInt("Seen_HandPicker", 1);
    StartLevel(0);
    Click(menu->handPickerBtn);
    EXPECT_TRUE(gm->isHandPickerActive);
    EXPECT_EQ(menu->handPickerBtn->GetComponent<Engine::Image>()->color, Engine::Color::Yellow());
    // The same button switches the picker off again. The tint goes back to white and not grey
    // because there are still uses left.
    Click(menu->handPickerBtn);
    EXPECT_FALSE(gm->isHandPickerActive);
    EXPECT_EQ(menu->handPickerBtn->GetComponent<Engine::Image>()->color, Engine::Color::White());
}

TEST_F(MainMenuTest, ThePlayButtonNamesTheLevelItPlays) {
    world.Step(DT);
    EXPECT_EQ(menu->playButtonText->text, "PLAY LEVEL 1");
    RunInFrame([&] { gm->LoadLevel(1); });
    // Gives the menu a frame to pick up the new level, so the caption need not change in the same
    // frame as the load.
    world.Step(DT);
    EXPECT_EQ(menu->playButtonText->text, "PLAY LEVEL 2");
    // The argument is a zero-based index, so 9 gives level 10, and it need not belong to a level
    // that exists.
    EXPECT_EQ(MainMenu::PlayCaption(9), "PLAY LEVEL 10");
}

TEST_F(MainMenuTest, NotNowTheBackdropAndTheBackKeyCloseTheExplainerWithoutUsingThePowerup) {
    struct Case {
        const char* what;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"not now", [&] { Click(menu->dismissButtons[0].Get()); }},
        {"a tap beside the card", [&] { Click(menu->dismissButtons[1].Get()); }},
        {"the back key",
         [&] {
             world.QueueBackPress();
             world.Step(DT);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Prefs::SetInt("Seen_Shuffle", 0);
        StartLevel(0);
        const int uses = gm->shuffleCount;
        Click(menu->shuffleBtn);
        ASSERT_TRUE(menu->shufflePopup->IsActiveSelf());
        ASSERT_TRUE(menu->IsExplainerOpen());
        // The press that opened the explainer also made a sound. Clearing it here means that the
        // single "pop" counted below belongs to the closing alone, for the back key as well.
        audio->ClearPlays();
        c.close();
        EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
        EXPECT_EQ(gm->shuffleCount, uses);
        EXPECT_EQ(audio->CountPlays("pop"), 1);
        // The explainer was seen: the next press shuffles at once.
        Click(menu->shuffleBtn);
        EXPECT_FALSE(menu->shufflePopup->IsActiveSelf());
        EXPECT_EQ(gm->shuffleCount, uses - 1);
    }
    // Without an explainer the back key changes nothing.
    audio->ClearPlays();
    // The last round ended with a shuffle that opened nothing, so this press finds no explainer to
    // close and must stay silent.
    world.QueueBackPress();
    world.Step(DT);
    EXPECT_TRUE(audio->GetPlays().empty());
    EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());
}

TEST_F(MainMenuTest, TheLevelFailedPanelSaysWhyTheMatchWasLost) {
    const struct {
        Quorvel::LossReason reason;
        const char* text;
    } cases[] = {
        {Quorvel::LossReason::NoFreeSlot, "No free holding slot"},
        {Quorvel::LossReason::SlotCollision, "Two pigs on one slot"},
        {Quorvel::LossReason::None, "So close!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StartLevel(0);
        // From the second round on, the match before ended with a loss, so this also checks that
        // loading a level clears the old reason.
        EXPECT_EQ(gm->lossReason, Quorvel::LossReason::None);
        RunInFrame([&] { gm->TriggerGameOver(c.reason); });
        EXPECT_TRUE(menu->gameOverPanel->IsActiveSelf());
        EXPECT_EQ(gm->lossReason, c.reason);
        EXPECT_EQ(menu->failedReasonText->text, c.text);
        // A second rule firing after the end changes nothing.
        RunInFrame([&] { gm->TriggerGameOver(Quorvel::LossReason::SlotCollision); });
        // The first row would show an overwrite, since NoFreeSlot differs from SlotCollision. The
        // None row shows that a match lost without a reason still counts as over and does not take
        // a later one.
        EXPECT_EQ(gm->lossReason, c.reason);
    }
}

TEST_F(MainMenuTest, HomeOnAResultPanelGoesToTheMenuWithTheNextLevelAfterAWinAndTheSameAfterALoss) {
    StartLevel(0);
    RunInFrame([&] { gm->TriggerGameOver(Quorvel::LossReason::NoFreeSlot); });
    Click(menu->failedHomeBtn);
    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
    EXPECT_FALSE(menu->gameOverPanel->IsActiveSelf());
    EXPECT_FALSE(menu->gameHUDPanel->IsActiveSelf());
    EXPECT_EQ(gm->currentLevelIndex, 0);
    EXPECT_FALSE(gm->isGameOver);  // built afresh behind the menu

    StartLevel(0);
    gm->activeBlocks.clear();
    RunInFrame([&] { gm->CheckWinCondition(); });
    Click(menu->clearedHomeBtn);
    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
    EXPECT_FALSE(menu->levelClearedPanel->IsActiveSelf());
    // The win moved the index from 0 to 1, while the loss above left it at 0. Either way the level
    // is loaded again behind the menu, so isGameOver is false.
    EXPECT_EQ(gm->currentLevelIndex, 1);
    EXPECT_FALSE(gm->isGameOver);
    world.Step(DT);
    EXPECT_EQ(menu->playButtonText->text, "PLAY LEVEL 2");
}

TEST_F(MainMenuTest, WinsAndStartedLevelsAreKeptAsProgress) {
    StartLevel(0);
    EXPECT_EQ(Engine::Prefs::GetString("FurthestLevelName"), "Level1");
    EXPECT_EQ(Engine::Prefs::GetInt("Cleared_Level1"), 0);
    gm->activeBlocks.clear();
    RunInFrame([&] { gm->CheckWinCondition(); });
    // Saved at once: a fresh store on the same file sees it.
    const Engine::PrefsStore saved(temp.Path("prefs.json"));
    EXPECT_EQ(saved.GetInt("Cleared_Level1"), 1);
    // Level2 counts as reached as soon as Level1 is won, before it has been started, but it is not
    // marked as cleared.
    EXPECT_EQ(saved.GetString("FurthestLevelName"), "Level2");
    EXPECT_EQ(saved.GetInt("Cleared_Level2"), 0);
}

TEST_F(MainMenuTest, AWinMovesTheResumedLevelOnBeforeContinueIsPressed) {
    // A start while the cleared panel shows (a page reloaded, the app killed) resumes where
    // CONTINUE goes: the next level, or the first one again after the last.
    struct Case {
        int won;
        const char* resumed;
        const char* furthest;
    };
    // Winning index 1, the last level, sends the resumed level back to Level1, while the furthest
    // level stays at Level2: it never moves backwards when play starts over.
    for (const Case c : {Case{0, "Level2", "Level2"}, Case{1, "Level1", "Level2"}}) {
        SCOPED_TRACE(c.won);
        StartLevel(c.won);
        gm->activeBlocks.clear();
        RunInFrame([&] { gm->CheckWinCondition(); });
        ASSERT_TRUE(menu->levelClearedPanel->IsActiveSelf());
        const Engine::PrefsStore saved(temp.Path("prefs.json"));
        EXPECT_EQ(saved.GetString("CurrentLevelName"), c.resumed);
        EXPECT_EQ(saved.GetString("FurthestLevelName"), c.furthest);
    }
}

TEST_F(MainMenuTest, ResultAndLevelButtonsDoNothingWithoutAMatchController) {
    world.Step(DT);
    world.Destroy(gm->GetNode());
    // Destruction takes effect during a frame, so a step is needed before Instance can be expected
    // to be null.
    world.Step(DT);
    ASSERT_EQ(Quorvel::GameManager::Instance, nullptr);
    // Called directly because no GameManager is left to report a loss. The retry tap then has
    // nothing to reload, so the panel stays up.
    menu->ShowGameOver(false);
    Click(menu->restartBtn);
    EXPECT_TRUE(menu->gameOverPanel->IsActiveSelf());
    Click(LevelButtons()[0]);
    EXPECT_FALSE(menu->mainMenuPanel->IsActiveSelf());  // the screens still change
    // No level was loaded, so no level number is written either.
    EXPECT_EQ(menu->currentLevelText->text, "");
}

}  // namespace
}  // namespace QuorvelTest
