#pragma once
// Billboard: turns its node (typically a text label) towards the main camera after every frame's
// updates, with optional axis locks and an extra rotation.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Quaternion.h"
#include "engine/Vector.h"

namespace Engine {
class Camera;
}

namespace Quorvel {

/// Faces the main camera in LateUpdate. A billboard that found nothing changed rests (disabled)
/// until its node or the camera moves; one whose settings are changed at run time is woken by
/// Wake().
class FaceCamera : public Engine::Behaviour {
public:
    FaceCamera() = default;
    /// A copy of a resting billboard is awake: it has not faced anything yet.
    FaceCamera(const FaceCamera& other);

    bool reverseFace = true;         ///< forward axis points away from the camera (text reads correctly)
    bool lockX = false;              ///< no pitch: the angle about x is set to 0
    bool lockY = false;              ///< no yaw: the angle about y is set to 0
    bool lockZ = false;              ///< no roll: the angle about z is set to 0
    Engine::Vector3 rotationOffset;  ///< Euler degrees applied in the node's own frame after facing
    Engine::Handle<Engine::Camera> _mainCamera;  ///< cached main camera

    /// Caches the main camera.
    void Start() override;
    /// Faces the camera (looked up again while none is cached); turns only when the camera, the
    /// node or the settings changed since the last turn.
    void LateUpdate() override;
    /// Turns again at the next LateUpdate, after a rest.
    void Wake();
    bool WantsTransformEvents() const override { return true; }
    void OnTransformChanged() override;
    void OnEnable() override;

private:
    void CacheCamera();
    void Remember(const Engine::Camera& camera);

    // What the last turn was made for: the transform stamps of the node and the camera (read
    // while both were up to date), the camera and the settings. A copy remembers nothing.
    struct Faced {
        std::uint64_t camera = 0;  // instance id
        std::uint64_t stamp = 0;
        std::uint64_t cameraStamp = 0;
        bool reverse = true;
        bool locks[3] = {false, false, false};
        Engine::Vector3 offset;
        bool offsetReady = false;
        Engine::Vector3 offsetDegrees;
        Engine::Quaternion offsetRotation;
        Faced() = default;
        Faced(const Faced&) {}
        Faced& operator=(const Faced&) { return *this; }
    };
    Faced faced;
    bool resting = false;           // disabled by itself, to be enabled by a move
    std::uint64_t cameraTicket = 0;  // its place in the camera's list of sleepers
};

}  // namespace Quorvel
