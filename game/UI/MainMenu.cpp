/*
 * Drives the panels of the game scene by switching nodes on and off and wiring button listeners.
 * Start binds the buttons, builds the level buttons and shows the menu. Level buttons, play,
 * continue and restart all go through OnLevelSelected, which swaps the panels, has GameManager
 * load the level and records progress. ShowGameOver puts up the result panel and binds its button
 * afresh. Power-up presses pass through HandlePowerupClick, where the first one opens an explainer
 * whose close button carries the action. CloseExplainers must rebind those close buttons to drop
 * an action still waiting.
 */
#include "UI/MainMenu.h"

#include "Core/PlayTest.h"

#include <string>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "UI/LevelProgress.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

// An unset handle is skipped, so a scene may leave out panels, popups or the notice and the
// callers need no checks of their own.
void SetShown(const Engine::Handle<Engine::Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayClick();
}

/// A match controller with nothing to play: no level button may open an empty board.
bool CatalogueIsEmpty() {
    // Without a match controller the answer is false, so only a controller that exists and has no
    // levels brings up the notice.
    const GameManager* gm = GameManager::Instance.Get();
    return gm && gm->levels.empty();
}

/// A power-up action that looks the match controller up when it runs, not when it is wired.
std::function<void()> OnMatch(void (GameManager::*action)()) {
    // Only the member pointer is captured. If no controller exists when the button is pressed, the
    // press does nothing.
    return [action] {
        if (GameManager* gm = GameManager::Instance.Get()) (gm->*action)();
    };
}

}  // namespace

void MainMenu::Start() {
    // The listeners capture this handle instead of a raw pointer and test it before calling back
    // into the menu.
    const Engine::Handle<MainMenu> self(this);
    if (playBtn) {
        playBtn->onClick.RemoveAllListeners();
        playBtn->onClick.AddListener([self] {
            PlayClick();
            // The level index is read at the press, so the button plays whichever level is current
            // then, matching the caption that Update maintains.
            if (!self || !GameManager::Instance) return;
            self->OnLevelSelected(GameManager::Instance->currentLevelIndex);
        });
    }

    // One row per power-up. The references point at the menu's own fields and serve only while
    // Start runs; the listeners below take copies of what they need.
    struct PowerupRow {
        const Engine::Handle<Engine::Button>& button;
        const char* prefKey;
        const Engine::Handle<Engine::Node>& popup;
        const Engine::Handle<Engine::Button>& closeBtn;
        void (GameManager::*action)();
    };
    const PowerupRow rows[] = {
        {handPickerBtn, SEEN_HAND_PICKER_KEY, handPickerPopup, handPickerCloseBtn,
         &GameManager::ToggleHandPicker},
        {shuffleBtn, SEEN_SHUFFLE_KEY, shufflePopup, shuffleCloseBtn, &GameManager::ActivateShuffle},
        {superShootBtn, SEEN_SUPER_SHOOT_KEY, superShootPopup, superShootCloseBtn,
         &GameManager::ActivateSuperShoot},
        {trayBtn, SEEN_TRAY_KEY, trayPopup, trayCloseBtn, &GameManager::ActivateExtraTray},
    };
    for (const PowerupRow& row : rows) {
        if (!row.button) continue;
        row.button->onClick.RemoveAllListeners();
        // Key, popup, close button and action are copied into the listener, because the row is
        // gone by the time the button is pressed.
        row.button->onClick.AddListener([self, key = std::string(row.prefKey), popup = row.popup,
                                         closeBtn = row.closeBtn, action = row.action] {
            PlayClick();
            if (self) self->HandlePowerupClick(key, popup, closeBtn, OnMatch(action));
        });
    }

    // Initially a close button only hides its popup. HandlePowerupClick replaces this listener on
    // a first use, and CloseExplainers puts it back.
    BindCloseBtn(handPickerCloseBtn, handPickerPopup);
    BindCloseBtn(shuffleCloseBtn, shufflePopup);
    BindCloseBtn(superShootCloseBtn, superShootPopup);
    BindCloseBtn(trayCloseBtn, trayPopup);

    for (const Engine::Handle<Engine::Button>& button : dismissButtons) {
        if (!button) continue;
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self] {
            if (self) self->DismissExplainer();
        });
    }
    // The list holds pointers to the handles, so an unset one can be skipped with a plain test.
    for (const Engine::Handle<Engine::Button>* home : {&clearedHomeBtn, &failedHomeBtn}) {
        if (!*home) continue;
        (*home)->onClick.RemoveAllListeners();
        (*home)->onClick.AddListener([self] {
            PlayClick();
            if (self) self->ReturnToMenu();
        });
    }

    GenerateLevelButtons();
    ShowMenu();
}

void MainMenu::Update() {
    // The caption is compared first and written only when it differs, so an unchanged level causes
    // no text write each frame.
    if (playButtonText) {
        if (const GameManager* gm = GameManager::Instance.Get()) {
            std::string caption = PlayCaption(gm->currentLevelIndex);
            if (playButtonText->text != caption) playButtonText->text = std::move(caption);
        }
    }
    // The back key is acted on here only while an explainer is open; otherwise this method leaves
    // it alone.
    if (Engine::Input::GetBackDown() && IsExplainerOpen()) DismissExplainer();
}

std::string MainMenu::PlayCaption(int currentLevelIndex) {
    return "PLAY LEVEL " + std::to_string(currentLevelIndex + 1);
}

bool MainMenu::IsExplainerOpen() const {
    // Activity is tested in the hierarchy, so a popup left active under a hidden parent does not
    // count as open.
    for (const Engine::Handle<Engine::Node>* popup :
         {&handPickerPopup, &shufflePopup, &superShootPopup, &trayPopup})
        if (*popup && (*popup)->IsActiveInHierarchy()) return true;
    return false;
}

void MainMenu::DismissExplainer() {
    // With nothing open the call ends before the click sound, so a stray press stays silent.
    if (!IsExplainerOpen()) return;
    PlayClick();
    CloseExplainers();
}

std::string MainMenu::LossText(LossReason reason) {
    // None, and any reason without a case of its own, drops out of the switch to the general text.
    switch (reason) {
        case LossReason::NoFreeSlot:
            return "No free holding slot";
        case LossReason::SlotCollision:
            return "Two pigs on one slot";
        case LossReason::None:
            break;
    }
    return "So close!";
}

// The index after the current one, wrapping to the first. With 10 levels, 3 gives 4 and 9 gives 0;
// an empty catalogue or a missing controller also gives 0.
int MainMenu::NextLevelIndex() const {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) return 0;
    const int next = gm->currentLevelIndex + 1;
    return next < static_cast<int>(gm->levels.size()) ? next : 0;
}

void MainMenu::ReturnToMenu() {
    GameManager* gm = GameManager::Instance.Get();
    // The win has to be worked out before the panels are hidden: it depends on the cleared panel
    // still being active, which the lines below undo.
    const bool won = gm && gm->isGameOver && gm->activeBlocks.empty() && levelClearedPanel &&
                     levelClearedPanel->IsActiveSelf();
    CloseExplainers();
    SetShown(gameHUDPanel, false);
    SetShown(levelClearedPanel, false);
    SetShown(gameOverPanel, false);
    SetShown(mainMenuPanel, true);
    if (!gm) return;
    gm->EndFlights();
    // With five levels, leaving after winning index 2 loads index 3, while leaving in mid-match or
    // after a loss loads index 2 again. The label is written afterwards because it reads
    // currentLevelIndex.
    gm->LoadLevel(won ? NextLevelIndex() : gm->currentLevelIndex);
    UpdateCurrentLevelText();
}

void MainMenu::ShowMenu() {
    // A scene without a menu panel goes straight to the HUD, so that something is on screen.
    if (mainMenuPanel) {
        mainMenuPanel->SetActive(true);
        SetShown(gameHUDPanel, false);
    } else {
        SetShown(gameHUDPanel, true);
    }
    SetShown(levelClearedPanel, false);
    SetShown(gameOverPanel, false);
    SetShown(handPickerPopup, false);
    SetShown(shufflePopup, false);
    SetShown(superShootPopup, false);
    SetShown(trayPopup, false);
    SetShown(noLevelsNotice, CatalogueIsEmpty());
}

// The buttons are rebound as well as the popups hidden. Hiding alone would leave the first-use
// listener on the close button, still holding its action. Calling this with no popup open is fine.
void MainMenu::CloseExplainers() {
    // Closed as the close button would, minus the power-up its first-use wiring would use.
    BindCloseBtn(handPickerCloseBtn, handPickerPopup);
    BindCloseBtn(shuffleCloseBtn, shufflePopup);
    BindCloseBtn(superShootCloseBtn, superShootPopup);
    BindCloseBtn(trayCloseBtn, trayPopup);
    SetShown(handPickerPopup, false);
    SetShown(shufflePopup, false);
    SetShown(superShootPopup, false);
    SetShown(trayPopup, false);
}

void MainMenu::GenerateLevelButtons() {
    if (!levelButtonContainer) return;
    Engine::World* world = GetWorld();
    if (!world) return;
    // Old buttons go before the template is checked, so a missing template leaves the container
    // empty instead of showing earlier buttons.
    for (Engine::Node* child : levelButtonContainer->GetChildren()) world->Destroy(child);
    if (!levelButtonTemplate) return;

    const Engine::Handle<MainMenu> self(this);
    // The count is fixed, not taken from the catalogue. Indices are 0-based and labels 1-based:
    // index 0 is shown as "1".
    for (int levelIndex = 0; levelIndex < LEVEL_BUTTON_COUNT; ++levelIndex) {
        Engine::Node* clone = world->Instantiate(*levelButtonTemplate, levelButtonContainer.Get());
        if (!clone) return;
        // Numbered names keep the four buttons apart for scripts and the state snapshot.
        clone->SetName(levelButtonTemplate->GetName() + std::to_string(levelIndex + 1));
        if (Engine::Text* label = clone->GetComponentInChildren<Engine::Text>(true))
            label->text = std::to_string(levelIndex + 1);
        Engine::Button* button = clone->GetComponent<Engine::Button>();
        if (!button) {
            // The buttons would show but never answer; say so once instead of failing silently.
            Engine::Log::Error("[MainMenu] The level button template has no Button on its root.");
            return;
        }
        // The index is captured by value, so each button keeps its own level after the loop has
        // moved on.
        button->onClick.AddListener([self, levelIndex] {
            PlayClick();
            if (self) self->OnLevelSelected(levelIndex);
        });
    }
}

// The common way into a match. The empty-catalogue test comes first, so the panels are not
// switched to a HUD with no level behind it.
void MainMenu::OnLevelSelected(int levelIndex) {
    if (CatalogueIsEmpty()) {
        ShowMenu();
        return;
    }
    SetShown(mainMenuPanel, false);
    SetShown(levelClearedPanel, false);
    SetShown(gameOverPanel, false);
    SetShown(gameHUDPanel, true);
    if (GameManager* gm = GameManager::Instance.Get()) {
        // Loading comes before the label and the progress record, since both read
        // currentLevelIndex from the controller, not the index passed in.
        gm->LoadLevel(levelIndex);
        UpdateCurrentLevelText();
        // A play-test is the author's trial, not the player's progress.
        if (!PlayTest::IsActive()) LevelProgress::RecordReached(gm->levels, gm->currentLevelIndex);
    }
}

void MainMenu::UpdateCurrentLevelText() {
    if (!currentLevelText || !GameManager::Instance) return;
    currentLevelText->text = "LEVEL " + std::to_string(GameManager::Instance->currentLevelIndex + 1);
}

// Explainers are closed first, so no popup stays over the result and no waiting power-up can run
// after the match has ended.
void MainMenu::ShowGameOver(bool win) {
    CloseExplainers();
    SetShown(gameHUDPanel, false);
    if (SoundManager* sound = SoundManager::Instance.Get()) {
        if (win) {
            sound->PlayWin();
        } else {
            sound->PlayLose();
        }
    }

    const Engine::Handle<MainMenu> self(this);
    if (win) {
        // During a play-test neither the resume level nor the cleared mark is written, though the
        // panel and sound appear as usual.
        if (GameManager* gm = GameManager::Instance.Get(); gm && !PlayTest::IsActive()) {
            // Where the player is moves on with the win: a start before CONTINUE opens the level
            // CONTINUE and HOME would open, the one the progress reached.
            gm->SetResumeLevel(NextLevelIndex());
            LevelProgress::RecordCleared(gm->levels, gm->currentLevelIndex);
        }
        SetShown(gameOverPanel, false);
        SetShown(levelClearedPanel, true);
        UpdateCurrentLevelText();
        if (rewardCoinsText) rewardCoinsText->text = REWARD_TEXT;
        if (continueBtn) {
            // This runs after every won match, so the earlier listener must go; otherwise one
            // press would start a load for each win so far.
            continueBtn->onClick.RemoveAllListeners();
            continueBtn->onClick.AddListener([self] {
                PlayClick();
                GameManager* gm = GameManager::Instance.Get();
                if (!gm) return;
                // The next level is worked out at the press, with the same wrap as NextLevelIndex
                // plus a log line when the catalogue has been finished.
                int next = gm->currentLevelIndex + 1;
                if (next >= static_cast<int>(gm->levels.size())) {
                    Engine::Log::Info("[MainMenu] All levels completed! Restarting from first level.");
                    next = 0;
                }
                if (self) self->OnLevelSelected(next);
            });
        }
    } else {
        SetShown(levelClearedPanel, false);
        SetShown(gameOverPanel, true);
        if (failedReasonText) {
            const GameManager* gm = GameManager::Instance.Get();
            // Without a controller the reason falls back to None, which gives the general text.
            failedReasonText->text = LossText(gm ? gm->lossReason : LossReason::None);
        }
        if (restartBtn) {
            restartBtn->onClick.RemoveAllListeners();
            restartBtn->onClick.AddListener([self] {
                PlayClick();
                GameManager* gm = GameManager::Instance.Get();
                // Loads whichever level is current at the press, so the listener carries no index.
                if (gm && self) self->OnLevelSelected(gm->currentLevelIndex);
            });
        }
    }
}

void MainMenu::UpdatePowerupUI() {
    if (!GameManager::Instance) return;
    const GameManager& gm = *GameManager::Instance;
    // Only the hand picker has an armed state to pass on; the other three are tinted by their
    // count alone.
    UpdatePowerupButton(handPickerBtn, handPickerCountText, gm.handPickerCount, gm.isHandPickerActive);
    UpdatePowerupButton(shuffleBtn, shuffleCountText, gm.shuffleCount, false);
    UpdatePowerupButton(superShootBtn, superShootCountText, gm.superShootCount, false);
    UpdatePowerupButton(trayBtn, trayCountText, gm.trayCount, false);
}

void MainMenu::HandlePowerupClick(const std::string& prefKey, const Engine::Handle<Engine::Node>& popupObj,
                                  const Engine::Handle<Engine::Button>& closeBtn,
                                  std::function<void()> onPowerupAction) {
    // The explainer appears only if the key is still 0 and a popup exists. Without a popup the
    // action runs at once and the key stays unset.
    if (Engine::Prefs::GetInt(prefKey, 0) == 0 && popupObj) {
        popupObj->SetActive(true);
        // The key is saved as the popup opens, not when it closes, so an explainer dismissed
        // without using the power-up is not shown again and the next press acts directly.
        Engine::Prefs::SetInt(prefKey, 1);
        Engine::Prefs::Save();
        if (closeBtn) {
            closeBtn->onClick.RemoveAllListeners();
            // The action moves into the close button's listener and waits there: closing the popup
            // that way uses the power-up, while CloseExplainers discards it.
            closeBtn->onClick.AddListener([popup = popupObj, action = std::move(onPowerupAction)] {
                PlayClick();
                SetShown(popup, false);
                if (action) action();
            });
        }
        return;
    }
    if (onPowerupAction) onPowerupAction();
}

void MainMenu::BindCloseBtn(const Engine::Handle<Engine::Button>& btn,
                            const Engine::Handle<Engine::Node>& popup) {
    // Both handles are needed; if either is unset, the button keeps the listeners it had.
    if (!btn || !popup) return;
    btn->onClick.RemoveAllListeners();
    btn->onClick.AddListener([popup] {
        PlayClick();
        SetShown(popup, false);
    });
}

void MainMenu::UpdatePowerupButton(const Engine::Handle<Engine::Button>& btn,
                                   const Engine::Handle<Engine::Text>& countText, int count, bool isActive) {
    if (countText) countText->text = std::to_string(count);
    if (!btn) return;
    Engine::Color tint = powerupNormalColor;
    // The armed state is tested before the count, so an armed hand picker with a count of 0 stays
    // pressable and highlighted, and a further press still reaches ToggleHandPicker.
    if (isActive) {
        btn->interactable = true;
        tint = powerupHighlightColor;
    } else if (count >= 1) {
        btn->interactable = true;
    } else {
        btn->interactable = false;
        tint = powerupEmptyColor;
    }
    if (Engine::Image* image = btn->GetComponent<Engine::Image>()) image->color = tint;
}

}  // namespace Quorvel
