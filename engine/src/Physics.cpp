/*
 * Forwards static physics queries to the PhysicsWorld module of the current world, looked up
 * afresh on each call. With no current world, an error is logged and the query finds nothing:
 * false or an empty list.
 */
#include "engine/Physics.h"

#include "PhysicsWorld.h"
#include "engine/Log.h"

namespace Engine {

namespace {
PhysicsWorld* CurrentPhysics() {
    World* world = World::TryCurrent();
    if (!world) {
        Log::Error("A physics query was made with no world");
        return nullptr;
    }
    return &world->GetModule<PhysicsWorld>();
}
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    PhysicsWorld* physics = CurrentPhysics();
    // On false, hit keeps whatever the caller had in it.
    return physics && physics->Raycast(ray, hit, maxDistance);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    // The direction need not be unit length, as the cast normalizes it: (0, 0, 5) with maxDistance
    // 10 reaches at most 10 units, not 50.
    return Raycast(Ray{origin, direction}, hit, maxDistance);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->RaycastAll(ray, maxDistance) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics && physics->SphereCast(origin, radius, direction, hit, maxDistance);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius) {
    PhysicsWorld* physics = CurrentPhysics();
    return physics ? physics->OverlapSphere(center, radius) : std::vector<Collider*>{};
}

}  // namespace Engine
