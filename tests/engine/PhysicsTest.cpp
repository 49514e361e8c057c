#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsWorld.h"
#include "engine/Collider.h"
#include "engine/Physics.h"
#include "engine/World.h"

using namespace Engine;

namespace {

constexpr float TOLERANCE = 1e-3f;
constexpr float INF = std::numeric_limits<float>::infinity();

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE) << what;
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE) << what;
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE) << what;
}

class PhysicsTest : public ::testing::Test {
protected:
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
    Node* far = Box("far", {0, 0, 10});
    Node* near = Box("near", {0, 0, 5});
    RaycastHit hit;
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
    sphere->SetRadius(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 12.0f - 1.5f, TOLERANCE);
    ExpectNear(hit.normal, {0, 0, -1}, "sphere normal");
    EXPECT_EQ(FirstHit({0, 0, 2}, Vector3::Right()), "") << "a ray from inside the sphere does not hit it";
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveNodesAreSkippedUntilTurnedBackOn) {
    struct Case {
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
    node->SetLocalPosition({0, 0, 4});
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "");
    node->SetActive(true);
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "late");
}

TEST_F(PhysicsTest, QueriesSeeNodesMovedSinceTheLastQuery) {
    Node* parent = world.CreateNode("parent");
    Node* box = Box("box", {0, 0, 5}, Vector3::One(), parent);
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "box");

    box->SetPosition({3, 0, 5});
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "");
    EXPECT_EQ(FirstHit({3, 0, 0}, Vector3::Forward()), "box");

    parent->SetPosition({-3, 0, 0});  // the child's collider follows its parent
    EXPECT_EQ(FirstHit({3, 0, 0}, Vector3::Forward()), "");
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "box");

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

    box->SetSize({1, 1, 4});
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, TOLERANCE);
    box->SetCenter({0, 0, -1});
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 7.0f, TOLERANCE);
    ball->SetRadius(2.0f);
    ASSERT_TRUE(Physics::Raycast(Ray{{5, 0, 0}, {0, 0, 1}}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, TOLERANCE);
}

TEST_F(PhysicsTest, OnlyChangedCollidersAreBroughtUpToDate) {
    auto& physics = world.GetModule<PhysicsWorld>();
    std::vector<Node*> boxes;
    for (int i = 0; i < 50; ++i) boxes.push_back(Box("b" + std::to_string(i), {i * 2.0f, 0, 0}));
    EXPECT_EQ(physics.PendingCount(), 50u);
    FirstHit({0, 5, 0}, Vector3::Down());
    EXPECT_EQ(physics.PendingCount(), 0u);
    EXPECT_EQ(physics.ParticipatingCount(), 50u);

    boxes[3]->Translate({0, 0, 1});
    boxes[3]->Translate({0, 0, 1});  // moving twice still queues it once
    boxes[7]->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(physics.PendingCount(), 2u);
    EXPECT_EQ(FirstHit({6, 5, 2}, Vector3::Down()), "b3");
    EXPECT_EQ(physics.PendingCount(), 0u);
    EXPECT_EQ(physics.ParticipatingCount(), 49u);
}

TEST_F(PhysicsTest, ADestroyedNodesColliderIsGoneOnceTheDestructionTakesEffect) {
    Node* front = Box("front", {0, 0, 3});
    Box("back", {0, 0, 8});
    auto* destroyer = world.CreateNode("destroyer")->AddComponent<Destroyer>();
    destroyer->victim = front;
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(destroyer->seenAfterDestroy, "front") << "until the frame ends the node still exists";
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "back");

    Node* other = Box("other", {0, 0, 5});
    world.Destroy(other->GetComponent<BoxCollider>());
    world.FlushDestroyed();
    EXPECT_EQ(FirstHit({0, 0, 0}, Vector3::Forward()), "back");
    EXPECT_EQ(world.GetModule<PhysicsWorld>().ParticipatingCount(), 1u);
}

TEST_F(PhysicsTest, MaximumDistanceIsHonoured) {
    Box("box", {0, 0, 5});  // front face at 4.5
    struct Case {
        float maxDistance;
        bool rayHits;
        bool sphereHits;  // radius 0.5: contact after 4.0
    };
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
    Box("start", {0, 0, 0}, {2, 2, 2});
    Box("behind", {0, 0, 6}, {2, 2, 2});  // front face at z = 5
    struct Case {
        const char* name;
        Vector3 origin;
        const char* expected;
        float expectedDistance;
    };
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
    EXPECT_NEAR(hit.distance, expected, 2e-3f);
    ExpectNear(hit.point, {0.3f, 0, 4.5f}, "contact on the edge");
}

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
    Box("c", {0, 0, 9});
    Box("a", {0, 0, 3});
    Box("off", {4, 0, 5});
    Box("b", {0, 0, 6});
    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray{{0, 0, 0}, {0, 0, 1}});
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
    std::vector<std::string> names;
    for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 1.0f)) names.push_back(c->GetNode()->GetName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inside", "touching"}));
}

TEST_F(PhysicsTest, TemplateCollidersNeverTakePartButTheirClonesDo) {
    auto pig = World::CreateTemplate("pig");
    World::CreateTemplateChild(*pig, "body")->AddComponent<SphereCollider>();
    EXPECT_EQ(FirstHit({0, 0, -5}, Vector3::Forward()), "");
    Node* clone = world.Instantiate(*pig, Vector3{0, 0, 2}, Quaternion::Identity());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, -5}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.node, clone->GetChild(0));
    EXPECT_NEAR(hit.distance, 6.5f, TOLERANCE);
    EXPECT_EQ(world.GetModule<PhysicsWorld>().ParticipatingCount(), 1u);
}
