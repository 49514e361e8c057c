/*
 * Checks what instantiating a node tree does to the handles its components hold. The tests build a
 * template, instantiate it into a World and compare the result with the source by pointer. Handles
 * to nodes or components inside the copied tree must come out pointing at the matching copies,
 * while handles to anything outside it stay as they were. A counter in the test component shows
 * when Awake runs, and the pose test covers placement under a parent.
 */
#include <gtest/gtest.h>

#include "engine/World.h"

using namespace Engine;

namespace {
class Linker : public Behaviour {
public:
    Handle<Node> target;             // points inside the tree in the template
    Handle<Node> outside;            // points outside the copied tree
    // Handles held in a container, so that remapping is checked on vector elements as well as on
    // plain fields.
    std::vector<Handle<Linker>> peers;
    int awakeCount = 0;
    int value = 0;
    void Awake() override { ++awakeCount; }
};
}  // namespace

TEST(Clone, ReferencesInsideTheCopiedTreePointAtTheCopies) {
    World world;
    Node* outsideNode = world.CreateNode("outside");
    auto tmpl = World::CreateTemplate("pig");
    Node* body = World::CreateTemplateChild(*tmpl, "body");
    auto* rootLinker = tmpl->AddComponent<Linker>();
    auto* bodyLinker = body->AddComponent<Linker>();
    rootLinker->target = body;
    rootLinker->outside = outsideNode;
    rootLinker->peers = {Handle<Linker>(bodyLinker)};
    rootLinker->value = 7;
    EXPECT_EQ(rootLinker->awakeCount, 0) << "templates are not awake";
    EXPECT_EQ(world.FindObjectOfType<Linker>(true), nullptr) << "templates are not found";

    Node* copy = world.Instantiate(*tmpl);
    auto* copyLinker = copy->GetComponent<Linker>();
    ASSERT_NE(copyLinker, nullptr);
    // The template's root has one child, body, so child 0 of the copy is body's copy.
    EXPECT_EQ(copyLinker->target.Get(), copy->GetChild(0));
    EXPECT_NE(copyLinker->target.Get(), body);
    EXPECT_EQ(copyLinker->outside.Get(), outsideNode);
    ASSERT_EQ(copyLinker->peers.size(), 1u);
    EXPECT_EQ(copyLinker->peers[0].Get(), copy->GetChild(0)->GetComponent<Linker>());
    EXPECT_EQ(copyLinker->value, 7);
    // The template's count was still 0, so a 1 here means one Awake on the copy itself, made
    // before Instantiate returned.
    EXPECT_EQ(copyLinker->awakeCount, 1);
    EXPECT_EQ(rootLinker->target.Get(), body) << "the template keeps its own references";
}

TEST(Clone, InstantiateAtPoseUnderParent) {
    World world;
    Node* parent = world.CreateNode("parent");
    parent->SetLocalPosition({5, 0, 0});
    auto tmpl = World::CreateTemplate("t");
    // The pose is in world space: with the parent at x = 5, world x 6 becomes local x 6 - 5 = 1.
    Node* a = world.Instantiate(*tmpl, Vector3{6, 1, 0}, Quaternion::Identity(), parent);
    EXPECT_EQ(a->GetParent(), parent);
    EXPECT_NEAR(a->GetLocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(a->GetPosition().y, 1.0f, 1e-5f);
    // Without a pose the copy keeps its source's local position, so x is 1 under the same parent.
    // The source here is a scene node, not a template.
    Node* b = world.Instantiate(*a, parent);
    EXPECT_EQ(b->GetParent(), parent);
    EXPECT_NEAR(b->GetLocalPosition().x, 1.0f, 1e-5f);
}

TEST(Clone, InactiveTemplateChildStaysInactiveAndSleepsUntilActivated) {
    World world;
    auto tmpl = World::CreateTemplate("t");
    Node* child = World::CreateTemplateChild(*tmpl, "child");
    child->SetActive(false);
    child->AddComponent<Linker>();
    Node* copy = world.Instantiate(*tmpl);
    auto* l = copy->GetChild(0)->GetComponent<Linker>();
    EXPECT_FALSE(copy->GetChild(0)->IsActiveInHierarchy());
    EXPECT_EQ(l->awakeCount, 0);
    // Activation is what wakes the component: its Awake was held back while the child was
    // inactive, not dropped.
    copy->GetChild(0)->SetActive(true);
    EXPECT_EQ(l->awakeCount, 1);
}

// A few objects are looked up along a list, a large tree by a sorted one: both remap alike.
TEST(Clone, ChainsOfAnyLengthRemapEveryInnerReference) {
    for (int length : {2, 10, 200}) {
        SCOPED_TRACE(length);
        World world;
        Node* outsideNode = world.CreateNode("outside");
        auto tmpl = World::CreateTemplate("chain");
        std::vector<Node*> links{tmpl.get()};
        // Each node becomes the child of the one before it, so links[i] lies i levels below the
        // root.
        for (int i = 1; i < length; ++i) links.push_back(World::CreateTemplateChild(*links.back(), "link"));
        std::vector<Linker*> linkers;
        for (Node* n : links) linkers.push_back(n->AddComponent<Linker>());
        for (int i = 0; i < length; ++i) {
            // The targets form a ring: each node points at its child and the last one wraps round
            // to the root. With length 10, linkers[9] targets links[0], so references run up the
            // tree as well as down.
            linkers[i]->target = links[(i + 1) % length];
            linkers[i]->outside = outsideNode;
            // The second peer mirrors the index: with length 10, linker 0 refers to linker 9 and
            // linker 9 to linker 0.
            linkers[i]->peers = {Handle<Linker>(linkers[0]), Handle<Linker>(linkers[length - 1 - i])};
        }

        Node* copy = world.Instantiate(*tmpl);
        std::vector<Node*> copies{copy};
        for (int i = 1; i < length; ++i) copies.push_back(copies.back()->GetChild(0));
        for (int i = 0; i < length; ++i) {
            const Linker* c = copies[i]->GetComponent<Linker>();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->target.Get(), copies[(i + 1) % length]);
            EXPECT_EQ(c->outside.Get(), outsideNode);
            EXPECT_EQ(c->peers[0].Get(), copy->GetComponent<Linker>());
            EXPECT_EQ(c->peers[1].Get(), copies[length - 1 - i]->GetComponent<Linker>());
            EXPECT_EQ(linkers[i]->target.Get(), links[(i + 1) % length]) << "the template keeps its own";
        }
        // A copy's objects are new ones, with handles of their own that outlive the template's.
        EXPECT_NE(copy->GetInstanceId(), tmpl->GetInstanceId());
        Handle<Linker> last = copies.back()->GetComponent<Linker>();
        tmpl.reset();
        EXPECT_EQ(last.Get(), copies.back()->GetComponent<Linker>());
    }
}
