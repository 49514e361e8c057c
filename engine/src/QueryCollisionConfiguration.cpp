/*
 * Tells Bullet's dispatcher which algorithm handles each pair of shape types, supporting just
 * sphere against sphere and sphere against box in either order. Any other pair gets an algorithm
 * that produces no contacts. The object owns the create functions and memory pools and hands out
 * plain pointers to them, so it must outlive the dispatcher using it.
 */
#include "QueryCollisionConfiguration.h"

#include <BulletCollision/CollisionDispatch/btEmptyCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <LinearMath/btPoolAllocator.h>

#include <algorithm>

namespace Engine {

namespace {
// A query holds at most a few algorithms and manifolds at once; the pools hand out more from the
// heap when they run dry.
constexpr int POOL_ELEMENTS = 64;
}  // namespace

QueryCollisionConfiguration::QueryCollisionConfiguration()
    : sphereSphere(std::make_unique<btSphereSphereCollisionAlgorithm::CreateFunc>()),
      sphereBox(std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>()),
      boxSphere(std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>()),
      empty(std::make_unique<btEmptyAlgorithm::CreateFunc>()) {
    // The sphere-box algorithm expects the sphere first; this flag tells it that the box comes
    // first instead.
    boxSphere->m_swapped = true;
    // Bullet's own rounding of the element size: a multiple of 16 with room to spare.
    const int algorithmSize =
        (static_cast<int>(std::max({sizeof(btSphereSphereCollisionAlgorithm),
                                    sizeof(btSphereBoxCollisionAlgorithm), sizeof(btEmptyAlgorithm)})) +
         16) &
        ~15;
    manifoldPool =
        std::make_unique<btPoolAllocator>(static_cast<int>(sizeof(btPersistentManifold)), POOL_ELEMENTS);
    // One pool serves all the algorithms, so its elements must fit the largest. A size of 100
    // gives (100 + 16) & ~15 = 112.
    algorithmPool = std::make_unique<btPoolAllocator>(algorithmSize, POOL_ELEMENTS);
}

QueryCollisionConfiguration::~QueryCollisionConfiguration() = default;

btCollisionAlgorithmCreateFunc* QueryCollisionConfiguration::getCollisionAlgorithmCreateFunc(int proxyType0,
                                                                                             int proxyType1) {
    if (proxyType0 == SPHERE_SHAPE_PROXYTYPE && proxyType1 == SPHERE_SHAPE_PROXYTYPE)
        return sphereSphere.get();
    if (proxyType0 == SPHERE_SHAPE_PROXYTYPE && proxyType1 == BOX_SHAPE_PROXYTYPE) return sphereBox.get();
    if (proxyType0 == BOX_SHAPE_PROXYTYPE && proxyType1 == SPHERE_SHAPE_PROXYTYPE) return boxSphere.get();
    // The dispatcher calls the create function it gets without a null check, so unsupported pairs
    // need a real object.
    return empty.get();
}

btCollisionAlgorithmCreateFunc* QueryCollisionConfiguration::getClosestPointsAlgorithmCreateFunc(
    int proxyType0, int proxyType1) {
    // Closest-point queries use the same table, so both kinds of query support the same pairs.
    return getCollisionAlgorithmCreateFunc(proxyType0, proxyType1);
}

}  // namespace Engine
