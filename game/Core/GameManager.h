#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Data/LevelData.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace Engine {
class TextLabel;
}

namespace Quorvel {

class BlockController;
class MainMenu;
class PigController;

/// Why a match was lost, for the level-failed panel; None when it was not lost, or not by a
/// holding rule.
enum class LossReason : std::int32_t {
    None = 0,           ///< not lost, or lost for no reason a rule named
    NoFreeSlot = 1,     ///< a pig came back from its lap and found no free holding slot
    SlotCollision = 2,  ///< two pigs met on one holding slot (or overlapped there)
};

/// The match controller: owns the level catalogue, builds a level in the scene, computes the belt
/// path, hands out and takes back trays, decides win and loss and runs the four power-ups.
class GameManager : public Engine::Behaviour {
public:
    /// Packaged text resource folder that holds the level files.
    static constexpr std::string_view LEVELS_RESOURCES_PATH = "Levels";
    /// Project folder, below the data folder, into which the editor saves level files.
    static constexpr std::string_view LEVELS_FOLDER_PATH = "Quorvel/Resources/Levels";
    /// Hand picker uses at the start of every level.
    static constexpr int HAND_PICKER_USES = 3;
    /// Shuffles at the start of every level.
    static constexpr int SHUFFLE_USES = 3;
    /// Super shots at the start of every level.
    static constexpr int SUPER_SHOOT_USES = 1;
    /// Extra trays at the start of every level.
    static constexpr int EXTRA_TRAY_USES = 3;
    /// Most trays drawn in the stack, whatever the free count.
    static constexpr int MAX_TRAY_VISUALS = 20;
    /// Unscaled seconds within which a second tray request counts as a duplicate.
    static constexpr float TRAY_EQUIP_GUARD = 0.5f;
    /// Seconds a returning tray flies back to the stack.
    static constexpr float TRAY_RETURN_DURATION = 0.6f;

    /// The single match controller, set in Awake; none once it is destroyed.
    static Engine::Handle<GameManager> Instance;

    std::vector<LevelData> levels;              ///< the catalogue: the packaged levels, then the user's own, each in natural order of levelName
    int userLevelCount = 0;                     ///< the last userLevelCount levels are the user's own; the rest are packaged (or the user's files in their place)
    int maxTraces = 5;                          ///< traces per level (from the level, raised by extra trays)
    float slotSpacing = 1.4f;                   ///< from the level; read by the editor's save
    float gridSize = 0.6f;                      ///< from the level; block centre distance
    float beltCornerRadius = 1.5f;              ///< from the level; belt corner radius (world units)
    float trayStackSpacing = 0.15f;             ///< from the level; vertical step of the tray stack
    float deckColSpacing = 1.4f;                ///< from the level; deck column distance
    float deckRowSpacing = 1.1f;                ///< from the level; deck row distance
    float holdingSpacing = 1.4f;                ///< from the level; holding slot distance
    Engine::Handle<Engine::Node> trayEquipPos;  ///< where a tray and its pig board the belt
    Engine::Handle<Engine::Node> trayUnequipPos;            ///< where a pig leaves the belt for a slot
    std::vector<Engine::Handle<Engine::Node>> beltCorners;  ///< belt corners in travel order (4 expected)
    Engine::Handle<Engine::Node> superPigStartPoint;        ///< super pig entry and exit point
    Engine::Handle<Engine::Node> superPigFightPoint;        ///< where the super pig hovers and fires
    Engine::Handle<MainMenu> uiController;                  ///< menu, HUD and result panels; may be absent
    Engine::Handle<Engine::Node> blockContainer;         ///< parent of all blocks; the grid is centred on it
    Engine::Handle<Engine::Node> deckContainer;          ///< parent of the deck pigs; centred in x
    Engine::Handle<Engine::Node> holdingContainer;       ///< parent of the holding cubes and holding pigs
    Engine::Handle<Engine::Node> trayStackPosition;      ///< base of the tray stack
    Engine::Handle<Engine::TextLabel> traceCounterText;  ///< 3D label "free/max"; may be absent
    Engine::Handle<Engine::Node> blockTemplate;          ///< template root with a BlockController
    Engine::Handle<Engine::Node> pigTemplate;            ///< template root with a PigController
    Engine::Handle<Engine::Node> trayTemplate;           ///< template root of stacked and flying trays
    Engine::Handle<Engine::Node> bulletTemplate;         ///< template root cloned per shot
    Engine::Handle<Engine::Node> superPigTemplate;       ///< template root cloned by the super shot
    int currentLevelIndex = 0;                           ///< catalogue index of the level in play
    int availableTraces = 0;                             ///< free traces
    bool isGameOver = false;                             ///< the match has ended
    bool isHandPickerActive = false;                     ///< the hand picker is armed
    std::vector<Engine::Handle<BlockController>> activeBlocks;  ///< blocks still standing, creation order
    std::vector<Engine::Handle<PigController>> holdingPigs;     ///< one entry per slot; none when free
    std::vector<Engine::Handle<Engine::Node>> holdingCubes;     ///< visible holding cubes, slot 0 first
    std::vector<std::vector<Engine::Handle<PigController>>> deckColumns;  ///< deck in play, front first
    int handPickerCount = HAND_PICKER_USES;                               ///< hand picker uses left
    int shuffleCount = SHUFFLE_USES;                                      ///< shuffles left
    int superShootCount = SUPER_SHOOT_USES;                               ///< super shots left
    int trayCount = EXTRA_TRAY_USES;                                      ///< extra trays left
    std::vector<Engine::Handle<Engine::Node>> trayVisuals;  ///< the tray stack's nodes, bottom first
    float lastTrayEquipTime = -100.0f;         ///< unscaled time of the last accepted tray request
    LossReason lossReason = LossReason::None;  ///< why the match in play was lost (None until then)

    /// Raised by ActivateShuffle just before the deck is dealt anew.
    Engine::Event<> onDeckShuffling;
    /// Raised when a holding slot is taken or freed, the holding row is laid out anew, or the match
    /// ends: what the holding row's feedback waits for.
    Engine::Event<> onHoldingChanged;
    /// Raises onHoldingChanged; code that changes holdingPigs, holdingCubes or isGameOver calls it.
    void HoldingChanged();

    /// Registers the instance and fills the free traces.
    void Awake() override;
    /// Start-up: loads the catalogue, picks the stored level, shows the HUD and builds the level.
    void Start() override;

    /// Rebuilds the catalogue from the packaged level files, then sorts and lists it.
    void LoadLevelsFromResources();
    /// Same as LoadLevelsFromResources.
    void LoadAllJsonLevels();
    /// Sorts the packaged levels and, after them, the user's own, each in natural order of
    /// levelName, and lists the catalogue in the log.
    void SortAndLogLevels();
    /// Natural order of two texts: digit runs compare by value; negative, zero or positive.
    static int NaturalCompare(std::string_view a, std::string_view b);

    /// Builds catalogue entry levelIndex (0 beyond the end) and stores its name in the preferences.
    void LoadLevel(int levelIndex);
    /// Stores the level of that catalogue index as the one the next start resumes at, without
    /// building it (saved with the store's next save); out of the catalogue, nothing changes.
    void SetResumeLevel(int levelIndex);
    /// Ends at once what the level in play has in flight: the super pig, bullets, flying trays and
    /// pigs on their way between deck, belt and slots leave the scene (deactivated now, destroyed
    /// at the frame's end), so that nothing of it acts on the next level built.
    void EndFlights();

    /// World position at progress t (clamped to 0..1) along the rounded belt loop.
    Engine::Vector3 GetSmoothPathPoint(float t) const;

    /// Rebuilds the tray stack from availableTraces and writes the trace label.
    void UpdateTraceUI();
    /// Takes the top tray for a boarding pig; the tray flies for duration seconds (game time).
    void SendTrayToEquip(float duration);
    /// Sends a tray from a world position back onto the stack; counted when it lands.
    void ReturnTray(Engine::Vector3 startPos);

    /// Declares the win when no block stands and the match is still running.
    void CheckWinCondition();
    /// Declares the loss unless the match is already over.
    void TriggerGameOver();
    /// TriggerGameOver, first noting why (kept only when this call ends the match).
    void TriggerGameOver(LossReason reason);
    /// Arms the hand picker when a use is left, or disarms it.
    void ToggleHandPicker();
    /// Spends one hand picker use on a launched deck pig and disarms the picker.
    void UseHandPicker();
    /// Deals the deck anew when a shuffle is left.
    void ActivateShuffle();
    /// Sends in the super pig when a super shot is left.
    void ActivateSuperShoot();
    /// Adds one trace (maximum and free) when an extra tray is left.
    void ActivateExtraTray();
    /// The trays flying to the belt or back to the stack (entries of landed ones compare as none).
    const std::vector<Engine::Handle<Engine::Node>>& TrayFlights() const { return trayFlights; }

private:
    std::vector<Engine::Handle<Engine::Node>> trayFlights;  // trays of the running tray routines
    // The belt loop's corners and straight lengths as GetSmoothPathPoint last worked them out, kept
    // while no corner moved (each riding pig asks twice a frame).
    struct BeltPath {
        std::vector<const Engine::Node*> nodes;
        std::vector<std::uint64_t> stamps;
        std::vector<Engine::Vector3> corners;
        std::vector<float> straightLengths;
        // Per piece i (the straight from corner i, then the turn round corner i + 1): where the
        // straight starts and ends, where the turn ends, and the path length before the piece.
        std::vector<Engine::Vector3> straightStarts, straightEnds, turnEnds;
        std::vector<float> coveredBefore;
        float radius = 0.0f;
        float total = 0.0f;
        bool known = false;
    };
    mutable BeltPath beltPath;

    void ClearScene();
    void SetupHoldingVisuals(int count, float spacing);
    static Engine::Vector3 GetBezierPoint(float t, Engine::Vector3 p0, Engine::Vector3 p1,
                                          Engine::Vector3 p2);
    Engine::Routine TrayMoveRoutine(Engine::Vector3 start, Engine::Vector3 end, float duration,
                                    bool isEquipping);
    void ShuffleDeck();
    void SetCameraTarget(bool picker);
    void RefreshPowerupUI();
};

}  // namespace Quorvel
