#include "UI/MainMenu.h"

#include "Core/GameManager.h"
#include "Core/SoundManager.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

// Liveness without the referent's type: the UI control headers are not needed for this test.
template <class T>
bool IsLive(const Engine::Handle<T>& handle) {
    return handle.RawLife() && handle.RawLife()->object;
}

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
    if (!IsLive(currentLevelText) || !GameManager::Instance) return;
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

void MainMenu::BindCloseBtn(const Engine::Handle<Engine::Button>& btn, const Engine::Handle<Engine::Node>& popup) {}

void MainMenu::UpdatePowerupButton(const Engine::Handle<Engine::Button>& btn,
                                   const Engine::Handle<Engine::Text>& countText, int count, bool isActive) {}

}  // namespace Quorvel
