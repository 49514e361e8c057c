#include "Utils/FaceCamera.h"

#include "engine/Camera.h"
#include "engine/Matrix4x4.h"
#include "engine/Node.h"
#include "engine/Quaternion.h"

namespace Quorvel {

namespace {

// The node's world position as its world matrix would give it, worked out from the parent's
// matrix and the local position alone: the turn is about to change the node's own matrix, so
// building it first would be work thrown away. The sums run in the matrix product's order, from
// 0, so the figures are the same to the bit.
Engine::Vector3 WorldPosition(const Engine::Node& node) {
    const Engine::Vector3 p = node.GetLocalPosition();
    const Engine::Node* parent = node.GetParent();
    if (!parent) return p;
    const Engine::Matrix4x4& m = parent->GetLocalToWorldMatrix();
    Engine::Vector3 out;
    float* axes[3] = {&out.x, &out.y, &out.z};
    for (int row = 0; row < 3; ++row) {
        float sum = 0.0f;
        sum += m.m[0][row] * p.x;
        sum += m.m[1][row] * p.y;
        sum += m.m[2][row] * p.z;
        sum += m.m[3][row] * 1.0f;
        *axes[row] = sum;
    }
    return out;
}

}  // namespace

FaceCamera::FaceCamera(const FaceCamera& other)
    : Behaviour(other),
      reverseFace(other.reverseFace),
      lockX(other.lockX),
      lockY(other.lockY),
      lockZ(other.lockZ),
      rotationOffset(other.rotationOffset),
      _mainCamera(other._mainCamera) {
    if (other.resting) SetEnabled(true);
}

void FaceCamera::Start() { CacheCamera(); }

void FaceCamera::Wake() {
    if (resting) SetEnabled(true);
}

void FaceCamera::OnTransformChanged() { Wake(); }

void FaceCamera::OnEnable() { resting = false; }

void FaceCamera::CacheCamera() { _mainCamera = Engine::Camera::Main(); }

void FaceCamera::LateUpdate() {
    if (!_mainCamera) CacheCamera();
    Engine::Camera* camera = _mainCamera.Get();
    if (!camera) return;

    Engine::Node* node = GetNode();
    Engine::Node* cameraNode = camera->GetNode();
    // Nothing moved and nothing was changed: the turn would give the rotation the node has (and
    // neither position needs working out).
    if (camera->GetInstanceId() == faced.camera && node->GetTransformStamp() == faced.stamp &&
        cameraNode->GetTransformStamp() == faced.cameraStamp && reverseFace == faced.reverse &&
        lockX == faced.locks[0] && lockY == faced.locks[1] && lockZ == faced.locks[2] &&
        rotationOffset == faced.offset) {
        // Both nodes are as they were when last read, so up to date: their next move tells this one.
        camera->WakeOnMove(*this, cameraTicket);
        resting = true;
        SetEnabled(false);
        return;
    }
    const Engine::Vector3 own = WorldPosition(*node);
    const Engine::Vector3 cameraPos = cameraNode->GetPosition();
    const Engine::Vector3 direction = reverseFace ? own - cameraPos : cameraPos - own;
    // Coinciding positions give no direction: keep the previous rotation.
    if (direction.SqrMagnitude() < 1e-10f) {
        Remember(*camera);
        return;
    }

    Engine::Quaternion facing = Engine::Quaternion::LookRotation(direction, Engine::Vector3::Up());
    if (lockX || lockY || lockZ) {
        Engine::Vector3 angles = facing.EulerAngles();
        if (lockX) angles.x = 0.0f;
        if (lockY) angles.y = 0.0f;
        if (lockZ) angles.z = 0.0f;
        facing = Engine::Quaternion::Euler(angles);
    }
    // The offset's rotation is worked out again only when the offset changed.
    if (!faced.offsetReady || rotationOffset != faced.offsetDegrees) {
        faced.offsetRotation = Engine::Quaternion::Euler(rotationOffset);
        faced.offsetDegrees = rotationOffset;
        faced.offsetReady = true;
    }
    node->SetRotation(facing * faced.offsetRotation);
    Remember(*camera);
}

void FaceCamera::Remember(const Engine::Camera& camera) {
    // Reading the world pose brings the node up to date, so that its next change gets a new stamp.
    GetNode()->GetLocalToWorldMatrix();
    faced.camera = camera.GetInstanceId();
    faced.stamp = GetNode()->GetTransformStamp();
    faced.cameraStamp = camera.GetNode()->GetTransformStamp();
    faced.reverse = reverseFace;
    faced.locks[0] = lockX;
    faced.locks[1] = lockY;
    faced.locks[2] = lockZ;
    faced.offset = rotationOffset;
}

}  // namespace Quorvel
