#include "PhysicsWorld.h"

#include "QueryCollisionConfiguration.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "BroadphaseTree.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace Engine {

namespace {

// Contact depths within this band count as touching: float noise on exactly touching volumes
// lands on either side of zero.
constexpr float TOUCH_TOLERANCE = 1.0e-4f;

// A sync that adds or moves at least this many colliders, and at least a quarter of the tree's
// leaves, builds the broadphase tree anew (a level being built or torn down); smaller ones change
// it leaf by leaf.
constexpr std::size_t BULK_CHANGE = 64;
constexpr std::size_t BULK_SHARE = 4;
// How far a moved collider's broadphase leaf reaches past its box on every side, in world units.
constexpr float MOVE_PADDING = 0.5f;
// A query finding more colliders queued than this syncs them all.
constexpr std::size_t QUEUE_LIMIT = 128;
// How many levels above a moved leaf's old place (past its old parent, which goes) its new place
// is looked for.
constexpr int REINSERT_LEVELS = 1;
// The broadphase tree is built anew once it holds this many times fewer leaves than it did.
constexpr std::size_t SHRINK_REBUILD = 8;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Four floats in one register: a box corner as Bullet stores it (x, y, z and an unused fourth).
using Float4 = float __attribute__((vector_size(16)));

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Number by number, each read as it was written: a load that spans two of the stores of a volume
// just made (every moved collider is checked whenever a query looks at it) waits for both to retire.
bool IsFinite(const ColliderVolume& v) {
    return std::isfinite(v.center.x) && std::isfinite(v.center.y) && std::isfinite(v.center.z) &&
           std::isfinite(v.rotation.x) && std::isfinite(v.rotation.y) && std::isfinite(v.rotation.z) &&
           std::isfinite(v.rotation.w) && std::isfinite(v.halfExtents.x) && std::isfinite(v.halfExtents.y) &&
           std::isfinite(v.halfExtents.z) && std::isfinite(v.radius);
}

bool SameShape(const ColliderVolume& a, const ColliderVolume& b) {
    if (a.kind != b.kind) return false;
    return a.kind == ColliderVolume::Kind::Box ? a.halfExtents == b.halfExtents : a.radius == b.radius;
}

bool SameVolume(const ColliderVolume& a, const ColliderVolume& b) {
    return SameShape(a, b) && a.center == b.center &&
           (a.kind == ColliderVolume::Kind::Sphere || a.rotation == b.rotation);
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderVolume& volume) {
    if (volume.kind == ColliderVolume::Kind::Sphere)
        return std::make_unique<btSphereShape>(std::max(volume.radius, 0.0f));
    auto box = std::make_unique<btBoxShape>(ToBt(volume.halfExtents));
    // Bullet keeps a box's margin inside its half extents and rounds the corners by it; queries
    // want the exact box.
    box->setMargin(0.0f);
    return box;
}

// Contacts of a probe sphere, keeping each object whose deepest contact reaches `limit`.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    explicit OverlapCollector(float limitDistance) : limit(limitDistance) {
        m_closestDistanceThreshold = std::max(limitDistance, 0.0f);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper* wrap1, int, int) override {
        if (point.getDistance() > limit) return 0;
        const btCollisionObject* other =
            wrap0->getCollisionObject() == probe ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
        return 0;
    }
    float limit;
    const btCollisionObject* probe = nullptr;
    std::vector<const btCollisionObject*> found;
};

// Two doubles that the compiler keeps in one register and works on as a pair.
using Double2 = double __attribute__((vector_size(16)));

// Cast geometry runs in double: the colliders' float volumes are taken as exact, and a sweep's
// hit distance then carries no error worth speaking of at game scales.
struct D3 {
    double v[3] = {0, 0, 0};
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
};

D3 ToD3(Vector3 a) { return {{a.x, a.y, a.z}}; }
Vector3 ToVector(const D3& a) {
    return {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])};
}
D3 operator+(const D3& a, const D3& b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
D3 operator-(const D3& a, const D3& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
D3 operator*(const D3& a, double s) { return {{a[0] * s, a[1] * s, a[2] * s}}; }
double Dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

enum class Outcome { Miss, Hit, StartsInside };

// Where the cast first meets a volume: how far the centre moved, the point on the volume's
// surface and the surface normal there (towards the cast), in the frame the test ran in.
struct Contact {
    double distance = 0.0;
    D3 point;
    D3 normal;
};

// A cast that starts within reach of a convex volume: sunk in deeper than the tolerance it never
// reports that volume; touching, it meets it at once when moving in and never when sliding along
// or moving away (the distance to a convex volume cannot fall again once it stops falling).
Outcome StartTouching(double depth, const D3& direction, const D3& point, const D3& normal,
                      Contact& contact) {
    if (depth >= TOUCH_TOLERANCE) return Outcome::StartsInside;
    if (Dot(direction, normal) >= 0.0) return Outcome::Miss;
    contact = {0.0, point, normal};
    return Outcome::Hit;
}

// A sphere of `radius` (0 for a ray) whose centre moves from `origin` along the unit `direction`
// for at most `length`, against the box of half extents `half` around the origin, all in the
// box's own frame. The set of centres that touch the box is the box grown by the radius with
// rounded edges and corners; the ray is clipped to the grown box and then followed through the
// regions around the box (inside a face's, an edge's or a corner's span), where the squared
// distance to the box is one quadratic each, to its first point within reach.
Outcome SweepBox(const D3& origin, const D3& direction, double length, double radius, const D3& half,
                 Contact& contact) {
    D3 closest;
    double gap2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        closest[i] = std::clamp(origin[i], -half[i], half[i]);
        const double d = origin[i] - closest[i];
        gap2 += d * d;
    }
    if (gap2 <= radius * radius) {
        D3 normal;
        double depth;
        if (gap2 > 0.0) {
            const double gap = std::sqrt(gap2);
            depth = radius - gap;
            normal = (origin - closest) * (1.0 / gap);
        } else {
            // The centre is in the box or on it: the nearest face is the way out.
            int axis = 0;
            double inset = std::numeric_limits<double>::infinity();
            for (int i = 0; i < 3; ++i) {
                const double in = half[i] - std::fabs(origin[i]);
                if (in < inset) {
                    inset = in;
                    axis = i;
                }
            }
            depth = radius + inset;
            normal[axis] = origin[axis] < 0.0 ? -1.0 : 1.0;
            closest[axis] = normal[axis] * half[axis];
        }
        return StartTouching(depth, direction, closest, normal, contact);
    }

    double enter = 0.0, leave = length;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const double lo = -half[i] - radius, hi = half[i] + radius;
        if (direction[i] == 0.0) {
            if (origin[i] < lo || origin[i] > hi) return Outcome::Miss;
            continue;
        }
        const double inverse = 1.0 / direction[i];
        double t0 = (lo - origin[i]) * inverse, t1 = (hi - origin[i]) * inverse;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return Outcome::Miss;
    }

    double distance = -1.0;
    if (radius == 0.0) {
        // A ray that starts outside the box enters it through the face of the last slab it enters.
        if (enterAxis < 0) return Outcome::Miss;
        distance = enter;
    } else {
        // Cuts where the centre crosses a face plane of the box, i.e. changes region.
        double cuts[8];
        int count = 0;
        cuts[count++] = enter;
        for (int i = 0; i < 3; ++i) {
            if (direction[i] == 0.0) continue;
            for (double plane : {-half[i], half[i]}) {
                const double t = (plane - origin[i]) / direction[i];
                if (t > enter && t < leave) cuts[count++] = t;
            }
        }
        for (int i = 2; i < count; ++i)
            for (int j = i; j > 1 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
        cuts[count++] = leave;
        for (int k = 0; k + 1 < count && distance < 0.0; ++k) {
            const double a = cuts[k], b = cuts[k + 1], middle = 0.5 * (a + b);
            // Squared distance over [a, b] as a quadratic in u = t - a: qa u^2 + qb u + qc.
            double qa = 0.0, qb = 0.0, qc = 0.0;
            for (int i = 0; i < 3; ++i) {
                const double at = origin[i] + direction[i] * middle;
                double plane;
                if (at > half[i])
                    plane = half[i];
                else if (at < -half[i])
                    plane = -half[i];
                else
                    continue;
                const double offset = origin[i] + direction[i] * a - plane;
                qa += direction[i] * direction[i];
                qb += 2.0 * direction[i] * offset;
                qc += offset * offset;
            }
            const double excess = qc - radius * radius;
            if (excess <= 0.0) {
                distance = a;
                break;
            }
            if (qb >= 0.0 || qa <= 0.0) continue;  // not closing in over this stretch
            const double discriminant = qb * qb - 4.0 * qa * excess;
            if (discriminant < 0.0) continue;
            // The nearer root, in the form that keeps its digits when it is close to a.
            const double u = 2.0 * excess / (-qb + std::sqrt(discriminant));
            if (a + u <= b) distance = a + u;
        }
        if (distance < 0.0) return Outcome::Miss;
    }

    const D3 centre = origin + direction * distance;
    D3 point, normal;
    for (int i = 0; i < 3; ++i) point[i] = std::clamp(centre[i], -half[i], half[i]);
    const D3 offset = centre - point;
    const double gap = std::sqrt(Dot(offset, offset));
    if (radius > 0.0 && gap > 0.0) {
        normal = offset * (1.0 / gap);
    } else {
        const int axis = enterAxis >= 0 ? enterAxis : 0;
        normal[axis] = direction[axis] > 0.0 ? -1.0 : 1.0;
        point[axis] = normal[axis] * half[axis];
    }
    contact = {distance, point, normal};
    return Outcome::Hit;
}

// The same against a sphere: the centres that touch it fill a sphere of both radii together.
Outcome SweepSphere(const D3& origin, const D3& direction, double length, double radius, const D3& centre,
                    double sphereRadius, Contact& contact) {
    const D3 offset = origin - centre;
    const double reach = radius + sphereRadius;
    const double offset2 = Dot(offset, offset);
    if (offset2 <= reach * reach) {
        const double gap = std::sqrt(offset2);
        const D3 normal = gap > 0.0 ? offset * (1.0 / gap) : direction * -1.0;
        return StartTouching(reach - gap, direction, centre + normal * sphereRadius, normal, contact);
    }
    const double b = Dot(offset, direction);
    if (b >= 0.0) return Outcome::Miss;
    const double c = offset2 - reach * reach;
    const double discriminant = b * b - c;
    if (discriminant < 0.0) return Outcome::Miss;
    const double distance = c / (-b + std::sqrt(discriminant));
    if (distance > length) return Outcome::Miss;
    const D3 out = origin + direction * distance - centre;
    const double outLength = std::sqrt(Dot(out, out));
    const D3 normal = outLength > 0.0 ? out * (1.0 / outLength) : direction * -1.0;
    contact = {distance, centre + normal * sphereRadius, normal};
    return Outcome::Hit;
}

// A cast: origin, unit direction, its reciprocal (huge where the direction is 0), how far the centre
// may move and the sphere's radius (0 for a ray).
struct CastQuery {
    D3 origin;
    D3 direction;
    D3 inverse;
    double length = 0.0;
    double radius = 0.0;
    // The origin moved back and forth along each axis by the padding of the walk's boxes
    // (SetBoundsPadding), and the same in float lanes with the reciprocal (EnterBounds).
    D3 belowOrigin;
    D3 aboveOrigin;
    Float4 below4, above4, inverse4;
    float length4 = 0.0f;
};

// Broadphase boxes are float and built from the same float volumes as the exact tests; the
// padding keeps rounding from cutting a box off a cast that grazes it.
constexpr double BOUNDS_PADDING = 1.0e-3;
constexpr double BOUNDS_RELATIVE_PADDING = 1.0e-6;
// How far beyond a query's own box a queued collider is brought up to date (SyncWithin).
constexpr double REACH_PADDING = 0.05;
constexpr double REACH_RELATIVE_PADDING = 1.0e-5;
// How far across the axes a cast must reach before its sync looks at the sweep itself.
constexpr double SWEEP_REFINE = 8.0;

// Where a cast's swept sphere first reaches a broadphase box, if it does within its length: never
// later than where it meets anything inside the box. Branch-free, as most boxes of a walk are
// near misses whose outcome no predictor guesses. The three axes go as lanes of one float
// register: float rounding moves a slab's ends by far less than the padding does, so the answer
// errs only the safe way (a box reached a little early, never one cut off). The fourth lane is
// left out of the answer.
inline bool EnterBounds(const CastQuery& cast, const btDbvtVolume& volume, double& enter) {
    Float4 lo, hi;
    std::memcpy(&lo, volume.Mins().m_floats, sizeof lo);
    std::memcpy(&hi, volume.Maxs().m_floats, sizeof hi);
    const Float4 ta = (lo - cast.above4) * cast.inverse4;
    const Float4 tb = (hi - cast.below4) * cast.inverse4;
    const Float4 nearT = tb < ta ? tb : ta;
    const Float4 farT = ta < tb ? tb : ta;
    const float t0 = std::max(std::max(0.0f, nearT[0]), std::max(nearT[1], nearT[2]));
    const float t1 = std::min(std::min(cast.length4, farT[0]), std::min(farT[1], farT[2]));
    enter = t0;
    return t0 <= t1;
}

// One padding for every box of a walk: the cast's radius, the fixed part and the relative part at
// the largest coordinate any box of the trees reaches (their roots bound them all), never less than
// a box's own would be.
void SetBoundsPadding(CastQuery& cast, const btDbvtBroadphase& tree) {
    double reach[3] = {0.0, 0.0, 0.0};
    for (const btDbvt& set : tree.m_sets) {
        if (!set.m_root) continue;
        const btVector3& lo = set.m_root->volume.Mins();
        const btVector3& hi = set.m_root->volume.Maxs();
        for (int i = 0; i < 3; ++i)
            reach[i] = std::max({reach[i], std::fabs(double(lo[i])), std::fabs(double(hi[i]))});
    }
    for (int i = 0; i < 3; ++i) {
        const double pad = cast.radius + BOUNDS_PADDING + BOUNDS_RELATIVE_PADDING * 2.0 * reach[i];
        cast.belowOrigin[i] = cast.origin[i] - pad;
        cast.aboveOrigin[i] = cast.origin[i] + pad;
    }
    // A reciprocal beyond float's range is held at its largest finite value, which keeps a slab
    // the origin lies on (0 times it) from giving NaN.
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        cast.below4[i] = static_cast<float>(cast.belowOrigin[i]);
        cast.above4[i] = static_cast<float>(cast.aboveOrigin[i]);
        cast.inverse4[i] = static_cast<float>(std::clamp(cast.inverse[i], -FLOAT_MAX, FLOAT_MAX));
    }
    cast.below4[3] = cast.above4[3] = cast.inverse4[3] = 0.0f;
    cast.length4 = static_cast<float>(cast.length);
}

bool MakeCast(Vector3 origin, Vector3 direction, float radius, float maxDistance, CastQuery& out) {
    const Vector3 unit = direction.Normalized();
    if (unit == Vector3::Zero() || !(maxDistance > 0.0f) || !IsFinite(origin)) return false;
    out.origin = ToD3(origin);
    out.direction = ToD3(unit);
    // Along an axis the cast does not move, a huge reciprocal puts the slab's entry and exit at
    // either end of time when the origin is between its planes and both at once beyond when not.
    for (int i = 0; i < 3; ++i)
        out.inverse[i] =
            out.direction[i] == 0.0 ? std::numeric_limits<double>::max() : 1.0 / out.direction[i];
    out.length = std::min(maxDistance, Physics::MAX_QUERY_DISTANCE);
    out.radius = radius;
    return true;
}

// The world box a cast sweeps, grown well beyond the padding of the walk's boxes and the exact
// tests' tolerance: what lies outside it the cast cannot meet. An invalid cast reaches nothing.
void CastReach(const CastQuery& cast, bool valid, Vector3& lo, Vector3& hi) {
    if (!valid) {
        lo = Vector3{1.0f, 1.0f, 1.0f};
        hi = Vector3{-1.0f, -1.0f, -1.0f};
        return;
    }
    double l[3], h[3];
    for (int i = 0; i < 3; ++i) {
        const double a = cast.origin[i], b = cast.origin[i] + cast.direction[i] * cast.length;
        const double pad =
            cast.radius + REACH_PADDING + REACH_RELATIVE_PADDING * std::max(std::fabs(a), std::fabs(b));
        l[i] = std::min(a, b) - pad;
        h[i] = std::max(a, b) + pad;
    }
    lo = {static_cast<float>(l[0]), static_cast<float>(l[1]), static_cast<float>(l[2])};
    hi = {static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2])};
}

// Whether the cast's swept sphere could come near the world box lo-hi: the padding of CastReach
// round the box, cut against the segment the centre moves along. A cast across a whole scene (a
// tap's ray from the camera) has a box round all of it; this tells the few colliders along it.
bool BoxesMeet(const Vector3& a, const Vector3& b, const Vector3& lo, const Vector3& hi) {
    return a.x <= hi.x && b.x >= lo.x && a.y <= hi.y && b.y >= lo.y && a.z <= hi.z && b.z >= lo.z;
}

bool SweepReaches(const CastQuery& cast, const Vector3& lo, const Vector3& hi) {
    double enter = 0.0, leave = cast.length;
    for (int i = 0; i < 3; ++i) {
        const double a = cast.origin[i], b = cast.origin[i] + cast.direction[i] * cast.length;
        const double pad =
            cast.radius + REACH_PADDING +
            REACH_RELATIVE_PADDING *
                std::max({std::fabs(a), std::fabs(b), std::fabs(double(lo[i])), std::fabs(double(hi[i]))});
        const double low = double(lo[i]) - pad, high = double(hi[i]) + pad;
        if (cast.direction[i] == 0.0) {
            if (a < low || a > high) return false;
            continue;
        }
        double t0 = (low - a) * cast.inverse[i], t1 = (high - a) * cast.inverse[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

struct PhysicsWorld::Cast {
    Cast(Vector3 origin, Vector3 direction, float radius, float maxDistance)
        : valid(MakeCast(origin, direction, radius, maxDistance, query)) {}
    CastQuery query;
    bool valid;
};

PhysicsWorld::PhysicsWorld(World& world)
    : owner(world),
      configuration(std::make_unique<QueryCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      pairCache(std::make_unique<btNullPairCache>()) {
    // Only queries run here, never a simulation step: the broadphase needs no pair list, and
    // deferring its pair search keeps moving a collider down to one tree update.
    auto dbvt = std::make_unique<btDbvtBroadphase>(pairCache.get());
    dbvt->m_deferedcollide = true;
    tree = dbvt.get();
    broadphase = std::move(dbvt);
    collisionWorld =
        std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get());
    collisionWorld->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The collision world detaches its objects when it goes, so they must still exist then.
    for (auto& entry : entries) {
        RemoveFromWorld(*entry);
        entry->collider->physicsEntry = nullptr;
    }
    dirty.clear();
    collisionWorld.reset();
    entries.clear();
    broadphase.reset();
    pairCache.reset();
    dispatcher.reset();
    configuration.reset();
}

void PhysicsWorld::MarkChanged(Collider& collider) {
    Node* node = collider.GetNode();
    if (!node || !node->IsInScene()) return;
    auto* entry = static_cast<Entry*>(collider.physicsEntry);
    if (!entry) {
        auto owned = std::make_unique<Entry>();
        entry = owned.get();
        entry->collider = &collider;
        entry->colliderId = collider.GetInstanceId();
        entry->index = entries.size();
        entries.push_back(std::move(owned));
        collider.physicsEntry = entry;
        // Moves may wait in the queue for a query that needs them: room for all, made now.
        if (dirty.capacity() < entries.size()) {
            dirty.reserve(entries.size() * 2);
            batch.reserve(entries.size() * 2);
        }
    }
    entry->pendingKnown = false;
    if (entry->queueSlot != NOT_QUEUED) return;
    entry->queueSlot = dirty.size();
    dirty.push_back(entry);
}

void PhysicsWorld::OnComponentDestroyed(Component* component) {
    // Every component that goes comes here; only colliders watch their transform, and asking
    // that is far cheaper than the cast.
    if (!component->WantsTransformEvents()) return;
    auto* collider = dynamic_cast<Collider*>(component);
    auto* found = collider ? static_cast<Entry*>(collider->physicsEntry) : nullptr;
    if (!found) return;
    Entry& entry = *found;
    RemoveFromWorld(entry);
    if (entry.queueSlot != NOT_QUEUED) {
        Entry* last = dirty.back();
        dirty[entry.queueSlot] = last;
        last->queueSlot = entry.queueSlot;
        dirty.pop_back();
    }
    collider->physicsEntry = nullptr;
    const std::size_t index = entry.index;
    std::unique_ptr<Entry> gone = std::move(entries[index]);
    if (index + 1 != entries.size()) {
        entries[index] = std::move(entries.back());
        entries[index]->index = index;
    }
    entries.pop_back();
}

std::size_t PhysicsWorld::ParticipatingCount() const {
    return static_cast<std::size_t>(collisionWorld->getNumCollisionObjects());
}

std::size_t PhysicsWorld::BroadphaseDepth() const {
    return std::max(BroadphaseTree::Depth(tree->m_sets[0]), BroadphaseTree::Depth(tree->m_sets[1]));
}

std::size_t PhysicsWorld::BroadphaseLeafCount() const {
    return BroadphaseTree::CountLeaves(tree->m_sets[0]) + BroadphaseTree::CountLeaves(tree->m_sets[1]);
}

void PhysicsWorld::RebuildIfShrunk() {
    btDbvt& set = tree->m_sets[0];
    // Removals never deepen the tree, but once most of its leaves are gone the depth they left can
    // be well beyond what the balance of the rest allows (2 log2 8 = 6 levels at this share); a new
    // tree then costs O(log n) per removal.
    if (set.m_leaves > 0 && static_cast<std::size_t>(set.m_leaves) * SHRINK_REBUILD <= peakLeaves) {
        BroadphaseTree::Rebuild(set);
        peakLeaves = static_cast<std::size_t>(set.m_leaves);
    }
}

void PhysicsWorld::Sync() {
    RebuildIfShrunk();
    if (dirty.empty()) return;
    batch.swap(dirty);
    dirty.clear();
    SyncBatch();
}

void PhysicsWorld::SyncWithin(Vector3 lo, Vector3 hi) { SyncWithin(lo, hi, nullptr); }

void PhysicsWorld::SyncWithin(Vector3 lo, Vector3 hi, const Cast* sweep) {
    // Every query reads the whole queue; one that has grown long (many queries of one frame, each
    // far from colliders that go on moving) is cheaper brought up to date at once.
    if (dirty.size() > QUEUE_LIMIT) {
        Sync();
        return;
    }
    RebuildIfShrunk();
    if (dirty.empty()) return;
    // Gliding and turning colliders far from every query of a frame (a deck, the labels over it)
    // stay queued; their leaves are out of the query's reach as well, so it cannot tell.
    batch.clear();
    std::size_t kept = 0;
    for (Entry* entry : dirty) {
        const Need need = NeededWithin(*entry, lo, hi);
        if (need == Need::Always ||
            (need == Need::ByBoxes && (!sweep || SweepNeeds(*entry, lo, hi, *sweep)))) {
            batch.push_back(entry);
        } else {
            entry->queueSlot = kept;
            dirty[kept++] = entry;
        }
    }
    dirty.resize(kept);
    if (!batch.empty()) SyncBatch();
}

PhysicsWorld::Need PhysicsWorld::NeededWithin(Entry& entry, const Vector3& lo, const Vector3& hi) {
    // Joining and leaving are rare, and a new collider has no leaf to go by: only moves wait.
    if (!entry.inWorld) return Need::Always;
    const std::uint64_t frame = owner.Time().frameCount;
    if (!entry.pendingKnown) {
        // Activity and shape changes queue the entry anew too, so all this holds while it waits.
        Collider& collider = *entry.collider;
        if (!collider.IsActiveAndEnabled()) return Need::Always;
        // Made in place and read back number by number: a returned copy would be read in other
        // pieces than it was written in, which holds each load up until the stores retire.
        static_assert(std::is_trivially_destructible_v<ColliderVolume>);
        new (&entry.pending) ColliderVolume(collider.GetWorldVolume());
        entry.pendingKnown = true;
        entry.lookedAt = frame;
        const ColliderVolume& volume = entry.pending;
        if (!IsFinite(volume)) return Need::Always;  // warned about and left out at once, as ever
        if (!entry.leafKnown) return Need::Always;
        // The volume's bounding sphere grown by the margin every box of the tree gets, and the
        // leaf's box the walk still finds it by.
        const float extent =
            (volume.kind == ColliderVolume::Kind::Sphere ? volume.radius : volume.halfExtents.Magnitude()) +
            gContactBreakingThreshold;
        if (!(extent < static_cast<float>(Physics::MAX_QUERY_DISTANCE))) return Need::Always;
        entry.nowLo = volume.center - Vector3{extent, extent, extent};
        entry.nowHi = volume.center + Vector3{extent, extent, extent};
    } else if (entry.lookedAt != frame) {
        return Need::Always;  // it came to rest: brought up to date once, and off the queue
    }
    return BoxesMeet(entry.leafLo, entry.leafHi, lo, hi) || BoxesMeet(entry.nowLo, entry.nowHi, lo, hi)
               ? Need::ByBoxes
               : Need::No;
}

bool PhysicsWorld::SweepNeeds(const Entry& entry, const Vector3& lo, const Vector3& hi, const Cast& sweep) {
    return (BoxesMeet(entry.leafLo, entry.leafHi, lo, hi) &&
            SweepReaches(sweep.query, entry.leafLo, entry.leafHi)) ||
           (BoxesMeet(entry.nowLo, entry.nowHi, lo, hi) &&
            SweepReaches(sweep.query, entry.nowLo, entry.nowHi));
}

void PhysicsWorld::SyncBatch() {
    btDbvt& set = tree->m_sets[0];
    joining.clear();
    moved.clear();
    for (Entry* entry : batch) {
        entry->queueSlot = NOT_QUEUED;
        switch (PrepareEntry(*entry)) {
            case Change::Joins:
                joining.push_back(entry);
                break;
            case Change::Moves:
                moved.push_back(entry);
                break;
            case Change::None:
                break;
        }
    }
    const std::size_t changes = joining.size() + moved.size();
    const std::size_t after = static_cast<std::size_t>(std::max(set.m_leaves, 0)) + joining.size();
    batch.clear();
    if (changes >= BULK_CHANGE && changes * BULK_SHARE >= after) {
        ApplyInBulk(joining, moved);
        peakLeaves = static_cast<std::size_t>(set.m_leaves);
        KeepLeafBoxes();
        return;
    }
    for (Entry* entry : moved) {
        // A leaf that stayed where it was leaves the tree as balanced as it was (an insert deepens
        // only the new leaf and its sibling, and both were looked at then).
        switch (MoveLeaf(*entry)) {
            case LeafMove::Kept:
                break;
            case LeafMove::Moved:
                BalanceAround(*entry);
                break;
            case LeafMove::ByBullet:
                collisionWorld->updateSingleAabb(entry->object.get());
                BalanceAround(*entry);
                break;
        }
    }
    for (Entry* entry : joining) {
        collisionWorld->addCollisionObject(entry->object.get());
        entry->inWorld = true;
        BalanceAround(*entry);
    }
    peakLeaves = std::max(peakLeaves, static_cast<std::size_t>(set.m_leaves));
    KeepLeafBoxes();
}

void PhysicsWorld::KeepLeafBoxes() {
    for (const std::vector<Entry*>* list : {&moved, &joining})
        for (Entry* entry : *list) {
            const auto* proxy = static_cast<const btDbvtProxy*>(entry->object->getBroadphaseHandle());
            entry->leafKnown = proxy && proxy->leaf;
            if (!entry->leafKnown) continue;
            const btVector3& a = proxy->leaf->volume.Mins();
            const btVector3& b = proxy->leaf->volume.Maxs();
            entry->leafLo = {a.x(), a.y(), a.z()};
            entry->leafHi = {b.x(), b.y(), b.z()};
        }
}

void PhysicsWorld::ApplyInBulk(const std::vector<Entry*>& joining, const std::vector<Entry*>& moved) {
    btDbvt& set = tree->m_sets[0];
    // A moved leaf takes its new box in place (as Bullet's own update would, with the same contact
    // margin); the tree is built anew below, so where the leaf hangs does not matter yet.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    for (Entry* entry : moved) {
        auto* proxy = static_cast<btDbvtProxy*>(entry->object->getBroadphaseHandle());
        btVector3 lo, hi;
        entry->shape->getAabb(entry->object->getWorldTransform(), lo, hi);
        proxy->m_aabbMin = lo - margin;
        proxy->m_aabbMax = hi + margin;
        proxy->leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    }
    // Each joining collider is inserted into a tree emptied for the moment, which costs Bullet
    // nothing, and the loose leaves are built into one tree with the rest.
    btDbvtNode* kept = set.m_root;
    set.m_root = nullptr;
    std::vector<btDbvtNode*> leaves;
    leaves.reserve(joining.size());
    for (Entry* entry : joining) {
        collisionWorld->addCollisionObject(entry->object.get());
        entry->inWorld = true;
        leaves.push_back(set.m_root);
        set.m_root = nullptr;
    }
    set.m_root = kept;
    BroadphaseTree::Rebuild(set, std::move(leaves));
}

PhysicsWorld::LeafMove PhysicsWorld::MoveLeaf(Entry& entry) {
    auto* proxy = static_cast<btDbvtProxy*>(entry.object->getBroadphaseHandle());
    if (!proxy || !proxy->leaf || proxy->stage == btDbvtBroadphase::STAGECOUNT) return LeafMove::ByBullet;
    // The box Bullet's own update would take (the shape's bounds grown by the contact margin).
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 lo, hi;
    entry.shape->getAabb(entry.object->getWorldTransform(), lo, hi);
    lo -= margin;
    hi += margin;
    // Bullet keeps a leaf whose padded box still holds the new one where it is and changes only
    // the proxy's box; oversized boxes take Bullet's path, which reports them.
    if (!((hi - lo).length2() < btScalar(1e12))) return LeafMove::ByBullet;
    proxy->m_aabbMin = lo;
    proxy->m_aabbMax = hi;
    if (proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) return LeafMove::Kept;
    // Out of it: the leaf moves to the new box padded more widely than Bullet would, so that a
    // collider that glides to a stop moves its leaf a few times instead of every few frames.
    const btVector3 pad(MOVE_PADDING, MOVE_PADDING, MOVE_PADDING);
    btDbvtVolume padded = btDbvtVolume::FromMM(lo - pad, hi + pad);
    // A glide (the new box still touching the old one) puts the leaf back a level or so above
    // where it was, far cheaper than from the root and as good a place; a jump is placed from the
    // root, so that no subtree's box stretches over the scene. The balancing after each move keeps
    // the tree shallow either way.
    btDbvt& set = tree->m_sets[0];
    set.m_lkhd = Intersect(proxy->leaf->volume, padded) ? REINSERT_LEVELS : -1;
    set.update(proxy->leaf, padded);
    return LeafMove::Moved;
}

void PhysicsWorld::BalanceAround(const Entry& entry) {
    const auto* proxy = static_cast<const btDbvtProxy*>(entry.object->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return;
    // This world never runs Bullet's pair search, so every proxy stays in the first set.
    if (proxy->stage != btDbvtBroadphase::STAGECOUNT)
        BroadphaseTree::KeepBalanced(tree->m_sets[0], proxy->leaf);
}

void PhysicsWorld::RemoveFromWorld(Entry& entry) {
    if (!entry.inWorld) return;
    collisionWorld->removeCollisionObject(entry.object.get());
    entry.inWorld = false;
    entry.leafKnown = false;
}

PhysicsWorld::Change PhysicsWorld::PrepareEntry(Entry& entry) {
    Collider& collider = *entry.collider;
    if (!collider.IsActiveAndEnabled()) {
        RemoveFromWorld(entry);
        return Change::None;
    }
    ColliderVolume volume = entry.pendingKnown ? entry.pending : collider.GetWorldVolume();
    entry.pendingKnown = false;
    if (!IsFinite(volume)) {
        Log::Warning("A collider with a non-finite transform is left out of physics queries: " +
                     collider.GetNode()->GetName());
        RemoveFromWorld(entry);
        return Change::None;
    }
    if (entry.inWorld && SameVolume(entry.built, volume) && entry.built.rotation == volume.rotation)
        return Change::None;  // moved back, or a transform set to what it was
    if (!entry.object) {
        entry.object = std::make_unique<btCollisionObject>();
        entry.object->setUserPointer(&entry);
    }
    if (entry.shape && volume.kind == ColliderVolume::Kind::Sphere && entry.built.kind == volume.kind) {
        // A turning node's scale comes out a rounding step apart from frame to frame: the sphere
        // takes its new radius in place rather than a new shape from the heap.
        if (!SameShape(entry.built, volume))
            static_cast<btSphereShape*>(entry.shape.get())->setUnscaledRadius(std::max(volume.radius, 0.0f));
    } else if (!entry.shape || !SameShape(entry.built, volume)) {
        std::unique_ptr<btCollisionShape> shape = MakeShape(volume);
        entry.object->setCollisionShape(shape.get());
        entry.shape = std::move(shape);
    }
    entry.built = volume;
    if (volume.kind == ColliderVolume::Kind::Sphere) {
        // A sphere's frame is its centre alone: its bounds, the casts and Bullet's sphere tests
        // read nothing else, so its basis stays as it was made.
        entry.object->getWorldTransform().setOrigin(ToBt(volume.center));
    } else {
        btTransform transform(
            btQuaternion(volume.rotation.x, volume.rotation.y, volume.rotation.z, volume.rotation.w),
            ToBt(volume.center));
        entry.object->setWorldTransform(transform);
        // The exact casts of a box use the very frame Bullet places the shape in.
        for (int i = 0; i < 3; ++i) entry.axes[i] = FromBt(transform.getBasis().getColumn(i));
    }
    return entry.inWorld ? Change::Moves : Change::Joins;
}

RaycastHit PhysicsWorld::MakeHit(Collider* collider, float distance, Vector3 point, Vector3 normal) {
    RaycastHit hit;
    hit.collider = collider;
    hit.node = collider ? collider->GetNode() : nullptr;
    hit.distance = distance;
    hit.point = point;
    hit.normal = normal.Normalized();
    return hit;
}

bool PhysicsWorld::RunCast(Cast& made, Vector3 origin, Vector3 direction, RaycastHit* nearest,
                           std::vector<RaycastHit>* all) {
    if (!made.valid) return false;
    CastQuery& cast = made.query;
    // Nearest first: of two children the nearer is walked first, and once a hit is known nothing
    // whose bounds the cast reaches only later is looked at. (Bullet's own broadphase ray walk
    // takes its bound by value and visits every box along the whole cast.)
    SetBoundsPadding(cast, *tree);
    double best = cast.length;
    bool found = false;
    const ColliderVolume* bestVolume = nullptr;
    std::uint64_t bestId = 0;
    stack.clear();
    for (const btDbvt& set : tree->m_sets) {
        double enter = 0.0;
        if (set.m_root && EnterBounds(cast, set.m_root->volume, enter)) stack.push_back({set.m_root, enter});
    }
    while (!stack.empty()) {
        const Candidate candidate = stack.back();
        stack.pop_back();
        if (!all && candidate.enter > best) continue;
        const btDbvtNode* node = candidate.node;
        if (node->isinternal()) {
            Candidate first{node->childs[0], 0.0}, second{node->childs[1], 0.0};
            bool reachFirst = EnterBounds(cast, first.node->volume, first.enter);
            bool reachSecond = EnterBounds(cast, second.node->volume, second.enter);
            if (!all) {
                reachFirst = reachFirst && first.enter <= best;
                reachSecond = reachSecond && second.enter <= best;
            }
            if (reachFirst && reachSecond) {
                if (second.enter < first.enter) std::swap(first, second);
                stack.push_back(second);
                stack.push_back(first);
            } else if (reachFirst) {
                stack.push_back(first);
            } else if (reachSecond) {
                stack.push_back(second);
            }
            continue;
        }
        const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* entry = static_cast<const Entry*>(object->getUserPointer());
        const ColliderVolume& volume = entry->built;
        const std::uint64_t id = entry->colliderId;
        // Of colliders met at one distance the oldest is the hit, whatever the order the tree is
        // walked in (which depends on when leaves moved). A copy of the nearest volume so far
        // (colliders stacked on one point) meets the cast at that same distance.
        if (!all && bestVolume && SameVolume(volume, *bestVolume) && id > bestId) continue;
        Contact contact;
        D3 point, normal;
        if (volume.kind == ColliderVolume::Kind::Sphere) {
            if (SweepSphere(cast.origin, cast.direction, cast.length, cast.radius, ToD3(volume.center),
                            volume.radius, contact) != Outcome::Hit)
                continue;
            point = contact.point;
            normal = contact.normal;
        } else {
            const D3 axes[3] = {ToD3(entry->axes[0]), ToD3(entry->axes[1]), ToD3(entry->axes[2])};
            const D3 centre = ToD3(volume.center);
            const D3 relative = cast.origin - centre;
            const D3 localOrigin{{Dot(relative, axes[0]), Dot(relative, axes[1]), Dot(relative, axes[2])}};
            const D3 localDirection{
                {Dot(cast.direction, axes[0]), Dot(cast.direction, axes[1]), Dot(cast.direction, axes[2])}};
            if (SweepBox(localOrigin, localDirection, cast.length, cast.radius, ToD3(volume.halfExtents),
                         contact) != Outcome::Hit)
                continue;
            point =
                centre + axes[0] * contact.point[0] + axes[1] * contact.point[1] + axes[2] * contact.point[2];
            normal = axes[0] * contact.normal[0] + axes[1] * contact.normal[1] + axes[2] * contact.normal[2];
        }
        const auto distance = static_cast<float>(contact.distance);
        // A ray's hit point is where the ray is; a sphere's is where it touches the collider.
        const Vector3 at = cast.radius > 0.0 ? ToVector(point) : origin + direction.Normalized() * distance;
        if (all) {
            all->push_back(MakeHit(entry->collider, distance, at, ToVector(normal)));
            found = true;
            continue;
        }
        if (found && (contact.distance > best || (contact.distance == best && id > bestId))) continue;
        best = contact.distance;
        found = true;
        bestVolume = &volume;
        bestId = id;
        *nearest = MakeHit(entry->collider, distance, at, ToVector(normal));
    }
    return found;
}

void PhysicsWorld::SyncForCast(const Cast& cast) {
    Vector3 lo, hi;
    CastReach(cast.query, cast.valid, lo, hi);
    // Along an axis (a line of fire) the box is about the sweep and a box test tells enough; across
    // the axes (a tap's ray from the camera) the box holds far more than the sweep.
    const D3& d = cast.query.direction;
    const double across = std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) -
                          std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])});
    const bool alongSweep = cast.valid && across * cast.query.length > SWEEP_REFINE;
    SyncWithin(lo, hi, alongSweep ? &cast : nullptr);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Cast cast(ray.origin, ray.direction, 0.0f, maxDistance);
    SyncForCast(cast);
    return RunCast(cast, ray.origin, ray.direction, &hit, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance) {
    Cast cast(ray.origin, ray.direction, 0.0f, maxDistance);
    SyncForCast(cast);
    std::vector<RaycastHit> hits;
    RunCast(cast, ray.origin, ray.direction, nullptr, &hits);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->GetInstanceId() < b.collider->GetInstanceId();
    });
    return hits;
}

std::vector<const btCollisionObject*> PhysicsWorld::CollectOverlaps(Vector3 center, float radius,
                                                                    float maxDistance) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform transform;
    transform.setIdentity();
    transform.setOrigin(ToBt(center));
    probe.setWorldTransform(transform);
    OverlapCollector collector(maxDistance);
    collector.probe = &probe;
    collisionWorld->contactTest(&probe, collector);
    return std::move(collector.found);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance) {
    if (!(radius > 0.0f)) return Raycast(Ray{origin, direction}, hit, maxDistance);
    Cast cast(origin, direction, radius, maxDistance);
    SyncForCast(cast);
    return RunCast(cast, origin, direction, &hit, nullptr);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius) {
    if (radius >= 0.0f && IsFinite(center) && radius < Physics::MAX_QUERY_DISTANCE) {
        const float pad =
            radius + static_cast<float>(REACH_PADDING) +
            static_cast<float>(REACH_RELATIVE_PADDING) *
                std::max({std::fabs(center.x), std::fabs(center.y), std::fabs(center.z), radius});
        SyncWithin(center - Vector3{pad, pad, pad}, center + Vector3{pad, pad, pad});
    } else {
        Sync();
    }
    std::vector<Collider*> out;
    if (!(radius >= 0.0f)) return out;
    for (const btCollisionObject* object : CollectOverlaps(center, radius, TOUCH_TOLERANCE))
        out.push_back(static_cast<const Entry*>(object->getUserPointer())->collider);
    return out;
}

}  // namespace Engine
