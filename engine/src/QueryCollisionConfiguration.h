#pragma once
// The collision algorithms the physics queries need, and no others: the colliders are spheres
// and boxes, and the only pair test is a probe sphere's contact test (OverlapSphere), so sphere
// against sphere and sphere against box are all there is to find. Bullet's default configuration
// also builds the general convex, compound and mesh algorithms (GJK, EPA, polyhedral clipping),
// which would be linked, and sized into pools, for nothing; each pair it has here uses the same
// algorithm the default one would choose.

#include <btBulletCollisionCommon.h>

#include <memory>

namespace Engine {

class QueryCollisionConfiguration : public btCollisionConfiguration {
public:
    QueryCollisionConfiguration();
    ~QueryCollisionConfiguration() override;
    QueryCollisionConfiguration(const QueryCollisionConfiguration&) = delete;
    QueryCollisionConfiguration& operator=(const QueryCollisionConfiguration&) = delete;

    btPoolAllocator* getPersistentManifoldPool() override { return manifoldPool.get(); }
    btPoolAllocator* getCollisionAlgorithmPool() override { return algorithmPool.get(); }
    /// Sphere-sphere and sphere-box (either order); an empty algorithm for any other pair.
    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;
    /// The same as getCollisionAlgorithmCreateFunc (contact tests ask here).
    btCollisionAlgorithmCreateFunc* getClosestPointsAlgorithmCreateFunc(int proxyType0,
                                                                        int proxyType1) override;

private:
    std::unique_ptr<btPoolAllocator> manifoldPool, algorithmPool;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereSphere, sphereBox, boxSphere, empty;
};

}  // namespace Engine
