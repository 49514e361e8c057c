#include "UI/MainMenu.h"

#include <string>

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

void SetShown(const Engine::Handle<Engine::Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

void MainMenu::Start() {
    GenerateLevelButtons();
    ShowMenu();
}

void MainMenu::ShowMenu() {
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
}

void MainMenu::GenerateLevelButtons() {
    if (!levelButtonContainer) return;
    // The buttons themselves are built with the UI controls.
}

void MainMenu::OnLevelSelected(int levelIndex) {
    SetShown(mainMenuPanel, false);
    SetShown(levelClearedPanel, false);
    SetShown(gameOverPanel, false);
    SetShown(gameHUDPanel, true);
    if (GameManager::Instance) {
        GameManager::Instance->LoadLevel(levelIndex);
        UpdateCurrentLevelText();
    }
}

void MainMenu::UpdateCurrentLevelText() {
    if (!currentLevelText || !GameManager::Instance) return;
    currentLevelText->text = "LEVEL " + std::to_string(GameManager::Instance->currentLevelIndex + 1);
}

void MainMenu::ShowGameOver(bool win) {
    SetShown(gameHUDPanel, false);
    if (SoundManager::Instance) {
        if (win) {
            SoundManager::Instance->PlayWin();
        } else {
            SoundManager::Instance->PlayLose();
        }
    }
    if (win) {
        SetShown(gameOverPanel, false);
        SetShown(levelClearedPanel, true);
        UpdateCurrentLevelText();
        if (rewardCoinsText) rewardCoinsText->text = REWARD_TEXT;
    } else {
        SetShown(levelClearedPanel, false);
        SetShown(gameOverPanel, true);
    }
}

void MainMenu::UpdatePowerupUI() {
    if (!GameManager::Instance) return;
    const GameManager& gm = *GameManager::Instance;
    UpdatePowerupButton(handPickerBtn, handPickerCountText, gm.handPickerCount, gm.isHandPickerActive);
    UpdatePowerupButton(shuffleBtn, shuffleCountText, gm.shuffleCount, false);
    UpdatePowerupButton(superShootBtn, superShootCountText, gm.superShootCount, false);
    UpdatePowerupButton(trayBtn, trayCountText, gm.trayCount, false);
}

void MainMenu::HandlePowerupClick(const std::string& prefKey, const Engine::Handle<Engine::Node>& popupObj,
                                  const Engine::Handle<Engine::Button>& closeBtn,
                                  std::function<void()> onPowerupAction) {
    if (onPowerupAction) onPowerupAction();
}

void MainMenu::BindCloseBtn(const Engine::Handle<Engine::Button>& btn,
                            const Engine::Handle<Engine::Node>& popup) {}

void MainMenu::UpdatePowerupButton(const Engine::Handle<Engine::Button>& btn,
                                   const Engine::Handle<Engine::Text>& countText, int count, bool isActive) {
    if (countText) countText->text = std::to_string(count);
    if (!btn) return;
    Engine::Color tint = powerupNormalColor;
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
