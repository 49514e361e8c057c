#pragma once
// Physics queries against the colliders of the current world's scene. Only enabled colliders on
// active scene nodes take part, and every query sees the transforms as they are at the moment of
// the call: colliders whose node moved, changed state, appeared or went away since the previous
// query are brought up to date first (only those). A collider stays in the queries until its
// destruction takes effect at the end of the frame.

#include <limits>
#include <vector>

#include "engine/Ray.h"
#include "engine/Vector.h"

namespace Engine {

class Collider;
class Node;

/// One hit of a query.
struct RaycastHit {
    Collider* collider = nullptr;  ///< valid for this frame only
    Node* node = nullptr;          ///< the collider's node
    Vector3 point;                 ///< world point on the collider's surface
    Vector3 normal;                ///< world surface normal at `point`, unit length
    float distance = 0.0f;         ///< from the query's origin along its direction, world units
};

/// Static queries on the current world (World::Current()).
class Physics {
public:
    /// Queries without a limit stop this far away: the collision world works on finite segments.
    static constexpr float MAX_QUERY_DISTANCE = 1.0e6f;

    /// Nearest collider along the ray within maxDistance. A collider that contains the ray's
    /// origin is not hit by that ray.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    /// Same, from an origin along a direction.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    /// Every collider along the ray within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity());
    /// First collider that a sphere of `radius` meets while its centre moves from `origin` along
    /// `direction` for at most maxDistance; `distance` is how far the centre moved. Colliders that
    /// already overlap the sphere at its start are never reported, and the sphere passes through
    /// them to what lies behind. Touching is not overlapping. A radius of 0 or less casts a ray.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = std::numeric_limits<float>::infinity());
    /// Every collider that touches or overlaps the sphere (valid for this frame only).
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius);
};

}  // namespace Engine
