#pragma once
// The editor's player setup stage. It checks that the block picture is ready, then gives every
// stage pig a color and ammo so that, color by color, the ammo adds up to the blocks; the author
// may generate again (randomize) or click a pig to edit it in a pig editor popup.
//
// Lives on the node of the editor canvas that the pig editor popups are cloned under. Blocks are
// the direct children of blockContainer, pigs those of deckContainer. Colors compare exactly.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quorvel {

class CameraController;
class CameraFocusController;
class EditorMessagePopup;
class PigController;
class PigEditorPopup;

class PlayerSetupManager : public Engine::Behaviour {
public:
    /// Message when there are fewer active blocks than minBlocksRequired.
    static constexpr const char* NOT_ENOUGH_BLOCKS_MESSAGE = "First Set Up Blocks";
    /// Message when there are fewer block colors than minColorsRequired; {0} is that number.
    static constexpr const char* NOT_ENOUGH_COLORS_MESSAGE = "Add min. {0} different colors to blocks";
    /// A pig editor popup is placed at the pig's point in the canvas's local space plus this.
    static constexpr Engine::Vector3 POPUP_OFFSET{1.5f, 1.0f, 0.0f};
    /// Local scale of a pig editor popup on the canvas.
    static constexpr float POPUP_SCALE = 0.02f;

    Engine::Handle<Engine::Node> firstSetupBlocksPopup;  ///< message popup when the stage cannot open
    Engine::Handle<Engine::Text> popupText;              ///< the message popup's text
    /// The editor's shared message popup: when set, the message goes there (under its timers,
    /// so that no other message's end hides it) in place of firstSetupBlocksPopup.
    Engine::Handle<EditorMessagePopup> messages;
    Engine::Handle<Engine::Node> slidersPlayersPanel;   ///< the open stage's panel; its active flag is "open"
    Engine::Handle<Engine::Button> setupPlayersButton;  ///< opens the stage
    Engine::Handle<Engine::Button> randomizeButton;     ///< runs the automatic setup again
    Engine::Handle<Engine::Button> backButton;          ///< closes the stage
    Engine::Handle<Engine::Node> setupButtonContainer;  ///< holds the setup button; hidden while open
    Engine::Handle<CameraFocusController> cameraController;  ///< the editor camera mover
    Engine::Handle<CameraController> mainCameraController;   ///< the game camera rig
    Engine::Handle<Engine::Node> pigEditorPopupTemplate;     ///< template with a PigEditorPopup on its root
    Engine::Handle<Engine::Node> blockContainer;             ///< parent of the stage's blocks
    Engine::Handle<Engine::Node> deckContainer;              ///< parent of the stage's pigs
    std::int32_t minBlocksRequired = 5;                      ///< fewest active blocks to open
    std::int32_t minColorsRequired = 2;                      ///< fewest distinct block colors to open
    float popupDuration = 1.0f;                              ///< seconds the message popup shows
    Engine::Handle<PigEditorPopup> activePopup;              ///< the popup made last; at most one exists
    std::vector<Engine::Color> cachedAvailableColors;  ///< block colors of the last setup, first met first
    bool playersAreSetUp = false;  ///< set by the first setup with both containers; never cleared
    Engine::Handle<PigController> popupPig;  ///< the pig the active popup edits
    /// Asks whether to deal the pigs again when the stage opens over pigs that no longer add up to
    /// the blocks (the blocks changed, or single pigs were edited by hand); without it they stay.
    Engine::Handle<Engine::Node> dealAgainPopup;
    Engine::Handle<Engine::Button> dealAgainButton;  ///< deals again and closes the question
    Engine::Handle<Engine::Button> keepPigsButton;   ///< keeps the pigs as they are

    /// Wires the three buttons and hides the message popup and the stage panel.
    void Start() override;
    /// While the stage is open, a pointer press this frame runs HandleClick.
    void Update() override;

    /// Opens the stage when CheckConditions allows it, else shows the message popup. The pigs are
    /// dealt only when they never were; later, when they no longer add up to the blocks, the
    /// author is asked first (dealAgainPopup), so that hand edits are never dealt over unasked.
    void OnSetupButtonClicked();
    /// Whether the stage's pigs carry, color by color, as many shots as there are blocks.
    bool PigsAddUp() const;
    /// Whether the stage may open; otherwise false and the message to show.
    bool CheckConditions(std::string& errorMessage) const;
    /// The automatic setup: block color codes, then pig colors, codes and ammo. The first pigs
    /// take every color once; a pig more takes a color that still has more blocks than pigs, so a
    /// pig goes without a shot only when the deck holds more pigs than the picture has blocks.
    void SetupPlayers();
    /// Casts a ray through the pointer and opens the popup of the pig it hits.
    void HandleClick();
    /// Replaces the pig editor popup with one for `pig`, next to it on the canvas.
    void ShowPigPopup(PigController* pig);
    /// Frame routine: shows the message popup for popupDuration seconds.
    Engine::Routine ShowPopupRoutine();
    /// Back button handler: PerformBack().
    void OnBackButtonClicked();
    /// Closes the stage (the setup and an open popup stay as they are).
    void PerformBack();
};

}  // namespace Quorvel
