#pragma once
// Colliders: the volumes that physics queries see. A collider takes part while it is enabled and
// its node is active in the scene; colliders on template nodes never do.
//
// World space uses the node's whole transform: position, rotation and scale, non-uniform scale
// included. A box stays a box (its half extents are scaled per axis); a sphere stays round, its
// radius scaled by the largest axis scale, as common engines do. A node under a rotated child of a
// non-uniformly scaled parent is sheared, which no box can match exactly: its box is then aligned
// with the node's transformed z and y axes and sized by the lengths of the transformed axes.

#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/Vector.h"

namespace Engine {

/// A collider's volume in world space.
struct ColliderVolume {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Box;
    Vector3 center;       ///< world position of the volume's centre
    Quaternion rotation;  ///< world orientation of a box's axes
    Vector3 halfExtents;  ///< box half sizes along its own axes, world units
    float radius = 0.0f;  ///< sphere radius, world units
};

/// Base of every collider: its own enabled flag and the hook-up to the world's physics.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);

    bool IsEnabled() const { return enabled; }
    /// A disabled collider is left out of every query from the next query on.
    void SetEnabled(bool value);
    bool IsEnabledFlag() const override { return enabled; }
    /// Whether the collider currently takes part in queries (enabled, on an active scene node).
    bool IsActiveAndEnabled() const;

    /// Offset of the volume's centre from the node, in the node's local units.
    Vector3 GetCenter() const { return center; }
    void SetCenter(Vector3 value);

    /// The volume in world space, from the node's current transform.
    virtual ColliderVolume GetWorldVolume() const = 0;

    /// Subclasses that override these call the base version: it keeps the physics world up to date.
    void Awake() override;
    void OnTransformChanged() override;
    void OnActiveChanged() override;
    bool WantsTransformEvents() const override { return true; }

protected:
    /// Tells the world's physics that this collider's volume or participation may have changed.
    void NotifyChanged();

private:
    friend class PhysicsWorld;
    Vector3 center;
    bool enabled = true;
    void* physicsEntry = nullptr;  // the physics world's record of this collider; a copy starts with none
};

}  // namespace Engine

// The concrete shapes, so that this one include gives every collider type.
#include "engine/BoxCollider.h"
#include "engine/SphereCollider.h"
