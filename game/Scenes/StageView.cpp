#include "Scenes/StageView.h"

#include <algorithm>
#include <cmath>

#include "Core/CameraController.h"
#include "Game/BlockContainerEdit.h"
#include "Game/StagePainter.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Mathf.h"
#include "engine/Slider.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Vector3;

// Where a ray meets the ground (y = 0); false when it runs away from it.
bool Ground(const Engine::Ray& ray, Vector3& hit) {
    const Vector3 d = ray.direction.Normalized();
    if (d.y > -1e-4f) return false;
    hit = ray.origin + d * (-ray.origin.y / d.y);
    return true;
}

// The distance from a camera place along its view to the ground.
float GroundDistance(Vector3 place, Vector3 forward) {
    return forward.y < -1e-4f ? place.y / -forward.y : 0.0f;
}

}  // namespace

void StageView::Start() {
    if (Engine::Button* button = frameButton.Get()) {
        const Engine::Handle<StageView> self(this);
        button->onClick.AddListener([self] {
            if (StageView* view = self.Get()) view->FrameWholeStage();
        });
    }
}

void StageView::LateUpdate() {
    CameraController* cameraRig = rig.Get();
    Engine::World* world = GetWorld();
    if (!cameraRig || !world) return;
    // The framing moved the rig: a new stage shape or window starts from the whole stage.
    if (!known || cameraRig->defaultPos != place) {
        framed = cameraRig->defaultPos;
        place = framed;
        known = true;
    }
    // While the camera is at the pig setup, the rig is off and the view stays as it is.
    if (!cameraRig->IsEnabled()) return;
    const Engine::UiModule& ui = world->GetModule<Engine::UiModule>();
    for (const Engine::ViewGesture& g : world->ViewGesturesThisFrame()) {
        if (ui.IsPointerOverUi(g.position)) continue;
        if (StagePainter* strokes = painter.Get()) strokes->CancelStroke();
        switch (g.kind) {
            case Engine::ViewGesture::Kind::Wheel:
                ZoomAt(g.position, std::pow(WHEEL_ZOOM, g.amount));
                break;
            case Engine::ViewGesture::Kind::Pinch:
                Pan(g.position - g.delta, g.position);
                ZoomAt(g.position, g.amount);
                break;
            case Engine::ViewGesture::Kind::Pan:
                Pan(g.position - g.delta, g.position);
                break;
        }
    }
}

void StageView::Place(Vector3 at) {
    CameraController* cameraRig = rig.Get();
    Engine::Camera* cam = camera.Get();
    if (!cameraRig || !cam) return;
    place = at;
    // At once, not by the rig's glide: the view follows the hand.
    cam->GetNode()->SetPosition(at);
    cameraRig->defaultPos = at;
    cameraRig->pickerPos = at;
    cameraRig->SetTarget(false);
}

void StageView::ZoomAt(Engine::Vector2 screenPixel, float factor) {
    Engine::Camera* cam = camera.Get();
    if (!cam || !(factor > 0.0f) || !known) return;
    const Vector3 at = cam->GetNode()->GetPosition();
    Vector3 target;
    if (!Ground(cam->ScreenPointToRay(screenPixel), target)) return;
    const Vector3 forward = cam->GetNode()->GetRotation() * Vector3{0.0f, 0.0f, 1.0f};
    const float framedDistance = GroundDistance(framed, forward);
    const float distance = GroundDistance(at, forward);
    if (!(framedDistance > 0.0f) || !(distance > 0.0f)) return;
    // Along the ray through the pointer, so that what lies under it stays under it.
    const float wanted = std::clamp(distance / factor, framedDistance * NEAREST, framedDistance * FARTHEST);
    const float scale = wanted / distance;
    Place(target + (at - target) * scale);
}

void StageView::Pan(Engine::Vector2 from, Engine::Vector2 to) {
    Engine::Camera* cam = camera.Get();
    if (!cam || !known) return;
    Vector3 a, b;
    if (!Ground(cam->ScreenPointToRay(from), a) || !Ground(cam->ScreenPointToRay(to), b)) return;
    Vector3 next = cam->GetNode()->GetPosition() + (a - b);
    // The picture stays within reach: the view moves at most about the picture's size away.
    float reachX = 6.0f, reachZ = 6.0f;
    if (const BlockContainerEdit* grid = blocks.Get();
        grid && grid->rowsSlider && grid->colsSlider && grid->sizeSlider) {
        const float pitch = grid->blockSpacing * grid->sizeSlider->GetValue();
        reachX = std::max(reachX, grid->colsSlider->GetValue() * pitch * 0.5f + 2.0f);
        reachZ = std::max(reachZ, grid->rowsSlider->GetValue() * pitch * 0.5f + 2.0f);
    }
    next.x = std::clamp(next.x, framed.x - reachX, framed.x + reachX);
    next.z = std::clamp(next.z, framed.z - reachZ, framed.z + reachZ);
    Place(next);
}

void StageView::FrameWholeStage() {
    CameraController* cameraRig = rig.Get();
    if (!cameraRig || !known) return;
    place = framed;
    cameraRig->defaultPos = framed;
    cameraRig->pickerPos = framed;
    if (cameraRig->IsEnabled()) cameraRig->SetTarget(false);
}

}  // namespace Quorvel
