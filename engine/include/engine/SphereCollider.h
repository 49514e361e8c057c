#pragma once
// A sphere collider.

#include "engine/Collider.h"

namespace Engine {

/// A sphere of `radius` (local units) around the collider's centre; under non-uniform scale the
/// radius follows the largest axis scale.
class SphereCollider : public Collider {
public:
    /// Radius in the node's local units (default 0.5, the sphere inside a unit cube).
    float GetRadius() const { return radius; }
    void SetRadius(float value);

    ColliderVolume GetWorldVolume() const override;

private:
    float radius = 0.5f;
};

}  // namespace Engine
