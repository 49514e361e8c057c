/*
 * Glides a node once to a chosen point: FocusOnPlayers sets the target and the flag, then Update
 * blends towards it until it is close enough to snap and clear the flag.
 */
#include "Core/CameraFocusController.h"

#include "engine/Mathf.h"
#include "engine/World.h"

namespace Quorvel {

namespace {
constexpr float SNAP_DISTANCE = 0.01f;
}

void CameraFocusController::Start() { targetPosition = GetNode()->GetPosition(); }

void CameraFocusController::Update() {
    if (!isMoving) return;
    Engine::Node* node = GetNode();
    const float f = Engine::Mathf::Clamp01(Engine::Time::DeltaTime() * moveSpeed);
    Engine::Vector3 position = node->GetPosition();
    position = position + (targetPosition - position) * f;
    node->SetPosition(position);
    // The blend never quite arrives on its own.
    if (Engine::Vector3::Distance(position, targetPosition) < SNAP_DISTANCE) {
        node->SetPosition(targetPosition);
        isMoving = false;
    }
}

// A call during a glide retargets from the current position. Without a playersTarget the camera
// keeps its course, but the panel still opens.
void CameraFocusController::FocusOnPlayers() {
    if (Engine::Node* target = playersTarget.Get()) {
        targetPosition = target->GetPosition();
        isMoving = true;
    }
    if (Engine::Node* panel = playersUI.Get()) panel->SetActive(true);
}

}  // namespace Quorvel
