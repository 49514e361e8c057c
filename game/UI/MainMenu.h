#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quorvel {

enum class LossReason : std::int32_t;

/// All screens of the game scene: main menu with level buttons, the HUD with the power-up buttons
/// and their first-use popups, and the level cleared / level failed panels.
class MainMenu : public Engine::Behaviour {
public:
    /// Reward text shown on the level cleared panel.
    static constexpr const char* REWARD_TEXT = "40";
    /// Number of level buttons on the main menu, whatever the catalogue size.
    static constexpr int LEVEL_BUTTON_COUNT = 4;
    /// Preferences keys set to 1 once a power-up's explainer popup has been shown.
    static constexpr const char* SEEN_HAND_PICKER_KEY = "Seen_HandPicker";
    static constexpr const char* SEEN_SHUFFLE_KEY = "Seen_Shuffle";         ///< see SEEN_HAND_PICKER_KEY
    static constexpr const char* SEEN_SUPER_SHOOT_KEY = "Seen_SuperShoot";  ///< see SEEN_HAND_PICKER_KEY
    static constexpr const char* SEEN_TRAY_KEY = "Seen_Tray";               ///< see SEEN_HAND_PICKER_KEY

    Engine::Handle<Engine::Node> mainMenuPanel;         ///< the main menu screen
    Engine::Handle<Engine::Node> gameHUDPanel;          ///< the in-game HUD
    Engine::Handle<Engine::Node> levelButtonContainer;  ///< parent of the level buttons
    Engine::Handle<Engine::Node>
        levelButtonTemplate;                         ///< template root with a Button (and maybe a Text below)
    Engine::Handle<Engine::Button> playBtn;          ///< plays the current level
    Engine::Handle<Engine::Node> levelClearedPanel;  ///< win panel
    Engine::Handle<Engine::Text> currentLevelText;   ///< shows "LEVEL {0}"
    Engine::Handle<Engine::Text> rewardCoinsText;    ///< shows the reward on the win panel
    Engine::Handle<Engine::Button> continueBtn;      ///< win panel: next level
    Engine::Handle<Engine::Node> gameOverPanel;      ///< lose panel
    Engine::Handle<Engine::Button> restartBtn;       ///< lose panel: same level again
    Engine::Color powerupNormalColor{1.0f, 1.0f, 1.0f, 1.0f};     ///< tint of a button with uses left
    Engine::Color powerupHighlightColor{1.0f, 1.0f, 1.0f, 1.0f};  ///< tint of the armed hand picker
    Engine::Color powerupEmptyColor{0.5f, 0.5f, 0.5f, 1.0f};      ///< tint of a button with no uses left
    Engine::Handle<Engine::Button> handPickerBtn;                 ///< hand picker button
    Engine::Handle<Engine::Text> handPickerCountText;             ///< hand picker counter
    Engine::Handle<Engine::Button> shuffleBtn;                    ///< shuffle button
    Engine::Handle<Engine::Text> shuffleCountText;                ///< shuffle counter
    Engine::Handle<Engine::Button> superShootBtn;                 ///< super shoot button
    Engine::Handle<Engine::Text> superShootCountText;             ///< super shoot counter
    Engine::Handle<Engine::Button> trayBtn;                       ///< extra tray button
    Engine::Handle<Engine::Text> trayCountText;                   ///< extra tray counter
    Engine::Handle<Engine::Node> handPickerPopup;                 ///< first-use explainer of the hand picker
    Engine::Handle<Engine::Button> handPickerCloseBtn;            ///< its close button
    Engine::Handle<Engine::Node> shufflePopup;                    ///< first-use explainer of the shuffle
    Engine::Handle<Engine::Button> shuffleCloseBtn;               ///< its close button
    Engine::Handle<Engine::Node> superShootPopup;                 ///< first-use explainer of the super shoot
    Engine::Handle<Engine::Button> superShootCloseBtn;            ///< its close button
    Engine::Handle<Engine::Node> trayPopup;                       ///< first-use explainer of the extra tray
    Engine::Handle<Engine::Button> trayCloseBtn;                  ///< its close button
    Engine::Handle<Engine::Node> noLevelsNotice;    ///< shown on the main menu while the catalogue is empty
    Engine::Handle<Engine::Text> playButtonText;    ///< the play button's caption, "PLAY LEVEL n"
    Engine::Handle<Engine::Text> failedReasonText;  ///< level failed panel: why the match was lost
    Engine::Handle<Engine::Button> clearedHomeBtn;  ///< level cleared panel: back to the main menu
    Engine::Handle<Engine::Button> failedHomeBtn;   ///< level failed panel: back to the main menu
    /// Buttons that close the open explainer without using its power-up ("Not now", the backdrop
    /// around the card).
    std::vector<Engine::Handle<Engine::Button>> dismissButtons;

    /// Wires the buttons (each press plays the click first), builds the level buttons and shows the
    /// main menu.
    void Start() override;

    /// Leaves the menu or a result panel for the HUD and loads catalogue entry levelIndex; with an
    /// empty catalogue it stays on the main menu, which says so.
    void OnLevelSelected(int levelIndex);
    /// Writes "LEVEL n" with n = currentLevelIndex + 1.
    void UpdateCurrentLevelText();
    /// Shows the result of a match: the level cleared panel on a win, the level failed panel otherwise.
    /// An explainer still open is closed without using its power-up.
    void ShowGameOver(bool win);
    /// Refreshes the four power-up buttons from the match controller's counts.
    void UpdatePowerupUI();

    /// The text of the level failed panel for a loss reason.
    static std::string LossText(LossReason reason);
    /// Closes the open explainer without using its power-up (its first-use press stays spent).
    void DismissExplainer();
    /// Whether an explainer is showing.
    bool IsExplainerOpen() const;
    /// Back to the main menu from the HUD or a result panel: what the match has in flight ends and
    /// a level is built afresh behind the menu, so nothing plays on unseen. After a win it is the
    /// next level (the one continue would open), else the level in play.
    void ReturnToMenu();
    /// Keeps the play button's caption on the level it plays; the back key closes an open
    /// explainer without using its power-up.
    void Update() override;
    /// The play button's caption for the level in play.
    static std::string PlayCaption(int currentLevelIndex);

private:
    void ShowMenu();
    void CloseExplainers();
    int NextLevelIndex() const;
    void GenerateLevelButtons();
    void HandlePowerupClick(const std::string& prefKey, const Engine::Handle<Engine::Node>& popupObj,
                            const Engine::Handle<Engine::Button>& closeBtn,
                            std::function<void()> onPowerupAction);
    void BindCloseBtn(const Engine::Handle<Engine::Button>& btn, const Engine::Handle<Engine::Node>& popup);
    void UpdatePowerupButton(const Engine::Handle<Engine::Button>& btn,
                             const Engine::Handle<Engine::Text>& countText, int count, bool isActive);
};

}  // namespace Quorvel
