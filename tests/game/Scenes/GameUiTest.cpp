// The screens as the app builds them over the game scene: every screen and its stable node names,
// buttons placed clear of everything a tap in the scene acts on, the sound switch and home.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/PigController.h"
#include "Game/SuperPigController.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameUi.h"
#include "UI/MainMenu.h"
#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UiModule.h"
#include "engine/World.h"
#include "../GameTestEnvironment.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
using Quorvel::GameManager;
using Quorvel::MainMenu;

constexpr float DT = 1.0f / 60.0f;
constexpr int SCREEN_W = 540;
constexpr int SCREEN_H = 960;

class GameUiTest : public ::testing::Test {
protected:
    // The data folder reaches the environment before any scene is built, so a derived fixture can
    // run the same tests' setup over other levels just by passing another path.
    explicit GameUiTest(const std::string& dataFolder = QUORVEL_ASSETS_DIR)
        : environment(dataFolder), audio(environment.audio) {
        // The window size is set before the scene and the UI are built, and BuildGameUi needs the
        // manager that BuildGameScene returns. The single step lets the first frame run, so a test
        // body starts with the app already open on its first screen.
        world.SetScreenSize(SCREEN_W, SCREEN_H);
        gm = Quorvel::BuildGameScene(world);
        menu = Quorvel::BuildGameUi(world, gm);
        world.Step(DT);
    }

    // Looks the node up without the flag for inactive nodes, so the button must be on a screen
    // that is showing. The click is only queued, and the step that follows delivers it. A failed
    // ASSERT leaves Click alone and not the calling test, which then runs on without the press.
    void Click(const std::string& name) {
        Engine::Node* node = world.FindNode(name);
        ASSERT_NE(node, nullptr) << name << " is not on screen";
        world.GetModule<Engine::UiModule>().QueueClick(node->GetComponent<Engine::Button>());
        world.Step(DT);
    }

    /// Presses and releases the pointer on the front pig of a deck column.
    Quorvel::PigController* TapFrontPig(std::size_t column) {
        // Both at() calls throw for a column that does not exist or has no pig left, so callers
        // must pick a column that still has one.
        Quorvel::PigController* pig = gm->deckColumns.at(column).at(0).Get();
        EXPECT_NE(pig, nullptr);
        if (!pig) return nullptr;
        // The pig's place is projected before the step, while it still stands in the deck, so the
        // tap lands where it is now.
        const Vector3 p = Engine::Camera::Main()->WorldToScreenPoint(pig->GetNode()->GetPosition());
        // Press and release are queued at the same pixel and handled in one step, which makes a
        // tap and no drag.
        world.QueuePointerDown({p.x, p.y});
        world.QueuePointerUp({p.x, p.y});
        world.Step(DT);
        return pig;
    }

    // Adding 0.5 rounds to the nearest whole number of frames, because a float quotient slightly
    // below the true value would otherwise lose one. 1.7 seconds gives 102 steps and 8 seconds
    // gives 480.
    void StepSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT + 0.5f); ++i) world.Step(DT);
    }

    /// Trays flying on their own (the stack's trays are children of its base).
    int FlyingTrays() const {
        // A tray is recognised by carrying the template's name and having no parent. Inactive
        // nodes are looked at too, while nodes already marked for destruction are left out. Each
        // comparison adds 0 or 1 to the count.
        int count = 0;
        for (const Engine::Node* node : world.GetAllNodes(true))
            count += node->GetParent() == nullptr && node->GetName() == gm->trayTemplate->GetName() &&
                     !node->IsDestroyPending();
        return count;
    }

    // Popups and result panels are listed beside the menu and the HUD, so a loop that activates
    // one entry and deactivates the rest leaves a single screen showing. A new screen has to be
    // added here to be covered by the button placement test.
    std::vector<Engine::Handle<Engine::Node>> Screens() const {
        return {menu->mainMenuPanel,   menu->gameHUDPanel, menu->levelClearedPanel, menu->gameOverPanel,
                menu->handPickerPopup, menu->shufflePopup, menu->superShootPopup,   menu->trayPopup};
    }

    /// Screen rectangles (pixels, y down) of the things the tap handler acts on: every deck pig,
    /// and a pig standing on every visible holding slot.
    std::vector<Rect> TappableRects() const {
        const Engine::Camera* camera = Engine::Camera::Main();
        std::vector<Rect> rects;
        // These start values serve only when the deck holds no pig. Each deck pig overwrites them,
        // and the holding slots below use what the last one left, so the deck loop has to run
        // first.
        Vector3 pigCentre{0.0f, 0.5f, 0.0f};
        float radius = 0.5f;
        auto add = [&](Vector3 centre, float r) {
            // The bounds start inside out, so the first projected corner replaces both of them.
            Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
            // The three low bits of i pick the sign on each axis, so i = 5 (binary 101) gives +x,
            // -y, +z. The eight corners form the cube around the collider's sphere, and the box
            // around their projections therefore covers the whole sphere on screen, with a little
            // to spare.
            for (int i = 0; i < 8; ++i) {
                const Vector3 corner{centre.x + ((i & 1) ? r : -r), centre.y + ((i & 2) ? r : -r),
                                     centre.z + ((i & 4) ? r : -r)};
                const Vector3 s = camera->WorldToScreenPoint(corner);
                min = {std::min(min.x, s.x), std::min(min.y, s.y)};
                max = {std::max(max.x, s.x), std::max(max.y, s.y)};
            }
            rects.push_back(Rect::MinMax(min, max));
        };
        for (const auto& column : gm->deckColumns)
            for (const auto& pig : column) {
                const auto* collider = pig->GetNode()->GetComponentInChildren<Engine::Collider>();
                const Engine::ColliderVolume volume = collider->GetWorldVolume();
                // Kept as an offset from the pig's own origin, so that the same body can be placed
                // on a slot where no pig stands yet.
                pigCentre = volume.center - pig->GetNode()->GetPosition();
                radius = volume.radius;
                add(volume.center, volume.radius);
            }
        // Slots count even while empty, since a pig may land there later. Cubes that are missing
        // or hidden are skipped, and each shown one adds two rectangles, one for either standing
        // height.
        for (const auto& cube : gm->holdingCubes)
            if (cube && cube->IsActiveInHierarchy()) {
                // A landed pig stands on the cube's top, a little above the cube's origin.
                add(cube->GetPosition() + pigCentre, radius);
                add(cube->GetPosition() + pigCentre + Vector3{0.0f, 0.15f, 0.0f}, radius);
            }
        return rects;
    }

    // The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
    // spanning x 0..10 and b starting at 10, the test 10 < 10 fails.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Members are built in this order and destroyed in reverse, so the environment exists before
    // the world and outlives it. The audio pointer is read from the environment and is not owned
    // here.
    QuorvelTest::GameTestEnvironment environment;
    Engine::World world;
    Engine::SilentAudioBackend* audio = nullptr;
    GameManager* gm = nullptr;
    MainMenu* menu = nullptr;
};

TEST_F(GameUiTest, EveryScreenIsBuiltWiredAndNamedAndTheAppOpensOnTheMainMenu) {
    EXPECT_EQ(gm->uiController.Get(), menu);
    // Each entry joins several handles with &&, so a failure names only the group. "field group
    // 4", for example, means one of the super shoot or tray buttons or their count texts.
    const bool fields[] = {
        menu->mainMenuPanel && menu->gameHUDPanel && menu->levelButtonContainer && menu->levelButtonTemplate,
        menu->playBtn && menu->levelClearedPanel && menu->currentLevelText && menu->rewardCoinsText,
        menu->continueBtn && menu->gameOverPanel && menu->restartBtn,
        menu->handPickerBtn && menu->handPickerCountText && menu->shuffleBtn && menu->shuffleCountText,
        menu->superShootBtn && menu->superShootCountText && menu->trayBtn && menu->trayCountText,
        menu->handPickerPopup && menu->handPickerCloseBtn && menu->shufflePopup && menu->shuffleCloseBtn,
        menu->superShootPopup && menu->superShootCloseBtn && menu->trayPopup && menu->trayCloseBtn,
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) EXPECT_TRUE(fields[i]) << "field group " << i;

    // The names scripts use (README, "Screen node names").
    for (const char* name : {"MainMenuPanel",     "LevelButtons",
                             "LevelButton1",      "LevelButton2",
                             "LevelButton3",      "LevelButton4",
                             "PlayButton",        "MenuSoundButton",
                             "HudPanel",          "HomeButton",
                             "LevelText",         "SoundButton",
                             "HandPickerButton",  "ShuffleButton",
                             "SuperShootButton",  "TrayButton",
                             "HandPickerCount",   "ShuffleCount",
                             "SuperShootCount",   "TrayCount",
                             "HandPickerPopup",   "HandPickerCloseButton",
                             "ShufflePopup",      "ShuffleCloseButton",
                             "SuperShootPopup",   "SuperShootCloseButton",
                             "TrayPopup",         "TrayCloseButton",
                             "LevelClearedPanel", "ClearedLevelText",
                             "RewardText",        "ContinueButton",
                             "GameOverPanel",     "FailedLevelText",
                             "RetryButton"}) {
        // The second argument also finds nodes on inactive screens, which is needed because
        // everything outside the main menu is hidden at this point.
        EXPECT_NE(world.FindNode(name, true), nullptr) << name;
    }

    for (const auto& screen : Screens())
        EXPECT_EQ(screen->IsActiveSelf(), screen == menu->mainMenuPanel) << screen->GetName();
    EXPECT_EQ(world.FindNode("NoLevelsText"), nullptr);  // only shown without levels
    // The HUD labels are already filled in while the HUD itself is hidden. Level numbers shown to
    // the player start at 1, while the level index starts at 0.
    EXPECT_EQ(menu->currentLevelText->text, "LEVEL 1");
    EXPECT_EQ(menu->shuffleCountText->text, std::to_string(GameManager::SHUFFLE_USES));

    Quorvel::SoundManager* sound = Quorvel::SoundManager::Instance.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->sfxSource && sound->popClip && sound->jumpClip && sound->shootClip && sound->winClip &&
                sound->loseClip);
}

TEST_F(GameUiTest, NoButtonLiesOverAPigOrAHoldingSlotOnAnyLevelFromEitherCameraPlace) {
    Quorvel::CameraController* camera = Quorvel::CameraController::Instance.Get();
    ASSERT_NE(camera, nullptr);
    Engine::UiModule& ui = world.GetModule<Engine::UiModule>();
    ASSERT_FALSE(gm->levels.empty());
    // Every level is measured, because the deck and the shown slots are read anew after each load.
    // The step after LoadLevel gives the new level one frame before its pigs are measured.
    for (int level = 0; level < static_cast<int>(gm->levels.size()); ++level) {
        gm->LoadLevel(level);
        world.Step(DT);
        for (const Vector3& place : {camera->defaultPos, camera->pickerPos}) {
            // The camera is moved by hand, and no step runs until all screens have been checked
            // from this place. Nothing that updates per frame can shift it between measuring the
            // pigs and measuring the buttons.
            camera->GetNode()->SetPosition(place);
            const std::vector<Rect> tappable = TappableRects();
            // With no rectangles the overlap loop below would pass without checking anything.
            ASSERT_FALSE(tappable.empty());
            for (const auto& screen : Screens()) {
                for (const auto& other : Screens()) other->SetActive(other == screen);
                // The screens were switched without stepping the world, so the layout is brought
                // up to date here before the button rectangles are read.
                ui.UpdateLayout();
                for (const Engine::Button* button : screen->GetComponentsInChildren<Engine::Button>()) {
                    // An explainer's backdrop fills the window to take the taps beside its card;
                    // its screen raises the curtain, so a tap on it never reaches a pig.
                    if (button->GetNode()->GetName().ends_with("Backdrop")) continue;
                    const Rect r = button->GetComponent<Engine::RectTransform>()->GetScreenRect();
                    const std::string what = gm->levels[level].levelName + ", " +
                                             button->GetNode()->GetName() +
                                             (place == camera->pickerPos ? ", picker camera" : "");
                    // The far edges may touch the window border: a button ending exactly at x =
                    // 540 or y = 960 still counts as fully on screen.
                    EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= SCREEN_W &&
                                r.y + r.height <= SCREEN_H)
                        << what << " is not fully on screen";
                    for (const Rect& t : tappable)
                        EXPECT_FALSE(Overlap(r, t)) << what << " at y " << r.y << ".." << r.y + r.height
                                                    << " covers a pig at y " << t.y << ".." << t.y + t.height;
                }
            }
        }
    }
}

TEST_F(GameUiTest, EitherSoundButtonSwitchesAllEffectsAndTheChoiceIsKept) {
    auto* menuIcon =
        world.FindNode("MenuSoundButton")->FindInDescendants("Icon")->GetComponent<Engine::Image>();
    // The HUD is still hidden here, so its icon is looked up among inactive nodes. Both pointers
    // are kept for the whole test, to show that one press updates both icons.
    auto* hudIcon =
        world.FindNode("SoundButton", true)->FindInDescendants("Icon")->GetComponent<Engine::Image>();
    EXPECT_EQ(menuIcon->texture->GetName(), "IconSoundOn");

    audio->ClearPlays();
    Click("MenuSoundButton");
    EXPECT_FALSE(Quorvel::SoundManager::Instance->soundOn);
    // The fallback of 1 is the opposite of the expected 0, so a choice that was never stored would
    // fail the check.
    EXPECT_EQ(Engine::Prefs::GetInt(Quorvel::SoundManager::SOUND_ON_KEY, 1), 0);
    EXPECT_EQ(audio->CountPlays("pop"), 1);  // the press itself is still heard
    EXPECT_EQ(menuIcon->texture->GetName(), "IconSoundOff");
    EXPECT_EQ(hudIcon->texture->GetName(), "IconSoundOff");

    // Clearing the plays drops the pop of the switch itself. The three presses that follow walk
    // from the menu to the HUD, open the shuffle popup and close it again, and none of them may
    // make a sound.
    audio->ClearPlays();
    Click("PlayButton");
    Click("ShuffleButton");
    Click("ShuffleCloseButton");
    EXPECT_TRUE(audio->GetPlays().empty());

    // This is the HUD's own button, reached because Play opened the HUD. It has to turn the sound
    // on again before the press is played, hence the single pop below.
    Click("SoundButton");
    EXPECT_TRUE(Quorvel::SoundManager::Instance->soundOn);
    // The fallback is now 0, so only a stored 1 passes.
    EXPECT_EQ(Engine::Prefs::GetInt(Quorvel::SoundManager::SOUND_ON_KEY, 0), 1);
    EXPECT_EQ(audio->CountPlays("pop"), 1);
    EXPECT_EQ(menuIcon->texture->GetName(), "IconSoundOn");
    EXPECT_EQ(hudIcon->texture->GetName(), "IconSoundOn");
}

TEST_F(GameUiTest, HomeLeavesTheMatchForTheMainMenuAndRebuildsTheLevelBehindIt) {
    // With the explainer marked as seen, the tray button spends a use at once, as the count below
    // confirms.
    Engine::Prefs::SetInt(MainMenu::SEEN_TRAY_KEY, 1);
    Click("LevelButton2");
    ASSERT_EQ(gm->currentLevelIndex, 1);
    Click("TrayButton");
    // A spent use gives the test something to recognise: the full count after Home shows that the
    // level was set up anew and not just hidden behind the menu.
    ASSERT_EQ(gm->trayCount, GameManager::EXTRA_TRAY_USES - 1);

    audio->ClearPlays();
    Click("HomeButton");
    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
    EXPECT_FALSE(menu->gameHUDPanel->IsActiveSelf());
    // Home keeps the chosen level. Only the state of the match is reset.
    EXPECT_EQ(gm->currentLevelIndex, 1);
    EXPECT_EQ(gm->trayCount, GameManager::EXTRA_TRAY_USES);
    EXPECT_FALSE(gm->isGameOver);
    ASSERT_FALSE(audio->GetPlays().empty());
    // Only the first sound is pinned to the button press, so sounds played after it do not matter
    // here.
    EXPECT_EQ(audio->GetPlays()[0].clipName, "pop");

    // Play has to open the level last chosen, index 1, and not go back to the first one.
    Click("PlayButton");
    EXPECT_EQ(gm->currentLevelIndex, 1);
    EXPECT_TRUE(menu->gameHUDPanel->IsActiveSelf());
}

TEST_F(GameUiTest, HomeEndsTheSuperPigBulletsAndTraysInFlightBeforeTheLevelIsBuiltAgain) {
    Engine::Prefs::SetInt(MainMenu::SEEN_SUPER_SHOOT_KEY, 1);
    Click("LevelButton1");
    // A code of 0 is an empty cell. The other cells each become one block, so this count is the
    // size of an untouched level, and it is compared again after Home.
    int cells = 0;
    for (const auto& row : gm->levels[0].layoutRows)
        for (const int code : row.cells) cells += code != 0;
    ASSERT_EQ(static_cast<int>(gm->activeBlocks.size()), cells);
    ASSERT_GT(cells, 25);  // more than the super pig's ammo: it alone cannot clear the level

    Click("SuperShootButton");
    // 1.7 seconds is 102 frames. If the super pig's entry takes longer, the check for bullets
    // below fails first.
    StepSeconds(1.7f);  // in place and firing
    // Sending off a normal pig puts a tray in flight beside the super pig and its bullets.
    ASSERT_NE(TapFrontPig(0), nullptr);
    world.Step(DT);
    // These three checks make sure that something of each kind is in flight. Without them the
    // empty lists after Home would prove nothing.
    ASSERT_EQ(world.FindObjectsOfType<Quorvel::SuperPigController>().size(), 1u);
    ASSERT_FALSE(world.FindObjectsOfType<Quorvel::BulletController>().empty());
    ASSERT_GT(FlyingTrays(), 0);

    Click("HomeButton");
    // Cleared after the click, so that the shots of the match and the pop of the Home button do
    // not count in the sound checks at the end.
    audio->ClearPlays();
    // Inactive objects are searched as well, so leftovers that were only hidden would still be
    // found.
    EXPECT_TRUE(world.FindObjectsOfType<Quorvel::SuperPigController>(true).empty());
    EXPECT_TRUE(world.FindObjectsOfType<Quorvel::BulletController>(true).empty());
    EXPECT_EQ(FlyingTrays(), 0);

    // 480 frames give any leftover timer, bullet or callback time to act on the rebuilt level
    // before it is inspected.
    StepSeconds(8.0f);
    EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_EQ(static_cast<int>(gm->activeBlocks.size()), cells);
    for (const auto& block : gm->activeBlocks) {
        ASSERT_TRUE(block);
        // A reserved or dying block would mean that a shot from the ended match had still claimed
        // it.
        EXPECT_FALSE(block->isReserved || block->isDying);
    }
    // All traces have to be free again, including those in use when the match was left.
    EXPECT_EQ(gm->availableTraces, gm->maxTraces);
    EXPECT_EQ(FlyingTrays(), 0);
    EXPECT_EQ(audio->CountPlays("shot"), 0);
    EXPECT_EQ(audio->CountPlays("win"), 0);
}

TEST_F(GameUiTest, TheResultPanelsShowTheLevelOfTheMatchJustEnded) {
    Click("LevelButton3");
    // Emptying the block list and calling the check directly brings on the win without playing the
    // level.
    gm->activeBlocks.clear();
    gm->CheckWinCondition();
    world.Step(DT);
    EXPECT_TRUE(menu->levelClearedPanel->IsActiveSelf());
    EXPECT_EQ(world.FindNode("ClearedLevelText")->GetComponent<Engine::Text>()->text, "LEVEL 3");
    EXPECT_EQ(world.FindNode("RewardText")->GetComponent<Engine::Text>()->text, "40");

    // Continue moves on to the next level, so the loss that follows belongs to level 4. A panel
    // still showing the level of the earlier win would read "LEVEL 3".
    Click("ContinueButton");
    gm->TriggerGameOver();
    world.Step(DT);
    EXPECT_TRUE(menu->gameOverPanel->IsActiveSelf());
    EXPECT_EQ(world.FindNode("FailedLevelText")->GetComponent<Engine::Text>()->text, "LEVEL 4");
}

/// The screens over a data folder that holds no level.
class GameUiWithoutLevels : public GameUiTest {
protected:
    // The path is joined from adjacent string literals, so QUORVEL_SOURCE_DIR has to be defined as
    // a quoted string.
    GameUiWithoutLevels() : GameUiTest(QUORVEL_SOURCE_DIR "/tests/e2e/levels") {}
};

TEST_F(GameUiWithoutLevels, TheMainMenuSaysSoAndNoButtonOpensAnEmptyLevel) {
    ASSERT_TRUE(gm->levels.empty());
    const Engine::Node* notice = world.FindNode("NoLevelsText");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetComponent<Engine::Text>()->text, "No levels found");

    // Play and both ends of the level button row are tried in turn. The menu has to stay open
    // after each press, or the next button could not be found.
    for (const char* button : {"PlayButton", "LevelButton1", "LevelButton4"}) {
        SCOPED_TRACE(button);
        // A fresh capture for each button ties the log check below to this one press.
        Engine::LogCapture log;
        Click(button);
        EXPECT_TRUE(menu->mainMenuPanel->IsActiveSelf());
        EXPECT_FALSE(menu->gameHUDPanel->IsActiveSelf());
        EXPECT_NE(world.FindNode("NoLevelsText"), nullptr);
        EXPECT_FALSE(log.Contains("No levels assigned"));
    }
}

}  // namespace

// The same tap is made twice, first with the main menu open and then in the match. The second half
// shows that the point really hits a pig, so the first result comes from the curtain and not from
// a bad position.
TEST_F(GameUiTest, TapsOnAPanelThatCoversTheSceneNeverReachThePigsBehindIt) {
    auto tapFrontPig = [&] {
        Quorvel::PigController* pig = gm->deckColumns.at(0).at(0).Get();
        EXPECT_NE(pig, nullptr);
        // The cast gives this return the same type as the one at the end, which the lambda needs
        // because its return type is deduced.
        if (!pig) return static_cast<Quorvel::PigController*>(nullptr);
        Vector3 p = Engine::Camera::Main()->WorldToScreenPoint(pig->GetNode()->GetPosition());
        world.QueuePointerDown({p.x, p.y});
        world.QueuePointerUp({p.x, p.y});
        world.Step(DT);
        return pig;
    };
    ASSERT_TRUE(menu->mainMenuPanel->IsActiveInHierarchy());
    {
        Engine::LogCapture log;
        Quorvel::PigController* pig = tapFrontPig();
        // The ray has to stop at the curtain. The log shows what it met, and the pig's unchanged
        // Deck state shows that the tap had no effect.
        EXPECT_TRUE(log.Contains("RAY HIT: ScreenCurtain"));
        EXPECT_FALSE(log.Contains("Found PigController"));
        ASSERT_NE(pig, nullptr);
        EXPECT_EQ(pig->state, Quorvel::PigState::Deck);
    }
    Click("PlayButton");
    {
        // A new capture starts after Play, so the lines of the blocked tap cannot satisfy this
        // check.
        Engine::LogCapture log;
        Quorvel::PigController* pig = tapFrontPig();
        EXPECT_TRUE(log.Contains("Found PigController"));
        ASSERT_NE(pig, nullptr);
        EXPECT_NE(pig->state, Quorvel::PigState::Deck);
    }
}

namespace {

TEST_F(GameUiTest, TheMenusEditorButtonOpensTheEditor) {
    int editorsBuilt = 0;
    // The builder registered here only counts its runs, so the test sees the scene change without
    // building the real editor. The count of 1 also catches a scene that is loaded twice.
    world.RegisterScene("Editor", [&editorsBuilt](Engine::World&) { ++editorsBuilt; });
    Click("EditorButton");
    EXPECT_EQ(editorsBuilt, 1);
    EXPECT_EQ(world.GetSceneName(), "Editor");
}

}  // namespace
