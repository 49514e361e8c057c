#pragma once
// The game camera rig: glides between its default position and the hand picker's position.

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace Quorvel {

/// Moves its node towards targetPos every frame; the rotation stays as the scene set it.
class CameraController : public Engine::Behaviour {
public:
    /// The single game camera rig, set in Awake; none once it is destroyed.
    static Engine::Handle<CameraController> Instance;

    Engine::Vector3 defaultPos{0.0f, 20.0f, 15.0f};  ///< world position during normal play
    Engine::Vector3 pickerPos{0.0f, 12.0f, 18.0f};   ///< world position while the hand picker is armed
    Engine::Vector3 targetPos;                       ///< where the camera is heading (world)
    float moveSpeed = 2.0f;                          ///< glide rate per second

    /// Registers the instance and aims at defaultPos.
    void Awake() override;
    /// One glide step: position += (targetPos - position) * clamp01(delta * moveSpeed).
    void Update() override;
    /// Aims at pickerPos when isPickerActive, else at defaultPos.
    void SetTarget(bool isPickerActive);
};

}  // namespace Quorvel
