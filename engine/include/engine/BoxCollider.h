#pragma once
// An oriented box collider.

#include "engine/Collider.h"

namespace Engine {

/// A box of `size` (local units) around the collider's centre, turned and scaled with its node.
class BoxCollider : public Collider {
public:
    /// Full edge lengths in the node's local units (default a unit cube).
    Vector3 GetSize() const { return size; }
    void SetSize(Vector3 value);

    ColliderVolume GetWorldVolume() const override;

private:
    Vector3 size{1, 1, 1};
};

}  // namespace Engine
