#include "PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace Engine {

namespace {

// Contact depths within this band count as touching: float noise on exactly touching volumes
// lands on either side of zero.
constexpr float TOUCH_TOLERANCE = 1.0e-4f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(const ColliderVolume& v) {
    return IsFinite(v.center) && IsFinite(v.halfExtents) && std::isfinite(v.radius) &&
           std::isfinite(v.rotation.x) && std::isfinite(v.rotation.y) && std::isfinite(v.rotation.z) &&
           std::isfinite(v.rotation.w);
}

bool SameShape(const ColliderVolume& a, const ColliderVolume& b) {
    if (a.kind != b.kind) return false;
    return a.kind == ColliderVolume::Kind::Box ? a.halfExtents == b.halfExtents : a.radius == b.radius;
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

// Closest sweep hit that never considers the objects the sphere starts in.
struct SweepIgnoring : btCollisionWorld::ClosestConvexResultCallback {
    SweepIgnoring(const btVector3& from, const btVector3& to,
                  const std::vector<const btCollisionObject*>& skip)
        : ClosestConvexResultCallback(from, to), ignored(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (std::find(ignored.begin(), ignored.end(), object) != ignored.end()) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const std::vector<const btCollisionObject*>& ignored;
};

// A query segment: normalised direction and a finite length, or nothing to cast.
struct Segment {
    Vector3 direction;
    float length = 0.0f;
};

bool MakeSegment(Vector3 direction, float maxDistance, Segment& out) {
    out.direction = direction.Normalized();
    if (out.direction == Vector3::Zero() || !(maxDistance > 0.0f)) return false;
    out.length = std::min(maxDistance, Physics::MAX_QUERY_DISTANCE);
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World&)
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      pairCache(std::make_unique<btNullPairCache>()) {
    // Only queries run here, never a simulation step: the broadphase needs no pair list, and
    // deferring its pair search keeps moving a collider down to one tree update.
    auto dbvt = std::make_unique<btDbvtBroadphase>(pairCache.get());
    dbvt->m_deferedcollide = true;
    broadphase = std::move(dbvt);
    collisionWorld =
        std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get());
    collisionWorld->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The collision world detaches its objects when it goes, so they must still exist then.
    for (auto& [key, entry] : entries) RemoveFromWorld(*entry);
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
    auto& slot = entries[&collider];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->collider = &collider;
    }
    if (slot->queueSlot != NOT_QUEUED) return;
    slot->queueSlot = dirty.size();
    dirty.push_back(slot.get());
}

void PhysicsWorld::OnComponentDestroyed(Component* component) {
    auto it = entries.find(component);
    if (it == entries.end()) return;
    Entry& entry = *it->second;
    RemoveFromWorld(entry);
    if (entry.queueSlot != NOT_QUEUED) {
        Entry* last = dirty.back();
        dirty[entry.queueSlot] = last;
        last->queueSlot = entry.queueSlot;
        dirty.pop_back();
    }
    entries.erase(it);
}

std::size_t PhysicsWorld::ParticipatingCount() const {
    return static_cast<std::size_t>(collisionWorld->getNumCollisionObjects());
}

void PhysicsWorld::Sync() {
    for (Entry* entry : dirty) {
        entry->queueSlot = NOT_QUEUED;
        SyncEntry(*entry);
    }
    dirty.clear();
}

void PhysicsWorld::RemoveFromWorld(Entry& entry) {
    if (!entry.inWorld) return;
    collisionWorld->removeCollisionObject(entry.object.get());
    entry.inWorld = false;
}

void PhysicsWorld::SyncEntry(Entry& entry) {
    Collider& collider = *entry.collider;
    if (!collider.IsActiveAndEnabled()) {
        RemoveFromWorld(entry);
        return;
    }
    ColliderVolume volume = collider.GetWorldVolume();
    if (!IsFinite(volume)) {
        Log::Warning("A collider with a non-finite transform is left out of physics queries: " +
                     collider.GetNode()->GetName());
        RemoveFromWorld(entry);
        return;
    }
    if (!entry.object) {
        entry.object = std::make_unique<btCollisionObject>();
        entry.object->setUserPointer(&collider);
    }
    if (!entry.shape || !SameShape(entry.built, volume)) {
        std::unique_ptr<btCollisionShape> shape = MakeShape(volume);
        entry.object->setCollisionShape(shape.get());
        entry.shape = std::move(shape);
    }
    entry.built = volume;
    btTransform transform(
        btQuaternion(volume.rotation.x, volume.rotation.y, volume.rotation.z, volume.rotation.w),
        ToBt(volume.center));
    entry.object->setWorldTransform(transform);
    if (entry.inWorld) {
        collisionWorld->updateSingleAabb(entry.object.get());
    } else {
        collisionWorld->addCollisionObject(entry.object.get());
        entry.inWorld = true;
    }
}

RaycastHit PhysicsWorld::MakeHit(const btCollisionObject* object, float distance, Vector3 point,
                                 Vector3 normal) {
    RaycastHit hit;
    hit.collider = static_cast<Collider*>(object->getUserPointer());
    hit.node = hit.collider ? hit.collider->GetNode() : nullptr;
    hit.distance = distance;
    hit.point = point;
    hit.normal = normal.Normalized();
    return hit;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Sync();
    Segment segment;
    if (!MakeSegment(ray.direction, maxDistance, segment)) return false;
    btVector3 from = ToBt(ray.origin);
    btVector3 to = ToBt(ray.origin + segment.direction * segment.length);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    collisionWorld->rayTest(from, to, result);
    if (!result.hasHit()) return false;
    float distance = result.m_closestHitFraction * (to - from).length();
    hit = MakeHit(result.m_collisionObject, distance, ray.origin + segment.direction * distance,
                  FromBt(result.m_hitNormalWorld));
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance) {
    Sync();
    std::vector<RaycastHit> hits;
    Segment segment;
    if (!MakeSegment(ray.direction, maxDistance, segment)) return hits;
    btVector3 from = ToBt(ray.origin);
    btVector3 to = ToBt(ray.origin + segment.direction * segment.length);
    btCollisionWorld::AllHitsRayResultCallback result(from, to);
    collisionWorld->rayTest(from, to, result);
    const float length = (to - from).length();
    hits.reserve(static_cast<std::size_t>(result.m_collisionObjects.size()));
    for (int i = 0; i < result.m_collisionObjects.size(); ++i) {
        float distance = result.m_hitFractions[i] * length;
        hits.push_back(MakeHit(result.m_collisionObjects[i], distance,
                               ray.origin + segment.direction * distance,
                               FromBt(result.m_hitNormalWorld[i])));
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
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
    Sync();
    Segment segment;
    if (!MakeSegment(direction, maxDistance, segment)) return false;
    // Only volumes the sphere really sinks into count as overlapping at the start; one it merely
    // touches is hit at distance 0 when the sphere moves into it.
    std::vector<const btCollisionObject*> startOverlaps = CollectOverlaps(origin, radius, -TOUCH_TOLERANCE);
    btSphereShape sphere(radius);
    btTransform from, to;
    from.setIdentity();
    to.setIdentity();
    from.setOrigin(ToBt(origin));
    to.setOrigin(ToBt(origin + segment.direction * segment.length));
    SweepIgnoring result(from.getOrigin(), to.getOrigin(), startOverlaps);
    collisionWorld->convexSweepTest(&sphere, from, to, result);
    if (!result.hasHit()) return false;
    float distance = result.m_closestHitFraction * (to.getOrigin() - from.getOrigin()).length();
    hit = MakeHit(result.m_hitCollisionObject, distance, FromBt(result.m_hitPointWorld),
                  FromBt(result.m_hitNormalWorld));
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius) {
    Sync();
    std::vector<Collider*> out;
    if (!(radius >= 0.0f)) return out;
    for (const btCollisionObject* object : CollectOverlaps(center, radius, TOUCH_TOLERANCE))
        if (auto* collider = static_cast<Collider*>(object->getUserPointer())) out.push_back(collider);
    return out;
}

}  // namespace Engine
