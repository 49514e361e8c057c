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
    // The longest of the matrix's first three columns (its images of the unit axes); a square root
    // keeps the order of what it is taken of, so one of the largest square is the same number.
    auto column = [&toWorld](int i) {
        return Vector3{toWorld.m[i][0], toWorld.m[i][1], toWorld.m[i][2]}.SqrMagnitude();
    };
    const float largestScale = std::sqrt(std::max({column(0), column(1), column(2)}));
    ColliderVolume volume;
    volume.kind = ColliderVolume::Kind::Sphere;
    volume.center = toWorld.MultiplyPoint3x4(GetCenter());
    volume.rotation = node.GetRotation();
    volume.radius = std::fabs(radius) * largestScale;
    return volume;
}

}  // namespace Engine
