/*
 * Checks the lists of mesh renderers, text labels and directional lights that a World's
 * RenderRegistry module keeps while nodes are cloned, activated and destroyed. Each test gets its
 * own World from the fixture, changes the node tree and reads the lists back. Destroyed objects
 * leave the lists only when Step ends the frame, so the tests step before they expect a shorter
 * list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/RenderRegistry.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

using namespace Engine;

namespace {

class RenderRegistryTest : public ::testing::Test {
protected:
    // Asks the module again on each call, so a check sees the list as it stands at that moment.
    const std::vector<MeshRenderer*>& Renderers() {
        return world.GetModule<RenderRegistry>().GetMeshRenderers();
    }
    World world;
};

}  // namespace

TEST_F(RenderRegistryTest, ListsClonesAndForgetsDestroyedOnesButNeverTemplates) {
    auto templ = World::CreateTemplate("pig");
    auto* body = templ->AddComponent<MeshRenderer>(Mesh::Sphere());
    Node* ear = World::CreateTemplateChild(*templ, "ear");
    ear->AddComponent<MeshRenderer>(Mesh::Sphere());
    templ->AddComponent<TextLabel>("3");
    EXPECT_TRUE(Renderers().empty());

    Node* a = world.Instantiate(*templ);
    // Instantiating a component clones its whole node, the ear and the label included, and returns
    // the matching component of the clone.
    auto* b = world.Instantiate(*body);
    ASSERT_EQ(Renderers().size(), 4u);
    // Entries keep creation order and each clone adds two, body then ear, so a's body is at 0 and
    // b's body at 2.
    EXPECT_EQ(Renderers()[0], a->GetComponent<MeshRenderer>());
    EXPECT_EQ(Renderers()[2], b);
    EXPECT_EQ(world.GetModule<RenderRegistry>().GetTextLabels().size(), 2u);

    world.Destroy(a);
    EXPECT_EQ(Renderers().size(), 4u);  // destruction waits for the frame's end
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(Renderers().size(), 2u);
    EXPECT_EQ(Renderers()[0], b);
    ASSERT_EQ(world.GetModule<RenderRegistry>().GetTextLabels().size(), 1u);
    EXPECT_EQ(world.GetModule<RenderRegistry>().GetTextLabels()[0], b->GetNode()->GetComponent<TextLabel>());

    world.Destroy(b);  // a single component, its node stays
    world.Step(1.0f / 60.0f);
    // Of b's clone only the ear's renderer is left, since the node that lost its body renderer
    // still has its child.
    ASSERT_EQ(Renderers().size(), 1u);
    EXPECT_EQ(Renderers()[0]->GetNode()->GetName(), "ear");
}

TEST_F(RenderRegistryTest, NodesCreatedInactiveJoinWhenFirstActivated) {
    Node* parent = world.CreateNode("hidden");
    parent->SetActive(false);
    Node* child = world.CreateNode("child", parent);
    // The child is active itself but sits below an inactive parent, which is enough to keep its
    // renderer out of the list.
    auto* renderer = child->AddComponent<MeshRenderer>(Mesh::Cube());
    EXPECT_TRUE(Renderers().empty());
    parent->SetActive(true);
    ASSERT_EQ(Renderers().size(), 1u);
    EXPECT_EQ(Renderers()[0], renderer);
    parent->SetActive(false);  // stays listed; the renderer reads IsVisible()
    EXPECT_EQ(Renderers().size(), 1u);
    EXPECT_FALSE(renderer->IsVisible());
}

TEST_F(RenderRegistryTest, MainLightIsTheFirstShiningOneAndShinesAlongForward) {
    auto* off = world.CreateNode("off")->AddComponent<DirectionalLight>();
    // The disabled light was created first and stays in the list, so FindMainLight has to pass
    // over it to reach the sun.
    off->SetEnabled(false);
    Node* sunNode = world.CreateNode("sun");
    sunNode->SetEulerAngles({90, 0, 0});
    auto* sun = sunNode->AddComponent<DirectionalLight>();
    auto& registry = world.GetModule<RenderRegistry>();
    EXPECT_EQ(registry.GetDirectionalLights().size(), 2u);
    EXPECT_EQ(registry.FindMainLight(), sun);
    Vector3 direction = sun->GetDirection();
    EXPECT_NEAR(direction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(direction.y, -1.0f, 1e-5f);  // pitched 90 degrees down: straight down
    EXPECT_NEAR(direction.z, 0.0f, 1e-5f);
}

// Headless nothing reads the lists: level after level of renderers comes and goes, and the lists
// still hold no more than a few times what is alive.
TEST_F(RenderRegistryTest, StaysCompactWhenNothingReadsIt) {
    auto templ = World::CreateTemplate("block");
    templ->AddComponent<MeshRenderer>(Mesh::Cube());
    templ->AddComponent<TextLabel>("1");
    Node* keeper = world.CreateNode("keeper");
    keeper->AddComponent<MeshRenderer>(Mesh::Cube());
    auto& registry = world.GetModule<RenderRegistry>();
    for (int level = 0; level < 200; ++level) {
        Node* container = world.CreateNode("level");
        for (int i = 0; i < 50; ++i) world.Instantiate(*templ, container);
        world.Step(1.0f / 60.0f);
        world.Destroy(container);
        world.Step(1.0f / 60.0f);
        // At its peak a level has 50 renderers and 50 labels alive besides the keeper, 101 in all,
        // so the bound is 3 * 101 + 64 = 367 entries. Without removal the 200 levels would pile up
        // 20001. StoredEntryCount is used because the list getters must not be called inside the
        // loop, or the test would no longer cover the unread case.
        EXPECT_LE(registry.StoredEntryCount(), 3u * 101u + 64u) << "level " << level;
    }
    ASSERT_EQ(Renderers().size(), 1u);
    EXPECT_EQ(Renderers()[0], keeper->GetComponent<MeshRenderer>());
}
