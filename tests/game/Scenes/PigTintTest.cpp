// A pig's snout and ears follow its body color, each by its own shade, alpha kept.

#include <gtest/gtest.h>

#include "Scenes/PigTint.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"

namespace {

TEST(PigTint, PartsFollowTheBodyColorScaledByTheirShade) {
    Engine::World world;
    Engine::Node* pig = world.CreateNode("Pig");
    auto* body = world.CreateNode("Body", pig)->AddComponent<Engine::MeshRenderer>(Engine::Mesh::Sphere());
    auto* snout = world.CreateNode("Snout", pig)->AddComponent<Engine::MeshRenderer>(Engine::Mesh::Sphere());
    auto* ears = world.CreateNode("Ears", pig)->AddComponent<Engine::MeshRenderer>(Engine::Mesh::Sphere());
    auto* tint = pig->AddComponent<Quorvel::PigTint>();
    tint->body = body;
    tint->parts = {{snout, 0.5f}, {ears, 1.0f}};

    body->SetColor({0.8f, 0.4f, 0.2f, 0.6f});
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(snout->GetColor(), (Engine::Color{0.4f, 0.2f, 0.1f, 0.6f}));
    EXPECT_EQ(ears->GetColor(), (Engine::Color{0.8f, 0.4f, 0.2f, 0.6f}));

    // Once it watches, the parts follow in the same moment, with no frame in between.
    body->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    EXPECT_EQ(snout->GetColor(), (Engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));

    // A clone follows its own body, not the original's.
    Engine::Node* copy = world.Instantiate(*pig);
    auto* copyBody = copy->Find("Body")->GetComponent<Engine::MeshRenderer>();
    copyBody->SetColor({0.2f, 0.2f, 1.0f, 1.0f});
    EXPECT_EQ(copy->Find("Snout")->GetComponent<Engine::MeshRenderer>()->GetColor(),
              (Engine::Color{0.1f, 0.1f, 0.5f, 1.0f}));
    EXPECT_EQ(snout->GetColor(), (Engine::Color{0.1f, 0.2f, 0.3f, 1.0f}));
}

}  // namespace
