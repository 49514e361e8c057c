// The editor's stage pigs have their behaviours off: the container gives each new pig its first
// tint, the body's watcher carries every later recolor, and a frame that adds no pig looks at none.

#include <gtest/gtest.h>

#include "Scenes/PigTint.h"
#include "Scenes/PreviewTints.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"

namespace {

constexpr float DT = 1.0f / 60.0f;
const Engine::Color PINK{1.0f, 0.6f, 0.8f, 1.0f};

struct PreviewPig {
    Engine::MeshRenderer* body = nullptr;
    Engine::MeshRenderer* snout = nullptr;
};

// A pig as the stage places it: a tint that watches its body but is switched off, so it never starts.
PreviewPig AddPreviewPig(Engine::World& world, Engine::Node& deck) {
    Engine::Node* pig = world.CreateNode("Pig", &deck);
    PreviewPig out;
    Engine::Material skin;
    skin.color = PINK;
    out.body = world.CreateNode("Body", pig)->AddComponent<Engine::MeshRenderer>(Engine::Mesh::Sphere(), skin);
    out.snout = world.CreateNode("Snout", pig)->AddComponent<Engine::MeshRenderer>(Engine::Mesh::Sphere(), skin);
    auto* tint = pig->AddComponent<Quorvel::PigTint>();
    tint->body = out.body;
    tint->parts = {{out.snout, 0.5f}};
    tint->Watch();
    tint->SetEnabled(false);
    return out;
}

Engine::Color Half(Engine::Color c) { return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a}; }

TEST(PreviewTints, NewPigsAreTintedAndRecolorsFollowAtOnce) {
    Engine::World world;
    Engine::Node* deck = world.CreateNode("DeckContainer");
    deck->AddComponent<Quorvel::PreviewTints>();
    const PreviewPig first = AddPreviewPig(world, *deck);
    world.Step(DT);
    EXPECT_EQ(first.snout->GetColor(), Half(PINK));

    // A pig placed after a run of quiet frames gets its first tint too.
    for (int i = 0; i < 3; ++i) world.Step(DT);
    const PreviewPig second = AddPreviewPig(world, *deck);
    world.Step(DT);
    EXPECT_EQ(second.snout->GetColor(), Half(PINK));

    // A recolor reaches the snout in the same moment, with no frame in between.
    const Engine::Color blue{0.2f, 0.4f, 1.0f, 1.0f};
    second.body->SetColor(blue);
    EXPECT_EQ(second.snout->GetColor(), Half(blue));
    EXPECT_EQ(first.snout->GetColor(), Half(PINK));
}

TEST(PreviewTints, AFrameThatAddsNoPigLooksAtNone) {
    Engine::World world;
    Engine::Node* deck = world.CreateNode("DeckContainer");
    deck->AddComponent<Quorvel::PreviewTints>();
    const PreviewPig pig = AddPreviewPig(world, *deck);
    world.Step(DT);
    world.Step(DT);

    // A write past SetColor tells no watcher: only a look at the pig would carry it to the snout,
    // and a quiet frame takes none.
    pig.body->GetMaterial().color = Engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 3; ++i) world.Step(DT);
    EXPECT_EQ(pig.snout->GetColor(), Half(PINK));
}

}  // namespace
