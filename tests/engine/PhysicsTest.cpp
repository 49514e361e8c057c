#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "PhysicsWorld.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/World.h"

using namespace Engine;

namespace {

constexpr float TOLERANCE = 1e-3f;
constexpr float INF = std::numeric_limits<float>::infinity();

// The tolerance applies to each component on its own, so the points may lie up to about 1.7 times
// TOLERANCE apart.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE) << what;
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE) << what;
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE) << what;
}

class PhysicsTest : public ::testing::Test {
protected:
    // The position is local to the parent, and without a parent it is the world position. The size
    // is set after the collider is added, so the helper also relies on later size changes reaching
    // the next query.
    Node* Box(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
              Node* parent = nullptr) {
        Node* node = world.CreateNode(name, parent);
        node->SetLocalPosition(position);
        node->AddComponent<BoxCollider>()->SetSize(size);
        return node;
    }
    /// Name of the node the ray hits first, or "" on a miss.
    std::string FirstHit(Vector3 origin, Vector3 direction, float maxDistance = INF) {
        RaycastHit hit;
        // An empty string stands for a miss, so colliders used with this helper need nodes with
        // non-empty names.
        return Physics::Raycast(Ray{origin, direction}, hit, maxDistance) ? hit.node->GetName() : "";
    }
    World world;
};

// Destroys a node in Update and records what a ray sees right after, still inside the frame.
class Destroyer : public Behaviour {
public:
    Node* victim = nullptr;
    std::string seenAfterDestroy;
    void Update() override {
        // The victim is cleared after the first destruction, so later frames neither destroy it
        // again nor overwrite what was recorded.
        if (!victim) return;
        GetWorld()->Destroy(victim);
        victim = nullptr;
        RaycastHit hit;
        if (Physics::Raycast(Ray{Vector3::Zero(), Vector3::Forward()}, hit))
            seenAfterDestroy = hit.node->GetName();
    }
};

}  // namespace

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitWithPointNormalAndDistance) {
    // The farther box is created first, so a query that returned colliders in creation order would
    // fail.
    Node* far = Box("far", {0, 0, 10});
    Node* near = Box("near", {0, 0, 5});
    RaycastHit hit;
    // The direction has length 2, yet the distance must come out as 4.5 world units and not as
    // 2.25 multiples of the direction.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 2}}, hit));
    EXPECT_EQ(hit.node, near);
    EXPECT_EQ(hit.collider, near->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, TOLERANCE);
    ExpectNear(hit.point, {0, 0, 4.5f}, "point");
    ExpectNear(hit.normal, {0, 0, -1}, "normal");

    // A ray that starts inside a box does not report that box.
    EXPECT_EQ(FirstHit({0, 0, 5}, Vector3::Forward()), "far");
    EXPECT_EQ(far->GetComponent<BoxCollider>()->GetNode(), far);
}

TEST_F(PhysicsTest, CollidersUseTheWholeTransformOfTheirNode) {
    struct Case {
        const char* name;
        Vector3 parentScale;
        Vector3 parentEuler;
        Vector3 childPosition;
        Vector3 childEuler;
        Vector3 boxSize;
        Vector3 rayOrigin;
        Vector3 rayDirection;
        float expectedDistance;
    };
    // The mirrored case starts at (7.07, 0, 7.07), which is 10 away from the box centre at the
    // origin. Half of the 4-long box is 2, which leaves 10 - 2 = 8.
    const float diagonal = 10.0f / std::sqrt(2.0f);
    const Case cases[] = {
        // Scale (2, 1, 3) puts the child's centre at z = 6 with half extents (1, 0.5, 1.5).
        {"along z", {2, 1, 3}, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 4.5f},
        {"along x", {2, 1, 3}, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}, {1, 1, 1}, {-10, 0, 6}, {1, 0, 0}, 9.0f},
        {"along y", {2, 1, 3}, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}, {1, 1, 1}, {0, 10, 6}, {0, -1, 0}, 9.5f},
        // Turned 90 degrees about y: the child sits at x = 6, its scaled z (3) along world x.
        {"turned parent x",
         {2, 1, 3},
         {0, 90, 0},
         {0, 0, 2},
         {0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {1, 0, 0},
         4.5f},
        {"turned parent z",
         {2, 1, 3},
         {0, 90, 0},
         {0, 0, 2},
         {0, 0, 0},
         {1, 1, 1},
         {6, 0, -10},
         {0, 0, 1},
         9.0f},
        // A mirrored parent flips the child's turned long axis onto (-1, 0, -1): the ray along that
        // axis meets the end of the 4-long box, 2 before the centre.
        {"mirrored parent",
         {-1, 1, 1},
         {0, 0, 0},
         {0, 0, 0},
         {0, 45, 0},
         {4, 1, 1},
         {diagonal, 0, diagonal},
         {-1, 0, -1},
         8.0f},
    };
    for (const Case& c : cases) {
        // Physics functions take no world argument. The fixture's world is alive as well, but it
        // holds no colliders here, and the queries have to find those of this local scene.
        World scene;
        Node* parent = scene.CreateNode("parent");
        parent->SetLocalScale(c.parentScale);
        parent->SetLocalEulerAngles(c.parentEuler);
        Node* child = scene.CreateNode("child", parent);
        child->SetLocalPosition(c.childPosition);
        child->SetLocalEulerAngles(c.childEuler);
        child->AddComponent<BoxCollider>()->SetSize(c.boxSize);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray{c.rayOrigin, c.rayDirection}, hit)) << c.name;
        EXPECT_EQ(hit.node, child) << c.name;
        EXPECT_NEAR(hit.distance, c.expectedDistance, TOLERANCE) << c.name;
    }
}

TEST_F(PhysicsTest, SphereRadiusFollowsTheLargestAxisScale) {
    Node* parent = world.CreateNode("parent");
    parent->SetLocalScale({1, 3, 1});
    Node* ball = world.CreateNode("ball", parent);
    ball->SetLocalPosition({0, 0, 2});  // world z = 2
    auto* sphere = ball->AddComponent<SphereCollider>();
    // The largest axis scale is 3, so the world radius is 0.5 * 3 = 1.5 although the ray runs
    // along z, where the scale is 1. From z = -10 the centre is 12 away and the surface 10.5.
    sphere->SetRadius(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 12.0f - 1.5f, TOLERANCE);
    ExpectNear(hit.normal, {0, 0, -1}, "sphere normal");
    EXPECT_EQ(FirstHit({0, 0, 2}, Vector3::Right()), "") << "a ray from inside the sphere does not hit it";
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveNodesAreSkippedUntilTurnedBackOn) {
    struct Case {
        // The switches are lambdas without captures, which convert to plain function pointers;
        // both nodes are passed in because each case builds its own scene.
        const char* name;
        void (*turnOff)(Node& front, Node& holder);
        void (*turnOn)(Node& front, Node& holder);
    };
    const Case cases[] = {
        {"collider disabled", [](Node& f, Node&) { f.GetComponent<BoxCollider>()->SetEnabled(false); },
         [](Node& f, Node&) { f.GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"node inactive", [](Node& f, Node&) { f.SetActive(false); },
         [](Node& f, Node&) { f.SetActive(true); }},
        {"parent inactive", [](Node&, Node& h) { h.SetActive(false); },
         [](Node&, Node& h) { h.SetActive(true); }},
    };
    for (const Case& c : cases) {
        World scene;
        Node* holder = scene.CreateNode("holder");
        Node* front = scene.CreateNode("front", holder);
        front->SetLocalPosition({0, 0, 3});
        front->AddComponent<BoxCollider>();
        Node* back = scene.CreateNode("back");
        back->SetLocalPosition({0, 0, 8});
        back->AddComponent<BoxCollider>();
        EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "front") << c.name;
        c.turnOff(*front, *holder);
        // Querying between the two switches matters: the collider must really have left before
        // turnOn can show that it comes back.
        EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "back") << c.name;
        EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 0.1f).empty()) << c.name;
        c.turnOn(*front, *holder);
        EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "front") << c.name;
    }
}

TEST_F(PhysicsTest, AColliderAddedToAnInactiveNodeJoinsWhenTheNodeIsActivated) {
    Node* node = world.CreateNode("late");
    node->SetActive(false);
    node->AddComponent<SphereCollider>();
    // The node is moved after the collider was added and while it is still inactive, so activation
    // has to pick up the current position and not the one at the time of adding.
    node->SetLocalPosition({0, 0, 4});
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "");
    node->SetActive(true);
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "late");
}

TEST_F(PhysicsTest, QueriesSeeNodesMovedSinceTheLastQuery) {
    Node* parent = world.CreateNode("parent");
    Node* box = Box("box", {0, 0, 5}, Vector3::One(), parent);
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "box");

    // The old and the new place are both checked, since a stale entry would still be hit at x = 0
    // and a lost one would be missed at x = 3.
    box->SetPosition({3, 0, 5});
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "");
    EXPECT_EQ(FirstHit({3, 0, 0}, Vector3::Forward()), "box");

    // The box keeps its local position (3, 0, 5), so moving the parent by -3 along x brings it
    // back to (0, 0, 5) in world space.
    parent->SetPosition({-3, 0, 0});  // the child's collider follows its parent
    EXPECT_EQ(FirstHit({3, 0, 0}, Vector3::Forward()), "");
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "box");

    // Scaling z by 4 moves the child's centre from 5 to 20 and stretches its half depth from 0.5
    // to 2.
    parent->SetLocalScale({1, 1, 4});  // the child now spans z 18 .. 22
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 18.0f, TOLERANCE);
}

TEST_F(PhysicsTest, ChangedSizeCenterAndRadiusApplyAtTheNextQuery) {
    auto* box = Box("box", {0, 0, 10})->GetComponent<BoxCollider>();
    auto* ball = world.CreateNode("ball")->AddComponent<SphereCollider>();
    ball->GetNode()->SetLocalPosition({5, 0, 10});
    RaycastHit hit;

    // The expected distances follow from the front face: 10 - 2 = 8 with depth 4, then 9 - 2 = 7
    // once the centre offset pulls the box one unit nearer. A query runs after each change, so
    // each one has to be noticed separately.
    box->SetSize({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, TOLERANCE);
    box->SetCenter({0, 0, -1});
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 7.0f, TOLERANCE);
    // The sphere sits at z = 10, so a radius of 2 puts its near side at 8.
    ball->SetRadius(2.0f);
    ASSERT_TRUE(Physics::Raycast(Ray{{5, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, TOLERANCE);
}

// A collider whose volume has an infinite or NaN part, in any of its numbers, takes no part in
// queries (with one warning) until its transform is finite again.
TEST_F(PhysicsTest, AColliderWithANonFiniteVolumeIsLeftOutUntilItIsFiniteAgain) {
    const float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool sphere;
        Vector3 position, scale;
        Quaternion rotation;
    };
    const Quaternion straight = Quaternion::Identity();
    const Case cases[] = {
        {"box, NaN position", false, {NAN_VALUE, 0, 5}, {1, 1, 1}, straight},
        {"box, infinite position", false, {0, 0, INF}, {1, 1, 1}, straight},
        {"box, infinite scale", false, {0, 0, 5}, {1, INF, 1}, straight},
        {"box, NaN rotation", false, {0, 0, 5}, {1, 1, 1}, {0, 0, 0, NAN_VALUE}},
        {"sphere, NaN position", true, {0, NAN_VALUE, 5}, {1, 1, 1}, straight},
        {"sphere, infinite scale", true, {0, 0, 5}, {-INF, 1, 1}, straight},
        {"sphere, NaN rotation", true, {0, 0, 5}, {1, 1, 1}, {NAN_VALUE, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        World fresh;
        LogCapture log;
        Node* front = fresh.CreateNode("front");
        front->SetLocalPosition({0, 0, 5});
        if (c.sphere)
            front->AddComponent<SphereCollider>()->SetRadius(0.5f);
        else
            front->AddComponent<BoxCollider>()->SetSize(Vector3::One());
        Node* back = fresh.CreateNode("back");
        back->SetLocalPosition({0, 0, 10});
        back->AddComponent<BoxCollider>()->SetSize(Vector3::One());
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, Vector3::Forward()}, hit)) << c.what;
        EXPECT_EQ(hit.node, front) << c.what;

        front->SetLocalPosition(c.position);
        front->SetLocalScale(c.scale);
        front->SetLocalRotation(c.rotation);
        ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, Vector3::Forward()}, hit)) << c.what;
        EXPECT_EQ(hit.node, back) << c.what;
        EXPECT_EQ(log.Count("non-finite transform"), 1) << c.what;

        front->SetLocalPosition({0, 0, 5});
        front->SetLocalScale(Vector3::One());
        front->SetLocalRotation(straight);
        ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, Vector3::Forward()}, hit)) << c.what;
        EXPECT_EQ(hit.node, front) << c.what;
    }
}

TEST_F(PhysicsTest, OnlyChangedCollidersAreBroughtUpToDate) {
    auto& physics = world.GetModule<PhysicsWorld>();
    std::vector<Node*> boxes;
    for (int i = 0; i < 50; ++i) boxes.push_back(Box("b" + std::to_string(i), {i * 2.0f, 0, 0}));
    // Adding a collider and then setting its size counts as one pending entry per box, and no
    // query has run yet to work through them.
    EXPECT_EQ(physics.PendingCount(), 50u);
    // The result does not matter here; the query is made because it empties the pending queue.
    FirstHit({0, 5, 0}, Vector3::Down());
    EXPECT_EQ(physics.PendingCount(), 0u);
    EXPECT_EQ(physics.ParticipatingCount(), 50u);

    boxes[3]->Translate({0, 0, 1});
    boxes[3]->Translate({0, 0, 1});  // moving twice still queues it once
    // Disabling a collider is queued just like a move, so together with the moved box two entries
    // are pending, and the collider leaves the participating count only at the next query.
    boxes[7]->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(physics.PendingCount(), 2u);
    // Box 3 stands at x = 3 * 2 = 6, and the two moves of 1 add up to z = 2. A ray down through
    // that point fails if either move was lost.
    EXPECT_EQ(FirstHit({6, 5, 2}, Vector3::Down()), "b3");
    EXPECT_EQ(physics.PendingCount(), 0u);
    EXPECT_EQ(physics.ParticipatingCount(), 49u);
}

TEST_F(PhysicsTest, ADestroyedNodesColliderIsGoneOnceTheDestructionTakesEffect) {
    Node* front = Box("front", {0, 0, 3});
    Box("back", {0, 0, 8});
    auto* destroyer = world.CreateNode("destroyer")->AddComponent<Destroyer>();
    destroyer->victim = front;
    // Update runs inside this step, so the destroyer asks for the destruction and casts its ray
    // before the step ends. Its own node is not destroyed, which keeps seenAfterDestroy readable
    // afterwards.
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(destroyer->seenAfterDestroy, "front") << "until the frame ends the node still exists";
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "back");

    Node* other = Box("other", {0, 0, 5});
    // Only the component is destroyed this time, and its node lives on. The flush makes the
    // destruction take effect without running a frame.
    world.Destroy(other->GetComponent<BoxCollider>());
    world.FlushDestroyed();
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "back");
    // Only the collider of "back" is left: "front" went with its node, "other" lost its collider,
    // and the destroyer never had one.
    EXPECT_EQ(world.GetModule<PhysicsWorld>().ParticipatingCount(), 1u);
}

TEST_F(PhysicsTest, MaximumDistanceIsHonoured) {
    Box("box", {0, 0, 5});  // front face at 4.5
    struct Case {
        float maxDistance;
        bool rayHits;
        bool sphereHits;  // radius 0.5: contact after 4.0
    };
    // The ray needs 4.5 to reach the face, while the sphere needs 4.5 - 0.5 = 4.0. At 4.4 only the
    // sphere hits and at 3.9 neither does. Zero and negative lengths must give a miss in each of
    // the queries.
    const Case cases[] = {{4.4f, false, true}, {3.9f, false, false}, {4.6f, true, true},
                          {INF, true, true},   {0.0f, false, false}, {-1.0f, false, false}};
    for (const Case& c : cases) {
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, c.maxDistance), c.rayHits)
            << c.maxDistance;
        EXPECT_EQ(Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, c.maxDistance).size(), c.rayHits ? 1u : 0u)
            << c.maxDistance;
        EXPECT_EQ(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, c.maxDistance), c.sphereHits)
            << c.maxDistance;
    }
}

TEST_F(PhysicsTest, SphereCastPassesThroughWhatItStartsInAndHitsWhatLiesBehind) {
    // This box reaches from -1 to 1 on each axis. With radius 0.4, a sphere centred at z = 1.2 is
    // only 0.2 from the face and so overlaps it from outside, while one at z = -1.4 has a gap of
    // exactly 0.4 and just touches.
    Box("start", {0, 0, 0}, {2, 2, 2});
    Box("behind", {0, 0, 6}, {2, 2, 2});  // front face at z = 5
    struct Case {
        const char* name;
        Vector3 origin;
        const char* expected;
        float expectedDistance;
    };
    // The distances subtract the radius from the gap to the face: 5 - 0.4 = 4.6 from the origin, 5
    // - 1.2 - 0.4 = 3.4 from z = 1.2, and 3 - 1 - 0.4 = 1.6 from z = -3. Meeting the edge 0.2 to
    // the side gives 5 - 0.346 = 4.654.
    const Case cases[] = {
        {"centre inside", {0, 0, 0}, "behind", 4.6f},
        {"reaching in from outside", {0, 0, 1.2f}, "behind", 3.4f},
        // Beside the far box by 0.2 as well: its rim meets that box's edge.
        {"reaching in from the side", {1.2f, 0.5f, 0}, "behind", 5.0f - std::sqrt(0.4f * 0.4f - 0.2f * 0.2f)},
        {"just touching", {0, 0, -1.4f}, "start", 0.0f},
        {"clear of it", {0, 0, -3.0f}, "start", 1.6f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::SphereCast(c.origin, 0.4f, Vector3::Forward(), hit, 20.0f)) << c.name;
        EXPECT_EQ(hit.node->GetName(), c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.expectedDistance, 2e-3f) << c.name;
    }
    // Moving away from the box it starts in, nothing is met.
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.4f, Vector3::Back(), hit, 20.0f));
}

TEST_F(PhysicsTest, SphereCastMeetsWhatAThinRayWouldMiss) {
    Box("side", {0.8f, 0, 5});  // left face at x = 0.3
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "");
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), hit, 20.0f));
    EXPECT_EQ(hit.node->GetName(), "side");
    // The sphere's rim touches the box's near edge (x = 0.3, z = 4.5) first.
    const float expected = 4.5f - std::sqrt(0.5f * 0.5f - 0.3f * 0.3f);
    // The edge is 0.3 to the side of the path, so the centre stops sqrt(0.25 - 0.09) = 0.4 before
    // it, at z = 4.1.
    EXPECT_NEAR(hit.distance, expected, 2e-3f);
    ExpectNear(hit.point, {0.3f, 0, 4.5f}, "contact on the edge");
}

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
    // The boxes are added out of order, and "off" stands 4 to the side, so the expected list needs
    // both sorting by distance and leaving out what the ray misses.
    Box("c", {0, 0, 9});
    Box("a", {0, 0, 3});
    Box("off", {4, 0, 5});
    Box("b", {0, 0, 6});
    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
    // This has to be an ASSERT: the loop below indexes arrays of three by the number of hits, and
    // a longer list would read past their ends.
    ASSERT_EQ(hits.size(), 3u);
    const char* names[] = {"a", "b", "c"};
    const float distances[] = {2.5f, 5.5f, 8.5f};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].node->GetName(), names[i]);
        EXPECT_NEAR(hits[i].distance, distances[i], TOLERANCE);
    }
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingAndInsideColliders) {
    Box("inside", {0, 0, 0});
    Box("touching", {1.5f, 0, 0});  // left face at x = 1, the sphere's rim
    Box("apart", {0, 0, 3});
    // Spheres of radius 0.5: one reaching in from below, one just out of reach above.
    Node* ball = world.CreateNode("ball");
    ball->SetLocalPosition({0, -1.4f, 0});
    ball->AddComponent<SphereCollider>();
    Node* far = world.CreateNode("far ball");
    far->SetLocalPosition({0, 1.6f, 0});
    far->AddComponent<SphereCollider>();
    std::vector<std::string> names;
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 1.0f)) names.push_back(c->GetNode()->GetName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ball", "inside", "touching"}));
}

TEST_F(PhysicsTest, TemplateCollidersNeverTakePartButTheirClonesDo) {
    auto pig = World::CreateTemplate("pig");
    // The collider sits on a child, so the clone has to bring the whole subtree into the scene,
    // and the hit must name the clone's child rather than its root.
    World::CreateTemplateChild(*pig, "body")->AddComponent<SphereCollider>();
    EXPECT_EQ(FirstHit({0, 0, -5}, Vector3::Forward()), "");
    Node* clone = world.Instantiate(*pig, Vector3{0, 0, 2}, Quaternion::Identity());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.node, clone->GetChild(0));
    // The ray starts 7 in front of the clone's centre, and the sphere's radius of 0.5 leaves 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, TOLERANCE);
    EXPECT_EQ(world.GetModule<PhysicsWorld>().ParticipatingCount(), 1u);
}

namespace {

// A brute-force reference for casts: the signed distance from a point to a collider's volume, in
// double, followed along the cast. The signed distance to a convex volume is convex along a line,
// so a golden-section search finds the closest approach and a bisection before it the first contact.
struct ReferenceVolume {
    Collider* collider = nullptr;
    bool sphere = false;
    double centre[3] = {0, 0, 0};
    double axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows: the box's local axes in world space
    double half[3] = {0, 0, 0};
    double radius = 0.0;

    // Takes its geometry from GetWorldVolume, the same volume the engine reports. The comparison
    // therefore tests the casts and not how node transforms become volumes. Later moves or size
    // changes of the collider do not reach this copy, while the stored pointer serves only to
    // recognise the collider in a hit, so the collider must outlive this object.
    explicit ReferenceVolume(Collider& c) : collider(&c) {
        const ColliderVolume v = c.GetWorldVolume();
        sphere = v.kind == ColliderVolume::Kind::Sphere;
        centre[0] = v.center.x, centre[1] = v.center.y, centre[2] = v.center.z;
        half[0] = v.halfExtents.x, half[1] = v.halfExtents.y, half[2] = v.halfExtents.z;
        radius = v.radius;
        // The quaternion arrives in float and may be slightly off unit length. Dividing by its
        // length in double keeps the matrix below a pure rotation; otherwise the axes would be a
        // little too long or short and the distances wrong.
        const double n = std::sqrt(double(v.rotation.x) * v.rotation.x + double(v.rotation.y) * v.rotation.y +
                                   double(v.rotation.z) * v.rotation.z + double(v.rotation.w) * v.rotation.w);
        const double x = v.rotation.x / n, y = v.rotation.y / n, z = v.rotation.z / n, w = v.rotation.w / n;
        const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                                {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                                {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
        // Column i of the rotation matrix is where local axis i points in the world. Storing the
        // columns as rows lets SignedDistance project onto an axis with one dot product.
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < 3; ++i) axes[axis][i] = m[i][axis];
    }

    /// Signed distance from p to the volume's surface (negative inside).
    double SignedDistance(const double p[3]) const {
        double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        if (sphere) return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - radius;
        // Outside, only the axes on which the point lies beyond the box add to the distance;
        // inside, the nearest face counts. With half extents of 1, the local point (2, 3, 0.5)
        // gives sqrt(1 + 4) = 2.236, and (0.5, 0, 0) gives -0.5.
        double outside2 = 0.0, inset = std::numeric_limits<double>::infinity();
        for (int a = 0; a < 3; ++a) {
            const double local = std::fabs(d[0] * axes[a][0] + d[1] * axes[a][1] + d[2] * axes[a][2]);
            const double beyond = local - half[a];
            if (beyond > 0) outside2 += beyond * beyond;
            inset = std::min(inset, -beyond);
        }
        return outside2 > 0 ? std::sqrt(outside2) : -inset;
    }
    double SignedDistance(Vector3 p) const {
        const double q[3] = {p.x, p.y, p.z};
        return SignedDistance(q);
    }
};

// What the reference sees of one volume along a cast.
struct ReferenceSweep {
    // A volume the cast starts in is never also a hit, so callers looking for the nearest hit pass
    // over it. In that case distance and closest keep their zeros and mean nothing.
    bool startsInside = false;
    bool hits = false;
    double distance = 0.0;
    double closest = 0.0;  // least gap between the sphere and the volume along the cast
};

ReferenceSweep Sweep(const ReferenceVolume& volume, Vector3 origin, Vector3 direction, float radius,
                     float maxDistance) {
    // With a unit direction, t in gap is a distance in world units, whatever length the caller's
    // direction has.
    const Vector3 unit = direction.Normalized();
    const double o[3] = {origin.x, origin.y, origin.z}, d[3] = {unit.x, unit.y, unit.z};
    // An infinite maximum is cut to MAX_QUERY_DISTANCE, because the interval searches below need
    // finite ends. The maximum must not be negative, since std::clamp needs its lower limit to be
    // no greater than the upper one.
    const double length = std::min(double(maxDistance), double(Physics::MAX_QUERY_DISTANCE));
    auto gap = [&](double t) {
        const double p[3] = {o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t};
        return volume.SignedDistance(p) - radius;
    };
    ReferenceSweep out;
    // Far from the whole path: the volume's bounding sphere settles it.
    const double bound =
        volume.sphere ? volume.radius : std::hypot(volume.half[0], volume.half[1], volume.half[2]);
    const double c[3] = {volume.centre[0] - o[0], volume.centre[1] - o[1], volume.centre[2] - o[2]};
    // This is the point of the cast nearest to the volume's centre, clamped to the two ends of the
    // path.
    const double along = std::clamp(c[0] * d[0] + c[1] * d[1] + c[2] * d[2], 0.0, length);
    const double off = std::hypot(c[0] - d[0] * along, c[1] - d[1] * along, c[2] - d[2] * along);
    if (off > bound + radius + 1.0) {
        // This is only a lower bound of the real gap, but it is greater than 1, so comparisons
        // with TOLERANCE come out the same as with the exact value.
        out.closest = off - bound - radius;
        return out;
    }
    const double start = gap(0.0);
    // Overlap deeper than 0.0001 counts as starting inside and ends the search for this volume.
    // Anything shallower is treated as touching, so rounding in the start position does not turn a
    // contact into an overlap.
    if (start <= -1e-4) {
        out.startsInside = true;
        return out;
    }
    if (start <= 0.0) {
        // One probe 0.001 further on tells the two directions apart: a smaller gap means moving
        // in, which is a hit at distance 0, while a constant or growing gap means sliding along or
        // away, which is none.
        out.hits = gap(1e-3) < start;  // touching: met only when moving in
        out.closest = start;
        return out;
    }
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    double lo = 0.0, hi = length;
    // Each pass keeps about 0.618 of the interval, so after 100 passes only rounding limits the
    // result. If the gap at a is less than at b, convexity rules out a minimum beyond b, and the
    // part behind b can go; otherwise the part before a goes.
    for (int i = 0; i < 100; ++i) {
        const double a = hi - golden * (hi - lo), b = lo + golden * (hi - lo);
        if (gap(a) < gap(b))
            hi = b;
        else
            lo = a;
    }
    const double lowest = 0.5 * (lo + hi);
    out.closest = gap(lowest);
    if (out.closest > 0.0) return out;
    // The gap is positive at the start and not positive at the closest approach, and by convexity
    // it crosses zero once in between. Bisection keeps that crossing between lo and hi, and hi
    // stays on the touching side, so it gives the first contact.
    lo = 0.0, hi = lowest;
    for (int i = 0; i < 64; ++i) {
        const double middle = 0.5 * (lo + hi);
        (gap(middle) > 0.0 ? lo : hi) = middle;
    }
    out.hits = true;
    out.distance = hi;
    return out;
}

// Checks a cast (a ray when radius is 0) against the reference over `volumes`; returns whether
// the reference hits. Where the reference itself is within a hair of touching or not, either
// answer is accepted, and of two colliders met within the tolerance of each other either one.
bool ExpectCastMatchesReference(const std::vector<ReferenceVolume>& volumes, Vector3 origin,
                                Vector3 direction, float radius, float maxDistance, const std::string& what) {
    // Points into the caller's vector, which is not changed during the call.
    const ReferenceVolume* nearest = nullptr;
    double nearestDistance = INF;
    for (const ReferenceVolume& v : volumes) {
        const ReferenceSweep s = Sweep(v, origin, direction, radius, maxDistance);
        // Volumes the cast starts in report no hit and so cannot become the nearest. On an exact
        // tie the earlier entry stays.
        if (s.hits && s.distance < nearestDistance) nearestDistance = s.distance, nearest = &v;
    }
    RaycastHit hit;
    const bool got = radius > 0 ? Physics::SphereCast(origin, radius, direction, hit, maxDistance)
                                : Physics::Raycast(Ray{origin, direction}, hit, maxDistance);
    // When the engine misses but the reference hits, the miss passes only if contact came within
    // the last 0.001 of the cast. With an infinite maximum such a miss always fails.
    if (!got) {
        if (nearest) {
            const ReferenceSweep s = Sweep(*nearest, origin, direction, radius, maxDistance);
            EXPECT_TRUE(s.closest > -TOLERANCE && nearestDistance > maxDistance - TOLERANCE)
                << what << ": missed " << nearest->collider->GetNode()->GetName() << " at "
                << nearestDistance;
        }
        return nearest != nullptr;
    }
    // A collider absent from the list was left out on purpose, for example because it is disabled,
    // so meeting it is a failure whatever the distance.
    auto own = std::find_if(volumes.begin(), volumes.end(),
                            [&](const ReferenceVolume& v) { return v.collider == hit.collider; });
    if (own == volumes.end()) {
        ADD_FAILURE() << what << ": hit a collider that takes no part: " << hit.node->GetName();
        return nearest != nullptr;
    }
    const ReferenceSweep mine = Sweep(*own, origin, direction, radius, maxDistance);
    // A hit the reference does not see passes only as a near graze: the cast began outside this
    // volume and came within 0.001 of touching it.
    if (!nearest) {
        EXPECT_TRUE(!mine.startsInside && mine.closest > -TOLERANCE)
            << what << ": hit " << hit.node->GetName() << " at " << hit.distance << ", the reference misses";
        return false;
    }
    EXPECT_FALSE(mine.startsInside) << what;
    EXPECT_NEAR(hit.distance, nearestDistance, TOLERANCE)
        << what << ": hit " << hit.node->GetName() << ", reference "
        << nearest->collider->GetNode()->GetName();
    // Two colliders may be met almost together, and rounding then decides which comes first. The
    // other collider is accepted if the reference also hits it, at less than 0.001 beyond its
    // nearest hit.
    if (hit.collider != nearest->collider) {
        EXPECT_TRUE(mine.hits && mine.distance < nearestDistance + TOLERANCE)
            << what << ": hit " << hit.node->GetName() << ", reference "
            << nearest->collider->GetNode()->GetName();
    }
    // The point lies on the collider, a sphere's radius from where its centre stopped.
    EXPECT_NEAR(own->SignedDistance(hit.point), 0.0, TOLERANCE) << what;
    const Vector3 centre = origin + direction.Normalized() * hit.distance;
    if (radius > 0) {
        EXPECT_NEAR(Vector3::Distance(centre, hit.point), radius, TOLERANCE) << what;
        // The expected normal points from the contact towards the sphere's centre. This formula
        // also covers edges and corners, where no single face normal would be right.
        ExpectNear(hit.normal, (centre - hit.point) / radius, what + " normal");
    } else {
        ExpectNear(hit.point, centre, what + " point");
    }
    EXPECT_NEAR(hit.normal.Magnitude(), 1.0f, TOLERANCE) << what;
    return true;
}

}  // namespace

TEST_F(PhysicsTest, CastsAgreeWithABruteForceReferenceOnRandomTurnedAndStretchedVolumes) {
    // The seed is fixed, so a failure named by its cast number can be run again with the same
    // scene.
    std::mt19937 rng(20240611);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto randomVector = [&](float lo, float hi) {
        // Values in braces are evaluated from left to right, so x, y and z take their random
        // numbers in a defined order.
        return Vector3{uniform(lo, hi), uniform(lo, hi), uniform(lo, hi)};
    };
    auto randomDirection = [&] {
        Vector3 d;
        // Very short vectors are drawn again, because their direction would suffer from rounding
        // when normalised and a zero vector has none.
        do d = randomVector(-1, 1);
        while (d.Magnitude() < 0.2f);
        return d;
    };

    // Boxes turned and stretched on their own and under a turned, stretched parent; spheres; and
    // colliders that take no part.
    Node* tilted = world.CreateNode("tilted");
    tilted->SetLocalScale({1.5f, 0.7f, 1.2f});
    tilted->SetLocalEulerAngles({20, 35, -10});
    std::vector<ReferenceVolume> volumes;
    for (int i = 0; i < 30; ++i) {
        // Indices 3, 7, 11 and so on up to 27 hang under the tilted node, which makes seven of the
        // thirty boxes; the others are roots.
        Node* node = world.CreateNode("box" + std::to_string(i), i % 4 == 3 ? tilted : nullptr);
        node->SetLocalPosition(randomVector(-6, 6));
        node->SetLocalEulerAngles(randomVector(0, 360));
        node->SetLocalScale(randomVector(0.3f, 2.0f));
        auto* box = node->AddComponent<BoxCollider>();
        box->SetSize(randomVector(0.3f, 2.0f));
        box->SetCenter(randomVector(-0.3f, 0.3f));
        // Boxes 5 and 6 stay in the scene but not in the reference list, so a cast that hits
        // either of them is reported as a failure.
        if (i == 5) box->SetEnabled(false);
        if (i == 6) node->SetActive(false);
        // Added last, because the reference copies the volume when it is built.
        if (i != 5 && i != 6) volumes.emplace_back(*box);
    }
    // A packed, jittered layer of blocks, where many candidates lie along one cast.
    for (int i = 0; i < 64; ++i) {
        Node* node = world.CreateNode("block" + std::to_string(i));
        // The remainder gives the column and the integer division the row of an 8 by 8 layer at y
        // = 7. Block 10 is column 2, row 1, so before the jitter it stands at x = -1.2 and z =
        // -2.0.
        node->SetLocalPosition(Vector3{(i % 8) * 0.8f - 2.8f, 7.0f, (i / 8) * 0.8f - 2.8f} +
                               randomVector(-0.1f, 0.1f));
        node->SetLocalEulerAngles(randomVector(-15, 15));
        node->SetLocalScale(randomVector(0.8f, 1.2f));
        auto* block = node->AddComponent<BoxCollider>();
        block->SetSize(randomVector(0.5f, 0.7f));
        volumes.emplace_back(*block);
    }
    for (int i = 0; i < 6; ++i) {
        Node* node = world.CreateNode("ball" + std::to_string(i));
        node->SetLocalPosition(randomVector(-6, 6));
        node->SetLocalScale(randomVector(0.5f, 1.5f));
        auto* ball = node->AddComponent<SphereCollider>();
        ball->SetRadius(uniform(0.2f, 1.0f));
        volumes.emplace_back(*ball);
    }

    int hits = 0;
    const int casts = 400;
    for (int i = 0; i < casts; ++i) {
        // A third of the casts run across the layer of blocks, half the rest aim near a volume.
        Vector3 origin, direction;
        // These casts start beside the layer and run mainly along x, nearly in its plane, so they
        // pass many blocks and the nearest has to be picked among close candidates.
        if (i % 3 == 0) {
            origin = {-4.5f, 7.0f + uniform(-0.4f, 0.4f), uniform(-3.5f, 3.5f)};
            direction = {1.0f, uniform(-0.1f, 0.1f), uniform(-0.3f, 0.3f)};
        } else {
            origin = randomVector(-9, 9);
            const Vector3 aim =
                volumes[i % volumes.size()].collider->GetWorldVolume().center + randomVector(-1, 1);
            direction = i % 2 == 0 ? aim - origin : randomDirection();
        }
        // Every fourth cast has radius 0 and therefore goes through Raycast; the others are sphere
        // casts. Every fifth has no limit on its distance, and since 4 and 5 share no factor both
        // kinds of query meet that case.
        const float radius = i % 4 == 0 ? 0.0f : uniform(0.05f, 1.2f);
        const float maxDistance = i % 5 == 0 ? INF : uniform(1, 25);
        hits += ExpectCastMatchesReference(volumes, origin, direction, radius, maxDistance,
                                           "cast " + std::to_string(i))
                    ? 1
                    : 0;
    }
    // More than 100 and fewer than 300 of the 400 casts must hit. Otherwise the scene would have
    // drifted to where agreement is trivial, with nearly only hits or only misses.
    EXPECT_GT(hits, casts / 4);
    EXPECT_LT(hits, casts * 3 / 4);
}

TEST_F(PhysicsTest, SphereCastsGrazingRandomEdgesAndCornersAgreeWithTheReference) {
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto randomVector = [&](float lo, float hi) {
        return Vector3{uniform(lo, hi), uniform(lo, hi), uniform(lo, hi)};
    };
    Node* node = world.CreateNode("box");
    auto* box = node->AddComponent<BoxCollider>();
    int hits = 0, misses = 0;
    for (int i = 0; i < 400; ++i) {
        node->SetLocalPosition(randomVector(-3, 3));
        node->SetLocalEulerAngles(randomVector(0, 360));
        node->SetLocalScale(randomVector(0.5f, 2.0f));
        box->SetSize(randomVector(0.3f, 2.0f));
        // Read after the node and the size have changed in this round, so the corner and edge
        // points below belong to the current box.
        const ColliderVolume v = box->GetWorldVolume();
        // A corner, or a point along an edge, and the way out of the box there.
        const bool corner = i % 2 == 0;
        const int along = i % 3;
        Vector3 local, out;
        // At a corner each coordinate sits at plus or minus its half extent. On an edge the axis
        // given by along is free: its coordinate is random within the box and its outward part is
        // 0. For i = 1 that is y, and the way out could be (1, 0, -1).
        for (int a = 0; a < 3; ++a) {
            const float sign = uniform(0, 1) < 0.5f ? -1.0f : 1.0f;
            const float h = v.halfExtents[a];
            const bool free = !corner && a == along;
            const float coordinate = free ? uniform(-h, h) : sign * h;
            const float outward = free ? 0.0f : sign;
            (a == 0 ? local.x : a == 1 ? local.y : local.z) = coordinate;
            (a == 0 ? out.x : a == 1 ? out.y : out.z) = outward;
        }
        out = out.Normalized();
        // A path square to the way out, passing the edge or corner just within or beyond reach.
        Vector3 direction = Vector3::Cross(out, randomVector(-1, 1)).Normalized();
        // The cross product vanishes if the random vector happens to be parallel to the way out;
        // such a round has no usable direction and is skipped.
        if (direction == Vector3::Zero()) continue;
        const float radius = uniform(0.1f, 0.8f);
        // The plane through the chosen point and square to the way out touches the box without
        // cutting it, so the path comes no nearer than pass. With radius 0.5, a pass of 0.49 is a
        // narrow hit and 0.51 a narrow miss.
        const float pass = radius * uniform(0.97f, 1.03f);
        const Vector3 point = v.center + v.rotation * local;
        const Vector3 worldOut = v.rotation * out;
        const Vector3 worldDirection = v.rotation * direction;
        // Steps outwards by pass and then 2 to 6 back along the path, so the closest approach lies
        // well inside the cast length of 20.
        const Vector3 origin = point + worldOut * pass - worldDirection * uniform(2, 6);
        // Built anew in each round, since the box has changed and an older snapshot would no
        // longer match it.
        const std::vector<ReferenceVolume> volumes{ReferenceVolume(*box)};
        if (ExpectCastMatchesReference(volumes, origin, worldDirection, radius, 20.0f,
                                       "graze " + std::to_string(i)))
            ++hits;
        else
            ++misses;
    }
    // Both outcomes must occur often enough, so that neither the narrow hits nor the narrow misses
    // drop out of the test unnoticed.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 50);
}

TEST_F(PhysicsTest, SphereCastMeetsFacesEdgesAndCornersAtTheirExactDistance) {
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        const char* expected;  // "" for a miss
        // Distance and point are compared only for a hit; the rows that expect a miss fill them
        // with placeholders.
        float distance;
        Vector3 point;
    };
    const float r = 0.5f;  // box x -1..1, y -0.5..0.5, z 8.5..11.5; "behind" from z 15.5
    // A path 0.49 beside the box leaves sqrt(0.25 - 0.2401) = 0.0995, so the centre stops at z =
    // 8.4005 instead of 8.0. For the corner, 0.35 on both axes leaves 0.0707 and a stop at 8.4293;
    // at 0.36 the sideways distance is 0.509, more than the radius, and the sphere passes by.
    const float edge = 8.5f - std::sqrt(r * r - 0.49f * 0.49f);
    const float corner = 8.5f - std::sqrt(r * r - 2 * 0.35f * 0.35f);
    // Cast sphere and ball touch when their centres are 0.5 + 1.0 = 1.5 apart. Passing 1.49 to the
    // side leaves a lead of 0.173, so the centre stops at about z = 9.827. The contact lies on the
    // line between the centres, 1 from the ball's centre.
    const float ballLead = std::sqrt(1.5f * 1.5f - 1.49f * 1.49f);
    const Vector3 ballPoint = Vector3{10, 0, 10} + Vector3{1.49f, 0, -ballLead} / 1.5f;
    const Case cases[] = {
        {"face", {0.3f, 0.2f, 0}, {0, 0, 1}, 20, "box", 8.0f, {0.3f, 0.2f, 8.5f}},
        {"edge graze", {1.49f, 0, 0}, {0, 0, 1}, 20, "box", edge, {1, 0, 8.5f}},
        {"edge passed by", {1.51f, 0, 0}, {0, 0, 1}, 20, "", 0, {}},
        {"corner graze", {1.35f, 0.85f, 0}, {0, 0, 1}, 20, "box", corner, {1, 0.5f, 8.5f}},
        {"corner passed by", {1.36f, 0.86f, 0}, {0, 0, 1}, 20, "", 0, {}},
        {"onto the edge slantwise",
         {4, 0, 5.5f},
         {-1, 0, 1},
         20,
         "box",
         3 * std::sqrt(2.0f) - r,
         {1, 0, 8.5f}},
        {"graze beyond max distance", {1.49f, 0, 0}, {0, 0, 1}, edge - 0.01f, "", 0, {}},
        {"graze within max distance", {1.49f, 0, 0}, {0, 0, 1}, edge + 0.01f, "box", edge, {1, 0, 8.5f}},
        {"touching, moving in", {0, 0, 8}, {0, 0, 1}, 20, "box", 0, {0, 0, 8.5f}},
        {"touching, moving away", {0, 0, 8}, {0, 0, -1}, 20, "", 0, {}},
        {"sunk in within the tolerance", {0, 0, 8.00005f}, {0, 0, 1}, 20, "box", 0, {0, 0, 8.5f}},
        {"sunk in beyond the tolerance",
         {0, 0, 8.0005f},
         {0, 0, 1},
         20,
         "behind",
         15.0f - 8.0005f,
         {0, 0, 15.5f}},
        {"centre inside", {0.5f, 0, 10}, {0, 0, 1}, 20, "behind", 5.0f, {0.5f, 0, 15.5f}},
        {"sphere graze", {11.49f, 0, 0}, {0, 0, 1}, 20, "ball", 10 - ballLead, ballPoint},
        {"sphere passed by", {11.51f, 0, 0}, {0, 0, 1}, 20, "", 0, {}},
    };
    // The same scene upright and turned as a whole about the box's centre.
    const Quaternion turns[] = {Quaternion::Identity(), Quaternion::Euler(30, 45, 10)};
    const Vector3 pivot{0, 0, 10};
    for (const Quaternion& turn : turns) {
        World scene;
        // Turns a point about the pivot, and is used for nodes, cast origins and expected contacts
        // alike. Distances do not change under a common turn, so the same table serves both
        // scenes. Directions are only turned, never shifted.
        auto place = [&](Vector3 p) { return pivot + turn * (p - pivot); };
        Node* box = scene.CreateNode("box");
        box->SetPosition(place({0, 0, 10}));
        box->SetRotation(turn);
        box->AddComponent<BoxCollider>()->SetSize({2, 1, 3});
        Node* behind = scene.CreateNode("behind");
        behind->SetPosition(place({0, 0, 16}));
        behind->SetRotation(turn);
        behind->AddComponent<BoxCollider>()->SetSize({2, 1, 1});
        Node* ball = scene.CreateNode("ball");
        ball->SetPosition(place({10, 0, 10}));
        ball->AddComponent<SphereCollider>()->SetRadius(1.0f);
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (turn == Quaternion::Identity() ? "" : ", turned");
            RaycastHit hit;
            const bool got = Physics::SphereCast(place(c.origin), r, turn * c.direction, hit, c.maxDistance);
            // An empty expected name means a miss, so its first character decides. The ASSERT also
            // makes sure that hit is read below only after a real hit.
            ASSERT_EQ(got, *c.expected != '\0') << what;
            if (!got) continue;
            EXPECT_EQ(hit.node->GetName(), c.expected) << what;
            EXPECT_NEAR(hit.distance, c.distance, TOLERANCE) << what;
            ExpectNear(hit.point, place(c.point), what + " point");
        }
    }
}

// Colliders on one point (a level read without its spacing keys), in a row (a deck column) and on a
// grid, added in one batch as a level load does or one query at a time, then all moved and most of
// them removed: the broadphase tree stays within about 2 log2 n levels throughout, so that no
// change or query walks a chain as long as the count of colliders.
TEST_F(PhysicsTest, ManyCollidersOnOnePointOrInARowKeepTheBroadphaseShallow) {
    // A power of two keeps the limits easy to follow: 2048 colliders may reach 2 * 11 + 2 = 24
    // levels, and the 256 left at the end 2 * 8 + 2 = 18.
    constexpr int COUNT = 2048;
    struct Layout {
        const char* name;
        Vector3 (*place)(int);
    };
    const Layout layouts[] = {
        {"one point",
         [](int) {
             return Vector3{0, 0, 5};
         }},
        {"a row",
         [](int i) {
             return Vector3{0, 0, 5 + 1.1f * static_cast<float>(i)};
         }},
        {"a grid",
         [](int i) {
             return Vector3{(i % 64) * 0.6f, 0, 5 + static_cast<float>(i / 64) * 0.6f};
         }},
    };
    auto bound = [](std::size_t n) { return 2.0 * std::log2(static_cast<double>(n)) + 2.0; };
    for (const Layout& layout : layouts)
        for (bool oneByOne : {false, true}) {
            const std::string what =
                std::string(layout.name) + (oneByOne ? ", one per query" : ", in one batch");
            World scene;
            auto& physics = scene.GetModule<PhysicsWorld>();
            std::vector<Node*> nodes;
            for (int i = 0; i < COUNT; ++i) {
                Node* node = scene.CreateNode("c" + std::to_string(i));
                node->SetPosition(layout.place(i));
                node->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
                nodes.push_back(node);
                // Brings the broadphase up to date after each single collider. Without it the
                // changes pile up and are worked through together at the first query, so the two
                // runs build the tree in different ways.
                if (oneByOne) physics.Sync();
            }
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Ray{Vector3::Zero(), Vector3::Forward()}, hit)) << what;
            // The nearest box is centred at z = 5 and half of its 0.5 depth is 0.25, which gives
            // 4.75.
            EXPECT_NEAR(hit.distance, 4.75f, TOLERANCE) << what;
            // With all colliders on one point they tie, and any of them is a correct answer. Only
            // where the first two places differ is node 0 the single nearest one on the ray.
            if (layout.place(0) != layout.place(1)) {
                EXPECT_EQ(hit.node, nodes[0]) << what;
            }
            EXPECT_EQ(physics.ParticipatingCount(), static_cast<std::size_t>(COUNT)) << what;
            // Each participating collider must have exactly one leaf, so a duplicate or a leaf
            // left behind by an update shows up here even if the queries still answer correctly.
            EXPECT_EQ(physics.BroadphaseLeafCount(), static_cast<std::size_t>(COUNT)) << what;
            EXPECT_LE(physics.BroadphaseDepth(), bound(COUNT)) << what;

            // Everything steps half a unit nearer, as a deck column does after a launch.
            for (int i = 0; i < COUNT; ++i) {
                // The new position is computed from the layout and not from the current one; the
                // front face moves from 4.75 to 4.25.
                nodes[i]->SetPosition(layout.place(i) - Vector3{0, 0, 0.5f});
                if (oneByOne) physics.Sync();
            }
            ASSERT_TRUE(Physics::Raycast(Ray{Vector3::Zero(), Vector3::Forward()}, hit)) << what;
            EXPECT_NEAR(hit.distance, 4.25f, TOLERANCE) << what << ", moved";
            EXPECT_EQ(physics.BroadphaseLeafCount(), static_cast<std::size_t>(COUNT)) << what << ", moved";
            EXPECT_LE(physics.BroadphaseDepth(), bound(COUNT)) << what << ", moved";

            // Seven in eight go, as when a large level makes way for a small one.
            for (int i = 0; i < COUNT; ++i)
                if (i % 8 != 1) scene.Destroy(nodes[i]);
            // After this only nodes 1, 9, 17 and so on still exist, 256 in all. The other pointers
            // in nodes dangle and must not be used, which is why only nodes[1] is compared below.
            scene.FlushDestroyed();
            // Node 1 is now the first survivor. In the grid it stands at x = 0.6, so the ray has
            // to start there. Its front face is nearer than its original centre by the 0.5 step
            // and the 0.25 half depth, which makes 0.75: in the row 6.1 - 0.75 = 5.35.
            const Vector3 second = layout.place(1);
            ASSERT_TRUE(Physics::Raycast(Ray{{second.x, 0, 0}, Vector3::Forward()}, hit)) << what;
            EXPECT_NEAR(hit.distance, second.z - 0.75f, TOLERANCE) << what << ", most gone";
            if (layout.place(0) != layout.place(1)) {
                EXPECT_EQ(hit.node, nodes[1]) << what << ", most gone";
            }
            EXPECT_EQ(physics.BroadphaseLeafCount(), static_cast<std::size_t>(COUNT / 8))
                << what << ", most gone";
            EXPECT_LE(physics.BroadphaseDepth(), bound(COUNT / 8)) << what << ", most gone";
        }
}

// Copies of one collider on one point meet a cast at one distance: the nearest hit is one of them
// unless something else is nearer, even a smaller collider nested inside them.
TEST_F(PhysicsTest, StackedCopiesGiveOneNearestHitAndHideNothingNearer) {
    for (int i = 0; i < 300; ++i) Box("copy" + std::to_string(i), {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{Vector3::Zero(), Vector3::Forward()}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, TOLERANCE);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // name begins with "copy". Which of the equal copies is returned is left open.
    EXPECT_EQ(hit.node->GetName().rfind("copy", 0), 0u);
    // A single nearest hit must not come from dropping duplicates: RaycastAll still has to list
    // each copy.
    EXPECT_EQ(Physics::RaycastAll(Ray{Vector3::Zero(), Vector3::Forward()}).size(), 300u);
    // A thin plate sticking out of the front face, and a ball inside them reaching out in front.
    Box("plate", {0, 0, 8.95f}, {0.5f, 0.5f, 0.3f});
    // The plate's front face is at 8.95 - 0.15 = 8.8, ahead of the copies' face at 9.
    EXPECT_EQ(FirstHit(Vector3::Zero(), Vector3::Forward()), "plate");
    Node* ball = world.CreateNode("ball");
    // The ball also reaches forward to 9.5 - 0.7 = 8.8, although its centre lies inside the
    // copies. It stands 0.8 off the axis because the plate covers only 0.25 to each side and would
    // otherwise be in the way.
    ball->SetPosition({0.8f, 0.8f, 9.5f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.7f);
    EXPECT_EQ(FirstHit({0.8f, 0.8f, 0}, Vector3::Forward()), "ball");
    RaycastHit swept;
    // The swept sphere meets the ball at 9.5 - 0.8 = 8.7, before the copies' face at 9 - 0.1 =
    // 8.9, and passes the plate with room to spare.
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0.8f, 0}, 0.1f, Vector3::Forward(), swept, 100.0f));
    EXPECT_EQ(swept.node->GetName(), "ball");
}

// A collider moved a little (inside the padded box its broadphase leaf keeps) changes only its
// exact volume; moved further its leaf moves. Either way every query sees it exactly where it is.
TEST_F(PhysicsTest, SmallAndLargeMovesAreSeenExactlyWhereTheColliderIsNow) {
    for (int i = 0; i < 40; ++i) Box("row" + std::to_string(i), {i * 1.5f - 30.0f, -5.0f, 0.0f});
    Node* ball = world.CreateNode("ball");
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Node* box = Box("box", {0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    box->SetEulerAngles({0.0f, 30.0f, 0.0f});
    auto& physics = world.GetModule<PhysicsWorld>();
    const float steps[] = {1e-4f, 1e-3f, 0.01f, 0.01f, 0.02f, 0.03f, 0.03f,
                           0.05f, 0.1f,  0.4f,  2.0f,  -2.5f, 1e-3f};
    float x = 0.0f;
    for (float step : steps) {
        x += step;
        ball->SetPosition({x, 0.0f, 0.0f});
        box->SetPosition({x, 5.0f, 0.0f});
        const std::string what = "at x = " + std::to_string(x);
        // Rays down the z axis just inside and just outside the sphere's sides.
        EXPECT_EQ(FirstHit({x + 0.49f, 0.0f, -5.0f}, Vector3::Forward()), "ball") << what;
        EXPECT_EQ(FirstHit({x - 0.49f, 0.0f, -5.0f}, Vector3::Forward()), "ball") << what;
        EXPECT_EQ(FirstHit({x + 0.51f, 0.0f, -5.0f}, Vector3::Forward()), "") << what;
        EXPECT_EQ(FirstHit({x - 0.51f, 0.0f, -5.0f}, Vector3::Forward()), "") << what;
        // The turned box reaches (cos 30 + sin 30) / 2 = 0.683 along x, at a corner.
        EXPECT_EQ(FirstHit({x + 0.67f, 5.0f, -5.0f}, Vector3::Forward()), "box") << what;
        EXPECT_EQ(FirstHit({x + 0.70f, 5.0f, -5.0f}, Vector3::Forward()), "") << what;
        const std::vector<Collider*> near = Physics::OverlapSphere({x + 0.55f, 0.0f, 0.0f}, 0.1f);
        EXPECT_EQ(near.size(), 1u) << what;
        EXPECT_TRUE(Physics::OverlapSphere({x + 0.65f, 0.0f, 0.0f}, 0.1f).empty()) << what;
        EXPECT_EQ(physics.BroadphaseLeafCount(), 42u) << what;
    }
}

// Moved colliders no query of the moment can meet (old box or new) wait in the queue; a query
// that could meet one brings it up to date first, so every answer is where the collider is now.
TEST_F(PhysicsTest, MovedCollidersWaitUntilAQueryCanMeetThemAndAreMetWhereTheyAreNow) {
    auto& physics = world.GetModule<PhysicsWorld>();
    for (int i = 0; i < 20; ++i) Box("row" + std::to_string(i), {i * 1.5f - 15.0f, -5.0f, 10.0f});
    Node* ball = world.CreateNode("ball");
    ball->SetPosition({0, 0, 10});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "ball");

    struct Case {
        Vector3 moveTo;
        Vector3 castFrom;
        float radius;
        std::string expected;
        std::size_t pendingAfter;
    };
    const Case cases[] = {
        {{20, 0, 10}, {-10, 0, 0}, 0.0f, "", 1},         // far from both places: it waits
        {{20, 0, 10}, {0, 0, 0}, 0.0f, "", 0},           // its old place is empty
        {{-20, 0, 10}, {-10, 0, 0}, 0.3f, "", 1},        // waits again
        {{-20, 0, 10}, {-20, 0, 0}, 0.3f, "ball", 0},    // met where it went
        {{-9.6f, 0, 10}, {-10, 0, 0}, 0.0f, "ball", 0},  // moved into a ray right after
        {{-8.7f, 0, 10}, {-10, 0, 0}, 0.9f, "ball", 0},  // and into a sphere cast's reach
        {{-8.4f, 0, 10}, {-10, 0, 0}, 0.9f, "", 0},      // just out of it
    };
    for (const Case& c : cases) {
        ball->SetPosition(c.moveTo);
        RaycastHit hit;
        const bool met = Physics::SphereCast(c.castFrom, c.radius, Vector3::Forward(), hit, 30.0f);
        const std::string what = "ball at x " + std::to_string(c.moveTo.x) + ", cast from x " +
                                 std::to_string(c.castFrom.x) + " radius " + std::to_string(c.radius);
        EXPECT_EQ(met ? hit.node->GetName() : "", c.expected) << what;
        EXPECT_EQ(physics.PendingCount(), c.pendingAfter) << what;
    }
    // Overlaps bring a waiting collider up to date the same way.
    ball->SetPosition({30, 0, 10});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 10}, 0.6f).empty());
    EXPECT_EQ(physics.PendingCount(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({30.9f, 0, 10}, 0.5f).size(), 1u);
    EXPECT_EQ(physics.PendingCount(), 0u);

    // A collider that came to rest leaves the queue at the first query of a later frame.
    ball->SetPosition({40, 0, 10});
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward(), 30.0f), "");
    EXPECT_EQ(physics.PendingCount(), 1u);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward(), 30.0f), "");
    EXPECT_EQ(physics.PendingCount(), 0u);
    EXPECT_EQ(physics.BroadphaseLeafCount(), 21u);
}

// A ray across the axes (a tap from a tilted camera) has a box round most of a scene: moved
// colliders inside that box but away from the ray itself, old place and new, still wait; one that
// left the ray's path or went into it is brought up to date, and the answer is where it is now.
TEST_F(PhysicsTest, ARayAcrossTheSceneSyncsOnlyTheMovedCollidersAlongIt) {
    auto& physics = world.GetModule<PhysicsWorld>();
    for (int i = 0; i < 20; ++i) Box("row" + std::to_string(i), {i * 1.5f - 15.0f, -30.0f, 0.0f});
    Node* ball = world.CreateNode("ball");
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    // The ray runs from (0, 20, -20) to (0, -20, 20): the diagonal of the plane x = 0.
    const Vector3 from{0, 20, -20};
    const Vector3 down = Vector3{0, -1, 1}.Normalized();
    struct Case {
        Vector3 start, moveTo;
        std::string expected;
        std::size_t pendingAfter;
    };
    const Case cases[] = {
        {{0, 10, 10}, {0, 9, 9}, "", 1},       // off the diagonal before and after, inside its box
        {{0, 10, 10}, {0, -8, -9}, "", 1},     // across the box, still off it
        {{0, 5, -5}, {0, 10, 10}, "", 0},      // left the ray's path
        {{0, 10, 10}, {0, -4, 4}, "ball", 0},  // went into it
        {{0, 10, 10}, {0.54f, 1, -1}, "", 0},  // just beside it, within its box's margin and the padding
    };
    for (const Case& c : cases) {
        ball->SetPosition(c.start);
        physics.Sync();
        ball->SetPosition(c.moveTo);
        RaycastHit hit;
        const bool met = Physics::Raycast(Ray{from, down}, hit, 100.0f);
        const std::string what = "ball from y " + std::to_string(c.start.y) + " z " +
                                 std::to_string(c.start.z) + " to y " + std::to_string(c.moveTo.y) + " z " +
                                 std::to_string(c.moveTo.z);
        EXPECT_EQ(met ? hit.node->GetName() : "", c.expected) << what;
        EXPECT_EQ(physics.PendingCount(), c.pendingAfter) << what;
        // Whatever waited, a whole sync gives the same answer.
        physics.Sync();
        RaycastHit again;
        const bool metAgain = Physics::Raycast(Ray{from, down}, again, 100.0f);
        EXPECT_EQ(metAgain ? again.node->GetName() : "", c.expected) << what;
    }
}

// Queries that keep missing colliders which keep moving (many of them in one frame, with no
// frame to end their wait) do not each read an ever longer queue: past a bound it is synced whole.
TEST_F(PhysicsTest, AQueueGrownLongIsSyncedWhole) {
    auto& physics = world.GetModule<PhysicsWorld>();
    std::vector<Node*> far;
    for (int i = 0; i < 400; ++i) far.push_back(Box("far" + std::to_string(i), {i * 1.5f, 50.0f, 0.0f}));
    Box("target", {0, 0, 10});
    physics.Sync();
    std::size_t longest = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 10; ++i) {
            Node* box = far[static_cast<std::size_t>(round * 10 + i)];
            box->SetPosition(box->GetPosition() + Vector3{0, 0.3f, 0});
        }
        EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward(), 30.0f), "target") << "round " << round;
        longest = std::max(longest, physics.PendingCount());
    }
    EXPECT_GT(longest, 10u) << "moves far from the queries wait";
    EXPECT_LT(longest, 200u) << "but not without bound";
    physics.Sync();
    for (Node* box : far) {
        RaycastHit hit;
        const Vector3 at = box->GetPosition();
        ASSERT_TRUE(Physics::Raycast(Ray{at - Vector3{0, 0, 5}, Vector3::Forward()}, hit, 10.0f));
        EXPECT_EQ(hit.node, box);
    }
}

// Two colliders met at the very same distance: the older is the hit, whichever of them moved
// last (and so wherever their leaves hang in the tree) and whichever side it stands on.
TEST_F(PhysicsTest, OfCollidersMetAtOneDistanceTheOlderIsTheHit) {
    for (const bool olderOnLeft : {true, false})
        for (int moved = 0; moved < 3; ++moved) {
            World fresh;
            Node* older = fresh.CreateNode("older");
            older->AddComponent<BoxCollider>()->SetSize(Vector3::One());
            Node* newer = fresh.CreateNode("newer");
            newer->AddComponent<BoxCollider>()->SetSize(Vector3::One());
            for (int i = 0; i < 30; ++i) {
                Node* filler = fresh.CreateNode("filler");
                filler->SetPosition({i * 2.0f - 30.0f, -10.0f, 0.0f});
                filler->AddComponent<BoxCollider>()->SetSize(Vector3::One());
            }
            const float side = olderOnLeft ? -1.0f : 1.0f;
            older->SetPosition({0.6f * side, 0, 10});
            newer->SetPosition({-0.6f * side, 0, 10});
            fresh.GetModule<PhysicsWorld>().Sync();
            // Away and back: the moved one's leaf goes elsewhere in the tree.
            Node* mover = moved == 1 ? older : moved == 2 ? newer : nullptr;
            if (mover) {
                const Vector3 at = mover->GetPosition();
                mover->SetPosition({at.x, 40.0f, at.z});
                fresh.GetModule<PhysicsWorld>().Sync();
                mover->SetPosition(at);
            }
            RaycastHit hit;
            ASSERT_TRUE(
                fresh.GetModule<PhysicsWorld>().SphereCast({0, 0, 0}, 0.5f, Vector3::Forward(), hit, 30.0f));
            // Both are first touched at their inner front edges, 0.1 off the cast's axis.
            EXPECT_NEAR(hit.distance, 9.5f - std::sqrt(0.24f), TOLERANCE);
            EXPECT_EQ(hit.node->GetName(), "older")
                << "older on the left " << olderOnLeft << ", moved " << moved;
        }
}
