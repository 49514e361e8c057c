#pragma once
// The editor's camera mover: glides once to the players' area when the player setup opens.

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Quorvel {

/// Glides its node to targetPosition while isMoving and snaps onto it within 0.01.
class CameraFocusController : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Node> playersTarget;  ///< point the camera moves to for the players
    Engine::Handle<Engine::Node> playersUI;      ///< panel shown when the glide starts
    float moveSpeed = 5.0f;                      ///< glide rate per second
    Engine::Vector3 targetPosition;  ///< where the camera is heading (world); own position at start
    bool isMoving = false;           ///< a glide is under way

    /// targetPosition = own world position.
    void Start() override;
    /// One glide step while isMoving; snaps and stops within 0.01 of targetPosition.
    void Update() override;
    /// Starts the glide to playersTarget (when set) and shows playersUI (when set).
    void FocusOnPlayers();
};

}  // namespace Quorvel
