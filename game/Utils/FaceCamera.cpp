/*
 * Rotates its node on each late update along the line between it and the main camera. Start caches
 * the camera, and LateUpdate looks it up again when the handle is empty, doing nothing while there
 * is none.
 */
#include "Utils/FaceCamera.h"

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Quaternion.h"

namespace Quorvel {

void FaceCamera::Start() { CacheCamera(); }

void FaceCamera::CacheCamera() { _mainCamera = Engine::Camera::Main(); }

void FaceCamera::LateUpdate() {
    if (!_mainCamera) CacheCamera();
    Engine::Camera* camera = _mainCamera.Get();
    if (!camera) return;

    Engine::Node* node = GetNode();
    const Engine::Vector3 own = node->GetPosition();
    const Engine::Vector3 cameraPos = camera->GetNode()->GetPosition();
    const Engine::Vector3 direction = reverseFace ? own - cameraPos : cameraPos - own;
    // Coinciding positions give no direction: keep the previous rotation.
    if (direction.SqrMagnitude() < 1e-10f) return;

    Engine::Vector3 angles = Engine::Quaternion::LookRotation(direction, Engine::Vector3::Up()).EulerAngles();
    // The locks clear angles before the offset is multiplied in, so rotationOffset can still turn
    // the node about a locked axis.
    if (lockX) angles.x = 0.0f;
    if (lockY) angles.y = 0.0f;
    if (lockZ) angles.z = 0.0f;
    node->SetRotation(Engine::Quaternion::Euler(angles) * Engine::Quaternion::Euler(rotationOffset));
}

}  // namespace Quorvel
