/*
 * Checks that cloned renderers share a mesh but hold separate materials, and that visibility and
 * blending each depend on several conditions at once. The clone test makes a clone of a clone,
 * changes both and reads all three renderers, so a material shared anywhere along the chain shows
 * up as a changed value. The other tests flip one condition at a time.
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

    auto* first = world.Instantiate(*original);
    auto* second = world.Instantiate(*first);   // a clone of a scene object, not only of a template
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetColor(), Color::Red());
    EXPECT_EQ(first->GetMesh(), original->GetMesh());   // meshes are shared, materials are not

    first->SetColor(Color::Blue());
    // GetMaterial gives access to the renderer's own material, so this write takes effect
    // directly; first and original must still read 0.2 below.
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

    // Enabled and with a mesh, this renderer still stays invisible, because a template is not part
    // of a scene.
    auto templ = World::CreateTemplate("t");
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
