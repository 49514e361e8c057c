#pragma once
// A deck pig: glides to its deck slot, jumps onto the belt, rides a lap firing at blocks of its own
// color, then pops (ammo spent) or flies to a holding slot and waits there for the next tap.

#include <cstdint>
#include <optional>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace Engine {
class MeshRenderer;
class TextLabel;
}  // namespace Engine

namespace Quorvel {

/// Where a pig is in its life; stored as a 32-bit integer.
enum class PigState : std::int32_t {
    Deck = 0,              ///< standing in a deck column
    Jumping = 1,           ///< jumping from the deck or a holding slot onto the belt
    OnBelt = 2,            ///< riding the belt and firing (also while popping)
    Returning = 3,         ///< lap done, flying to a holding slot
    Holding = 4,           ///< occupying a holding slot
    JumpingToHolding = 5,  ///< hopping from its holding slot to the next lower one
};

/// Behaviour of one pig, cloned from the pig template by level setup.
class PigController : public Engine::Behaviour {
public:
    /// Period of the distance check while holding, in seconds of game time.
    static constexpr float OVERLAP_CHECK_INTERVAL = 0.5f;

    std::int32_t colorCode = 0;                  ///< color code; 0 none, k >= 1 palette entry k - 1
    std::int32_t ammo = 0;                       ///< shots left, shown on ammoText
    std::int32_t colIndex = 0;                   ///< deck column the pig stands in
    std::int32_t rowIndex = 0;                   ///< place in that column; 0 is the front
    PigState state = PigState::Deck;             ///< current state
    std::int32_t holdingIndex = -1;              ///< holding slot the pig owns, -1 for none
    float fireRate = 0.12f;                      ///< shots are strictly more than this many seconds apart
    float beltSpeed = 0.12f;                     ///< belt path fraction travelled per second
    float lastFireTime = 0.0f;                   ///< game clock at the last shot
    float jumpDuration = 0.6f;                   ///< seconds of every jump and holding flight
    std::int32_t pendingHoldingIndex = -1;       ///< holding slot the pig is flying to, -1 for none
    float pathProgress = 0.0f;                   ///< belt path fraction; 0 on landing, grows without bound
    Engine::Handle<Engine::Node> traceObj;       ///< optional node shown only while riding the belt
    Engine::Handle<Engine::TextLabel> ammoText;  ///< optional world-space label showing ammo
    Engine::Handle<Engine::MeshRenderer> meshRenderer;  ///< color renderer, found by Init
    Engine::Color baseColor{0.0f, 0.0f, 0.0f, 0.0f};    ///< the pig's own color, set by Init
    float lastOverlapCheckTime = 0.0f;                  ///< game clock of the last holding overlap check

    /// The color of a code that has no palette entry (pigs know only pink and blue; others white).
    static Engine::Color BuiltInColor(std::int32_t code);

    /// Finds the color renderer, colors it (forcedColor, else the built-in color of colorCode), shows ammo.
    void Init(std::optional<Engine::Color> forcedColor = std::nullopt);

    /// Colors a pig that level setup never initialised.
    void Start() override;
    /// Per-frame state dispatch, then the ammo label.
    void Update() override;
    /// Releases the holding slot entry that still refers to this pig.
    void OnDestroy() override;

    /// One step of gliding to the deck slot and of dimming behind the front of the column.
    void UpdateDeckPosition();
    /// Launches the pig from the deck or a holding slot onto the belt (after the tap handler took it out).
    void JumpToBelt();
    /// Frame routine: arc-and-somersault jump to destination, then state = nextState.
    Engine::Routine JumpRoutine(Engine::Vector3 destination, PigState nextState);
    /// One step along the belt path; ends the lap with ReturnToHolding.
    void MoveAlongBelt();
    /// One firing step: fire timer, ammo, line of fire, reserve and shoot.
    void HandleShooting();
    /// Frame routine: the pop animation (0.3 s), then the pig's node is destroyed.
    Engine::Routine PopAndDestroy();

    /// End of a lap: claims the lowest free holding slot and flies there, or ends the match.
    void ReturnToHolding();
    /// The lowest claimable holding slot index, or -1.
    int FindAvailableHoldingSlot();
    /// Whether this pig may claim slot slotIndex now.
    bool CanClaimHoldingSlot(int slotIndex);
    /// Whether another pig is flying to slotIndex.
    bool IsSlotTargetedByAnyPig(int slotIndex);
    /// Whether another pig is flying to slotIndex (the check of the flights).
    bool IsAnotherPigJumpingToSameSlot(int slotIndex);
    /// Frame routine: flight from the belt into a holding slot.
    Engine::Routine ReturnToHoldingRoutine(Engine::Vector3 destination);
    /// Frame routine: hop from one holding slot to the next lower one.
    Engine::Routine JumpToHoldingRoutine(Engine::Vector3 destination);
    /// The landing checks; the first failing one ends the match.
    void ValidateNoOverlapOnLanding();
    /// Per-frame step while holding: periodic overlap check, hop down, settle on the slot.
    void UpdateHoldingPosition();
    /// Distance check against the other holding pigs.
    void CheckForOverlapWhileHolding();
    /// state = Holding once no flight target is pending.
    void ValidateHoldingTarget();

private:
    /// Shared body of the two holding flights (arc height, messages and end steps differ).
    Engine::Routine HoldingFlight(Engine::Vector3 destination, bool fromBelt);
    /// World position of slot index: its holding cube, or the holding container's formula point.
    Engine::Vector3 GetSlotPosition(int slotIndex) const;
    /// The holding cube of slotIndex, or nullptr when the slot has none.
    Engine::Node* GetHoldingCube(int slotIndex) const;
    void SetTraceVisible(bool visible);
    void ShowAmmo();
    bool AmmoShown(const Engine::TextLabel& label) const;

    // The figures of the last count written out (ShowAmmo runs every frame; the count rarely changes).
    std::int32_t digitsFor = 0;
    char digits[12] = {'0'};
    std::uint8_t digitCount = 1;
};

}  // namespace Quorvel
