/*
 * Checks how mesh renderers behave when cloned, when switched off and when their color changes.
 * Cloning gives each renderer a material of its own while the mesh stays shared, and it points the
 * color watcher at the copy's component. The remaining tests cover the conditions for being
 * visible and for blending.
 */
#include <gtest/gtest.h>

#include "engine/MeshRenderer.h"
#include "engine/World.h"

using namespace Engine;

TEST(MeshRenderer, ClonesOwnTheirMaterial) {
    World world;
    auto templ = World::CreateTemplate("block");
    Material material;
    material.color = Color::Red();
    material.smoothness = 0.2f;
    auto* original = templ->AddComponent<MeshRenderer>(Mesh::RoundedCube(0.1f), material);

    // Passing a component to Instantiate returns the matching component on the new copy, not its
    // node.
    auto* first = world.Instantiate(*original);
    auto* second = world.Instantiate(*first);   // a clone of a scene object, not only of a template
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetColor(), Color::Red());
    EXPECT_EQ(first->GetMesh(), original->GetMesh());   // meshes are shared, materials are not

    // One clone is edited through the setter and the other through the material reference before
    // anything is checked, so a material shared by any two of the three renderers would show up
    // below.
    first->SetColor(Color::Blue());
    second->GetMaterial().smoothness = 0.9f;

    EXPECT_EQ(original->GetColor(), Color::Red());
    EXPECT_EQ(second->GetColor(), Color::Red());
    EXPECT_EQ(first->GetColor(), Color::Blue());
    EXPECT_FLOAT_EQ(first->GetMaterial().smoothness, 0.2f);
    EXPECT_FLOAT_EQ(original->GetMaterial().smoothness, 0.2f);
}

TEST(MeshRenderer, VisibleOnlyWhenEnabledWithMeshOnActiveSceneNode) {
    World world;
    Node* node = world.CreateNode("n");
    auto* renderer = node->AddComponent<MeshRenderer>();
    EXPECT_FALSE(renderer->IsVisible());   // no mesh yet
    renderer->SetMesh(Mesh::Cube());
    EXPECT_TRUE(renderer->IsVisible());
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsVisible());
    renderer->SetEnabled(true);
    node->SetActive(false);
    EXPECT_FALSE(renderer->IsVisible());

    auto templ = World::CreateTemplate("t");
    // Enabled and with a mesh, yet not visible, because a template is not part of a scene.
    EXPECT_FALSE(templ->AddComponent<MeshRenderer>(Mesh::Cube())->IsVisible());
}

TEST(Material, BlendsOnlyWhenTransparentAndNotOpaque) {
    Material m;
    m.color.a = 0.5f;
    EXPECT_FALSE(m.NeedsBlending());
    m.transparent = true;
    EXPECT_TRUE(m.NeedsBlending());
    m.color.a = 1.0f;
    EXPECT_FALSE(m.NeedsBlending());
}

namespace {
struct ColorProbe : Engine::Component {
    std::vector<Engine::Color> seen;
    void OnRendererColorChanged(const Engine::MeshRenderer& renderer) override { seen.push_back(renderer.GetColor()); }
};
}  // namespace

// The watcher hears each change to another color at once, not a color set again; a clone's
// renderer tells the clone's watcher.
TEST(MeshRenderer, ColorWatcherHearsRealChangesAndFollowsClones) {
    Engine::World world;
    auto tmpl = Engine::World::CreateTemplate("model");
    auto* renderer = Engine::World::CreateTemplateChild(*tmpl, "body")->AddComponent<Engine::MeshRenderer>(Engine::Mesh::Cube());
    auto* probe = tmpl->AddComponent<ColorProbe>();
    // The watcher sits on the root and the renderer on its child, so the clone is right only if
    // this reference is remapped inside the copied tree.
    renderer->colorWatcher = probe;
    const Engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    renderer->SetColor(red);
    renderer->SetColor(red);
    renderer->SetColor(blue);
    EXPECT_EQ(probe->seen, (std::vector<Engine::Color>{red, blue}));

    Engine::Node* copy = world.Instantiate(*tmpl);
    auto* copyProbe = copy->GetComponent<ColorProbe>();
    copy->GetChild(0)->GetComponent<Engine::MeshRenderer>()->SetColor(red);
    // The recorded colors are copied with the probe, so the clone starts with red and blue. Its
    // renderer was blue, so setting red is a real change and adds the third entry.
    EXPECT_EQ(copyProbe->seen, (std::vector<Engine::Color>{red, blue, red}));
    EXPECT_EQ(probe->seen.size(), 2u) << "the original's watcher hears only its own renderer";
}
