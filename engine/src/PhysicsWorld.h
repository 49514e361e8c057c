#pragma once
// The per-world collision world behind Physics: one Bullet collision object and shape per
// collider, kept in step with the scene through a list of colliders that changed. Ray and sphere
// casts walk Bullet's broadphase tree nearest first and test each candidate in closed form; the
// overlap query goes through Bullet's narrowphase.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/World.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;
class btOverlappingPairCache;
struct btDbvtBroadphase;
struct btDbvtNode;

namespace Engine {

class PhysicsWorld : public WorldModule {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Queues a collider of this world's scene for the next sync (registers it on first sight).
    void MarkChanged(Collider& collider);
    /// MarkChanged for a collider whose record (`entry`, the collider's own) is queued already,
    /// which needs no world; false when the world must take it.
    static bool MarkQueuedChanged(void* entry) {
        auto* e = static_cast<Entry*>(entry);
        if (e->queueSlot == NOT_QUEUED) return false;
        e->pendingKnown = false;
        return true;
    }
    void OnComponentDestroyed(Component* component) override;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius);

    /// Brings every queued collider up to date.
    void Sync();
    /// Brings up to date the queued colliders a query within `reach` (a world box) could meet:
    /// those whose old broadphase box or new volume reaches into it. The others stay queued, so a
    /// query's answer is the one a whole sync would give (each query does this first).
    void SyncWithin(Vector3 lo, Vector3 hi);
    /// Colliders queued for the next sync.
    std::size_t PendingCount() const { return dirty.size(); }
    /// Colliders currently in the collision world.
    std::size_t ParticipatingCount() const;
    /// Inner nodes on the longest root-to-leaf path of the broadphase tree (it stays near 2 log2 n).
    std::size_t BroadphaseDepth() const;
    /// Leaves reachable in the broadphase tree (equal to ParticipatingCount when it is whole).
    std::size_t BroadphaseLeafCount() const;

private:
    static constexpr std::size_t NOT_QUEUED = static_cast<std::size_t>(-1);

    struct Entry {
        Collider* collider = nullptr;
        std::uint64_t colliderId = 0;  // the collider's instance id, which breaks ties of a walk
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        ColliderVolume built;    // the volume `shape` was made for
        Vector3 axes[3];         // world directions of the box's local x, y and z, unit length
        ColliderVolume pending;  // the collider's current volume, while `pendingKnown`
        bool pendingKnown = false;
        std::uint64_t lookedAt = 0;  // the frame `pending` was taken in
        Vector3 leafLo, leafHi;      // the leaf's box as the last sync left it (while `leafKnown`), and
        Vector3 nowLo, nowHi;        // a box round `pending`, once looked at
        bool inWorld = false;
        bool leafKnown = false;
        std::size_t queueSlot = NOT_QUEUED;
        std::size_t index = 0;  // place in `entries`
    };

    struct Candidate {
        const btDbvtNode* node;
        double enter;  // where the cast's swept bounds first reach the node's box
    };

    enum class Change { None, Joins, Moves };
    /// A cast's geometry, worked out once for both its sync and its walk.
    struct Cast;
    /// SyncWithin the box a cast sweeps.
    void SyncForCast(const Cast& cast);
    /// A new tree once removals left the old one far deeper than its leaves need.
    void RebuildIfShrunk();
    /// Brings the entries of `batch` (taken off the queue) up to date.
    void SyncBatch();
    /// SyncWithin for a cast: of the colliders in its box, only those whose old or new box the
    /// swept sphere could reach.
    void SyncWithin(Vector3 lo, Vector3 hi, const Cast* sweep);
    /// Whether a query within the box lo-hi could meet the queued entry, as it is or as it was:
    /// Always when it must be synced whatever the query (no leaf, left out, came to rest), ByBoxes
    /// when its old or new box meets the query's.
    enum class Need { No, ByBoxes, Always };
    Need NeededWithin(Entry& entry, const Vector3& lo, const Vector3& hi);
    /// For an entry ByBoxes within the box lo-hi of `sweep`: whether the swept sphere itself could.
    static bool SweepNeeds(const Entry& entry, const Vector3& lo, const Vector3& hi, const Cast& sweep);
    /// Brings one collider's shape and frame up to date, or takes it out of the collision world;
    /// says what is left to do in the broadphase.
    Change PrepareEntry(Entry& entry);
    /// Many changes at once: the broadphase tree is built anew with them (n log n whatever the places).
    void ApplyInBulk(const std::vector<Entry*>& joining, const std::vector<Entry*>& moved);
    enum class LeafMove { Kept, Moved, ByBullet };
    /// Brings a moved entry's broadphase leaf along: Kept when its new box still lies in the leaf's
    /// padded box (only the proxy's box changes), Moved when the leaf went to the new box padded by
    /// MOVE_PADDING, ByBullet when Bullet's own update must do it (no leaf yet, an oversized box).
    LeafMove MoveLeaf(Entry& entry);
    /// After a single insert or move: keeps the broadphase tree balanced around the entry's leaf.
    void BalanceAround(const Entry& entry);
    void RemoveFromWorld(Entry& entry);
    /// Notes the leaf boxes of the entries a sync just moved or added (`moved`, `joining`), which
    /// stay as they are until the entry is synced again: a query's look at a queued entry then
    /// needs nothing of Bullet's.
    void KeepLeafBoxes();
    /// The nearest hit of a ray (radius 0) or sphere cast into `nearest`, or every hit into `all`.
    bool RunCast(Cast& cast, Vector3 origin, Vector3 direction, RaycastHit* nearest,
                 std::vector<RaycastHit>* all);
    std::vector<const btCollisionObject*> CollectOverlaps(Vector3 center, float radius, float maxDistance);
    static RaycastHit MakeHit(Collider* collider, float distance, Vector3 point, Vector3 normal);

    World& owner;
    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btOverlappingPairCache> pairCache;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btDbvtBroadphase* tree = nullptr;  // `broadphase`, for walking its trees
    std::unique_ptr<btCollisionWorld> collisionWorld;
    std::vector<std::unique_ptr<Entry>> entries;  // each collider's is reached from the collider
    std::vector<Entry*> dirty;
    std::vector<Entry*> batch, joining, moved;  // one sync's lists, kept so that a sync allocates nothing
    std::size_t peakLeaves = 0;    // most leaves in the broadphase tree since it was last built whole
    std::vector<Candidate> stack;  // kept between casts so that a cast allocates nothing
};

}  // namespace Engine
