/*
 * Eases the camera node towards one of two set points, closing a share of the remaining gap each
 * frame, so the glide slows as it nears the target.
 */
#include "Core/CameraController.h"

#include "engine/Mathf.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Quorvel {

Engine::Handle<CameraController> CameraController::Instance;

void CameraController::Awake() {
    Instance = this;
    targetPos = defaultPos;
}

void CameraController::Update() {
    Engine::Node* node = GetNode();
    // Clamped so that a long frame lands on the target instead of overshooting it.
    const float f = Engine::Mathf::Clamp01(Engine::Time::DeltaTime() * moveSpeed);
    const Engine::Vector3 position = node->GetPosition();
    node->SetPosition(position + (targetPos - position) * f);
}

void CameraController::SetTarget(bool isPickerActive) { targetPos = isPickerActive ? pickerPos : defaultPos; }

}  // namespace Quorvel
