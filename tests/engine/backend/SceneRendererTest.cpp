#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Texture.h"

using namespace Engine;

namespace {

class SceneRendererTest : public WindowFixture {
protected:
    std::vector<std::uint8_t> Shot() {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("quorvel_shadow_shot_" + std::to_string(::getpid()) + ".png"))
                                     .string();
        EXPECT_TRUE(window->SaveScreenshot(path));
        auto shot = Texture2D::LoadFromFile(path);
        std::filesystem::remove(path);
        return shot ? shot->ToRgba8() : std::vector<std::uint8_t>{};
    }
    std::shared_ptr<Texture2D> ShotTexture() {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("quorvel_surface_shot_" + std::to_string(::getpid()) + ".png"))
                                     .string();
        EXPECT_TRUE(window->SaveScreenshot(path));
        auto shot = Texture2D::LoadFromFile(path);
        std::filesystem::remove(path);
        return shot;
    }
};

}  // namespace

TEST_F(SceneRendererTest, PatchedShadowsOfStillThingsAreTheShadowsAWholeRedrawGives) {
    Node* cameraNode = world.CreateNode("Camera");
    cameraNode->SetPosition({0.0f, 9.0f, -7.0f});
    cameraNode->SetRotation(Quaternion::Euler(52.0f, 0.0f, 0.0f));
    cameraNode->AddComponent<Camera>()->isMain = true;
    Node* sun = world.CreateNode("Sun");
    sun->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<DirectionalLight>();
    Material ground;
    ground.color = {0.9f, 0.88f, 0.84f, 1.0f};
    Node* plane = world.CreateNode("Ground");
    plane->SetLocalScale({2, 1, 2});
    plane->AddComponent<MeshRenderer>(Mesh::Plane(), ground);
    std::vector<Node*> blocks;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 6; ++x) {
            Node* block = world.CreateNode("Block");
            block->SetPosition({(x - 2.5f) * 1.2f, 0.5f, (z - 2.5f) * 1.2f});
            Material material;
            material.color = {0.5f + x * 0.08f, 0.6f, 0.9f - z * 0.08f, 1.0f};
            block->AddComponent<MeshRenderer>(Mesh::RoundedCube(0.1f), material);
            blocks.push_back(block);
        }
    Frame(3);

    // One block goes, one moves and comes to rest, one new one appears: the cached shadows are
    // patched where they changed, not redrawn whole.
    world.Destroy(blocks[14]);
    blocks[21]->SetPosition(blocks[21]->GetPosition() + Vector3{0.4f, 0.0f, 0.3f});
    Node* added = world.CreateNode("Added");
    added->SetPosition({0.0f, 1.6f, 0.0f});
    added->AddComponent<MeshRenderer>(Mesh::Sphere(), Material{});
    int patches = 0, redraws = 0;
    for (int i = 0; i < 4; ++i) {
        Frame();
        patches += window->LastFrameStats().shadowPatches;
        redraws += window->LastFrameStats().shadowRedraws;
    }
    EXPECT_GT(patches, 0);
    EXPECT_EQ(redraws, 0);
    const std::vector<std::uint8_t> patched = Shot();
    ASSERT_FALSE(patched.empty());

    // A frame without shadows drops the cache; the next one draws every still caster afresh.
    light->shadows = false;
    Frame();
    light->shadows = true;
    Frame();
    EXPECT_EQ(window->LastFrameStats().shadowRedraws, 1);
    const std::vector<std::uint8_t> whole = Shot();
    ASSERT_EQ(whole.size(), patched.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != patched[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(SceneRendererTest, MovingCastersLeaveNoShadowBehindWhereTheyWere) {
    Node* cameraNode = world.CreateNode("Camera");
    cameraNode->SetPosition({0.0f, 9.0f, -7.0f});
    cameraNode->SetRotation(Quaternion::Euler(52.0f, 0.0f, 0.0f));
    cameraNode->AddComponent<Camera>()->isMain = true;
    Node* sun = world.CreateNode("Sun");
    sun->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<DirectionalLight>();
    Material ground;
    ground.color = {0.9f, 0.88f, 0.84f, 1.0f};
    Node* plane = world.CreateNode("Ground");
    plane->SetLocalScale({2, 1, 2});
    plane->AddComponent<MeshRenderer>(Mesh::Plane(), ground);
    // Still blocks, the outer ones holding the light's box steady around where the balls go.
    for (const Vector3 p : {Vector3{-1.0f, 0.5f, 2.0f}, Vector3{1.0f, 0.5f, 2.0f}, Vector3{-5.0f, 0.5f, -4.0f},
                            Vector3{5.0f, 0.5f, 4.0f}, Vector3{5.0f, 2.0f, -4.0f}, Vector3{-5.0f, 2.0f, 4.0f}}) {
        Node* block = world.CreateNode("Block");
        block->SetPosition(p);
        block->AddComponent<MeshRenderer>(Mesh::RoundedCube(0.1f), Material{});
    }
    // Balls that jump far each frame, across the ground and over the still blocks, while one
    // block is moved once (the cache is patched) and one ball stops for a frame.
    std::vector<Node*> balls;
    for (int i = 0; i < 5; ++i) {
        Node* ball = world.CreateNode("Ball");
        ball->AddComponent<MeshRenderer>(Mesh::Sphere(), Material{});
        balls.push_back(ball);
    }
    const auto place = [&](int frame) {
        for (int i = 0; i < 5; ++i) {
            if (i == 2 && frame == 3) continue;
            const float t = static_cast<float>(frame * 7 + i * 3);
            balls[static_cast<std::size_t>(i)]->SetPosition(
                {std::fmod(t * 1.7f, 8.0f) - 4.0f, 0.6f + (i % 2) * 0.8f, std::fmod(t * 1.1f, 6.0f) - 3.0f});
        }
    };
    int redraws = 0;
    for (int frame = 0; frame < 8; ++frame) {
        place(frame);
        if (frame == 4) world.FindNode("Block")->SetPosition({-3.0f, 0.5f, 0.5f});
        Frame();
        // (The first two frames fill the cache: every caster is new in the first.)
        if (frame > 1) redraws += window->LastFrameStats().shadowRedraws;
    }
    EXPECT_EQ(redraws, 0);  // the still casters' map was kept (and patched), not drawn afresh
    const std::vector<std::uint8_t> moved = Shot();
    ASSERT_FALSE(moved.empty());

    // The same places drawn afresh: the cache dropped by a frame without shadows.
    light->shadows = false;
    Frame();
    light->shadows = true;
    Frame();
    EXPECT_EQ(window->LastFrameStats().shadowRedraws, 1);
    const std::vector<std::uint8_t> fresh = Shot();
    ASSERT_EQ(fresh.size(), moved.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) differing += fresh[i] != moved[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(SceneRendererTest, EachSurfaceShowsShadowsAsItsSettingsSay) {
    // Three tiles seen from straight above, a bar over the camera shading their far halves: a tile
    // that takes shadows is darker there, one that takes none and an unlit one are not; with the
    // light's shadows off none is.
    Node* cameraNode = world.CreateNode("Camera");
    cameraNode->SetPosition({0.0f, 10.0f, 0.0f});
    cameraNode->SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->isMain = true;
    Node* sun = world.CreateNode("Sun");
    sun->SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    auto* light = sun->AddComponent<DirectionalLight>();
    Node* bar = world.CreateNode("Bar");
    bar->SetPosition({0.0f, 13.0f, 1.5f});
    bar->SetLocalScale({20.0f, 0.2f, 3.0f});
    bar->AddComponent<MeshRenderer>(Mesh::Cube(), Material{});

    struct Case {
        const char* name;
        bool receives, unlit, shadedWhenLit;
    };
    const Case cases[] = {
        {"takes shadows", true, false, true},
        {"takes none", false, false, false},
        {"unlit", true, true, false},
    };
    const Color tileColor{0.8f, 0.7f, 0.6f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        Node* tile = world.CreateNode(cases[i].name);
        tile->SetPosition({(i - 1) * 2.0f, 0.0f, 0.0f});
        tile->SetLocalScale({0.18f, 1.0f, 0.18f});
        Material material;
        material.color = tileColor;
        material.unlit = cases[i].unlit;
        auto* renderer = tile->AddComponent<MeshRenderer>(Mesh::Plane(), material);
        renderer->receiveShadows = cases[i].receives;
        renderer->castShadows = false;
    }
    Frame(3);

    struct Pixel {
        int r, g, b;
        int Sum() const { return r + g + b; }
    };
    const auto sample = [&](const std::shared_ptr<Texture2D>& shot, Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        // The file runs top-down as the screen does; the texture's rows run bottom-up.
        const Color c = shot->GetPixel(static_cast<int>(p.x), shot->GetHeight() - 1 - static_cast<int>(p.y));
        return Pixel{static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                     static_cast<int>(std::lround(c.b * 255))};
    };
    for (bool shadowsOn : {true, false}) {
        light->shadows = shadowsOn;
        Frame(2);
        const auto shot = ShotTexture();
        ASSERT_TRUE(shot);
        for (int i = 0; i < 3; ++i) {
            const float x = (i - 1) * 2.0f;
            const Pixel near = sample(shot, {x, 0.0f, -0.5f}), shaded = sample(shot, {x, 0.0f, 0.5f});
            SCOPED_TRACE(std::string(cases[i].name) + (shadowsOn ? ", shadows on" : ", shadows off"));
            if (shadowsOn && cases[i].shadedWhenLit)
                EXPECT_GT(near.Sum() - shaded.Sum(), 60);
            else
                EXPECT_LE(std::abs(near.Sum() - shaded.Sum()), 3);
            if (cases[i].unlit) {
                EXPECT_NEAR(shaded.r, 204, 2);
                EXPECT_NEAR(shaded.g, 179, 2);
                EXPECT_NEAR(shaded.b, 153, 2);
            }
        }
    }
}

// The multisampled scene reaches the window through the renderer's own program; the picture is the
// one the driver's resolve gives, pixel for pixel (edges, where the samples differ, included).
TEST_F(SceneRendererTest, TheOwnResolveGivesThePictureOfTheDriversResolve) {
    Node* cameraNode = world.CreateNode("Camera");
    cameraNode->SetPosition({0.0f, 6.0f, -6.0f});
    cameraNode->SetRotation(Quaternion::Euler(40.0f, 15.0f, 0.0f));
    cameraNode->AddComponent<Camera>()->isMain = true;
    Node* sun = world.CreateNode("Sun");
    sun->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    sun->AddComponent<DirectionalLight>();
    for (int i = 0; i < 5; ++i) {
        Node* thing = world.CreateNode("Thing");
        thing->SetPosition({(i - 2) * 1.3f, 0.5f, i * 0.4f});
        thing->SetRotation(Quaternion::Euler(i * 17.0f, i * 29.0f, 0.0f));
        Material material;
        material.color = {0.2f + i * 0.15f, 0.8f - i * 0.1f, 0.5f, i == 4 ? 0.5f : 1.0f};
        material.transparent = i == 4;
        thing->AddComponent<MeshRenderer>(i % 2 ? Mesh::Sphere() : Mesh::RoundedCube(0.1f), material);
    }
    Frame(2);
    const std::vector<std::uint8_t> own = Shot();
    ASSERT_FALSE(own.empty());

    window.reset();
    window = std::make_unique<GameWindow>();
    GameWindow::Settings settings;
    settings.vsync = false;
    settings.sound = false;
    settings.driverResolve = true;
    ASSERT_TRUE(window->Open(settings));
    window->Attach(world);
    Frame(2);
    const std::vector<std::uint8_t> driver = Shot();
    ASSERT_EQ(driver.size(), own.size());
    std::size_t differing = 0, edges = 0;
    for (std::size_t i = 0; i < own.size(); i += 4) {
        differing += own[i] != driver[i] || own[i + 1] != driver[i + 1] || own[i + 2] != driver[i + 2];
        // A pixel between two neighbours of other colors: a resolved edge.
        if (i >= 4 && i + 4 < own.size() && own[i] != own[i - 4] && own[i] != own[i + 4]) ++edges;
    }
    EXPECT_GT(edges, 100u);  // the picture has multisampled edges to compare
    EXPECT_EQ(differing, 0u);
}
