#include "engine/BoxCollider.h"

#include <cmath>

#include "engine/Node.h"

namespace Engine {

void BoxCollider::SetSize(Vector3 value) {
    size = value;
    NotifyChanged();
}

ColliderVolume BoxCollider::GetWorldVolume() const {
    const Node& node = *GetNode();
    const Matrix4x4& toWorld = node.GetLocalToWorldMatrix();
    const Vector3 axisX = toWorld.MultiplyVector(Vector3::Right());
    const Vector3 axisY = toWorld.MultiplyVector(Vector3::Up());
    const Vector3 axisZ = toWorld.MultiplyVector(Vector3::Forward());

    ColliderVolume volume;
    volume.kind = ColliderVolume::Kind::Box;
    volume.center = toWorld.MultiplyPoint3x4(GetCenter());
    volume.halfExtents = {std::fabs(size.x) * 0.5f * axisX.Magnitude(),
                          std::fabs(size.y) * 0.5f * axisY.Magnitude(),
                          std::fabs(size.z) * 0.5f * axisZ.Magnitude()};
    // The axes come from the matrix rather than the node's rotation so that mirrored (negative)
    // parent scales turn the box the way the node is drawn; a box is symmetric, so which way an
    // axis points does not matter. A flattened axis leaves no direction to read.
    constexpr float DEGENERATE = 1e-12f;
    if (axisZ.SqrMagnitude() > DEGENERATE && axisY.SqrMagnitude() > DEGENERATE)
        volume.rotation = Quaternion::LookRotation(axisZ, axisY);
    else
        volume.rotation = node.GetRotation();
    return volume;
}

}  // namespace Engine
