/*
 * Turns a node's transform and the collider's own centre and radius into a world-space sphere for
 * collision tests.
 */
#include "engine/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace Engine {

void SphereCollider::SetRadius(float value) {
    radius = value;
    NotifyChanged();
}

ColliderVolume SphereCollider::GetWorldVolume() const {
    const Node& node = *GetNode();
    const Matrix4x4& toWorld = node.GetLocalToWorldMatrix();
    // The longest transformed axis sets the scale, so the volume stays round under uneven scaling:
    // scale (1, 3, 2) with radius 0.5 gives radius 1.5.
    const float largestScale = std::max({toWorld.MultiplyVector(Vector3::Right()).Magnitude(),
                                         toWorld.MultiplyVector(Vector3::Up()).Magnitude(),
                                         toWorld.MultiplyVector(Vector3::Forward()).Magnitude()});
    ColliderVolume volume;
    volume.kind = ColliderVolume::Kind::Sphere;
    volume.center = toWorld.MultiplyPoint3x4(GetCenter());
    volume.rotation = node.GetRotation();
    volume.radius = std::fabs(radius) * largestScale;
    return volume;
}

}  // namespace Engine
