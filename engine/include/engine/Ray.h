#pragma once
// A half-line in world space, as physics queries and cameras use it.

#include "engine/Vector.h"

namespace Engine {

/// Start point and direction in world space; queries normalise the direction themselves.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    /// The point `distance` units along the (normalised) direction.
    Vector3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

}  // namespace Engine
