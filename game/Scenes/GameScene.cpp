#include "Scenes/GameScene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/CameraController.h"
#include "Core/GameManager.h"
#include "Core/InputManager.h"
#include "Core/SoundManager.h"
#include "Game/BlockController.h"
#include "Game/BulletController.h"
#include "Game/PigController.h"
#include "Game/SuperPigController.h"
#include "Scenes/BeltLayout.h"
#include "Scenes/GameViewFit.h"
#include "Scenes/PigShake.h"
#include "Scenes/PigTint.h"
#include "Scenes/SceneContent.h"
#include "Scenes/ShuffleHop.h"
#include "Scenes/SlotPulse.h"
#include "Scenes/SoundClips.h"
#include "Utils/ColorSymbols.h"
#include "Utils/FaceCamera.h"
#include "Utils/LabelTapArea.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Color;
using Engine::Material;
using Engine::Mesh;
using Engine::MeshRenderer;
using Engine::Node;
using Engine::Quaternion;
using Engine::Vector3;

// Where things stand (world units). The belt's own numbers live on BeltLayout.
using GameLayout::MATCH_DECK_FRONT;
using GameLayout::MATCH_HOLDING_ROW;
using GameLayout::MATCH_PICKER_PLACE;
using GameLayout::MATCH_TARGET_SCALE;
using GameLayout::PICTURE_MIDDLE_Z;
constexpr Vector3 TRAY_STACK{5.8f, 0.0f, 3.4f};
constexpr Vector3 TRACE_COUNTER{5.8f, 0.0f, 4.7f};
constexpr Vector3 SUPER_PIG_START{0.0f, 9.0f, -18.0f};
using GameLayout::CAMERA_ANGLES;
constexpr int HOLDING_CUBES = 7;
constexpr float HOLDING_CUBE_SPACING = 1.4f;
constexpr float BLOCK_SIZE = 0.56f;
constexpr float BLOCK_BEVEL = 0.14f;

constexpr Color PIG_PINK{1.0f, 0.4f, 0.7f, 1.0f};
constexpr Color INK{0.14f, 0.12f, 0.16f, 1.0f};
constexpr Color WOOD{0.74f, 0.52f, 0.3f, 1.0f};
constexpr Color TRAY_WOOD{0.95f, 0.72f, 0.42f, 1.0f};
constexpr Color GROUND{0.62f, 0.84f, 0.6f, 1.0f};
// A mid-tone slate: white blocks and dark ones both stand out from it.
constexpr Color BOARD{0.5f, 0.56f, 0.66f, 1.0f};
constexpr Color GOLD{1.0f, 0.84f, 0.0f, 1.0f};
constexpr Color AMMO_PILL{0.16f, 0.13f, 0.2f, 0.9f};
constexpr Vector3 AMMO_LABEL_POSITION{0.0f, 0.8f, 0.0f};
constexpr float AMMO_LABEL_SIZE = 0.5f;
constexpr Vector3 PIG_BODY_CENTER{0.0f, 0.55f, 0.0f};
constexpr float PIG_BODY_RADIUS = 0.41f;
constexpr float NUDGE_VOLUME = 0.5f;
constexpr Vector3 HOLDING_CRATE_SIZE{1.1f, 0.6f, 1.1f};
constexpr float HOLDING_CRATE_TOP = 0.08f;  // above the cube's origin
constexpr Vector3 HOLDING_CRATE_CENTER{0.0f, HOLDING_CRATE_TOP - 0.3f, 0.0f};

Material MakeMaterial(const std::string& name, Color color, float smoothness = 0.35f) {
    Material material;
    material.name = name;
    material.color = color;
    material.smoothness = smoothness;
    return material;
}

// The mesh moved by offset (mesh units): a cube whose top face, not its middle, sits at the node's
// origin, for the holding crates that the match places by their origin.
std::shared_ptr<const Mesh> OffsetMesh(const Mesh& base, Vector3 offset, const std::string& name) {
    std::vector<Vector3> positions = base.positions;
    for (Vector3& p : positions) p += offset;
    return Mesh::Create(name, std::move(positions), base.normals, base.uvs, base.indices);
}

// A child of a template or of a scene node.
Node* CreateChild(Node& parent, const std::string& name) {
    if (Engine::World* world = parent.GetWorld()) return world->CreateNode(name, &parent);
    return Engine::World::CreateTemplateChild(parent, name);
}

MeshRenderer* AddPart(Node& parent, const std::string& name, std::shared_ptr<const Mesh> mesh,
                      const Material& material, Vector3 position, Vector3 scale, Vector3 angles = Vector3{}) {
    Node* node = CreateChild(parent, name);
    node->SetLocalPosition(position);
    node->SetLocalScale(scale);
    if (angles != Vector3{}) node->SetLocalEulerAngles(angles);
    return node->AddComponent<MeshRenderer>(std::move(mesh), material);
}

// One piece of a composed mesh: a mesh placed by position, scale and Euler angles.
struct Piece {
    std::shared_ptr<const Mesh> mesh;
    Vector3 position;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Vector3 angles;
};

// Several pieces baked into one mesh: one renderer (and one node) instead of one per piece, for
// parts that share a color, such as a pig's two ears.
std::shared_ptr<const Mesh> Compose(const std::string& name, const std::vector<Piece>& pieces) {
    std::vector<Vector3> positions, normals;
    std::vector<Engine::Vector2> uvs;
    std::vector<std::uint32_t> indices;
    for (const Piece& piece : pieces) {
        const Quaternion rotation = Quaternion::Euler(piece.angles);
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (std::size_t i = 0; i < piece.mesh->positions.size(); ++i) {
            const Vector3 p = piece.mesh->positions[i];
            const Vector3 n = piece.mesh->normals[i];
            positions.push_back(piece.position + rotation * Vector3{p.x * piece.scale.x, p.y * piece.scale.y,
                                                                    p.z * piece.scale.z});
            // Normals follow the inverse scale, then the rotation.
            normals.push_back(
                (rotation * Vector3{n.x / piece.scale.x, n.y / piece.scale.y, n.z / piece.scale.z})
                    .Normalized());
            uvs.push_back(piece.mesh->uvs[i]);
        }
        for (std::uint32_t index : piece.mesh->indices) indices.push_back(base + index);
    }
    return Mesh::Create(name, std::move(positions), std::move(normals), std::move(uvs), std::move(indices));
}

Node* MakeBlockTemplate(SceneContent& content) {
    Node* block = content.CreateTemplate("Block");
    block->AddComponent<BlockController>();
    block->AddComponent<Engine::BoxCollider>()->SetSize({BLOCK_SIZE, BLOCK_SIZE, BLOCK_SIZE});
    // The cube is baked at its size, so a block is one node: LoadLevel's scale (blockScale) applies
    // on top, and the root's renderer is the block's color renderer.
    static const auto cube =
        Compose("Block", {{Mesh::RoundedCube(BLOCK_BEVEL), {}, {BLOCK_SIZE, BLOCK_SIZE, BLOCK_SIZE}, {}}});
    block->AddComponent<MeshRenderer>(cube, MakeMaterial("Block", Color::White(), 0.55f));
    // Lying on the top face, read from the camera above the picture.
    ColorSymbols::AddMark(*block, BLOCK_SIZE * 0.96f, {0.0f, BLOCK_SIZE * 0.5f + 0.01f, 0.0f},
                          {90.0f, 0.0f, 0.0f});
    return block;
}

// The pig's parts other than its body, built once and shared by every pig.
struct PigMeshes {
    std::shared_ptr<const Mesh> snout, ears, legs, face;  // legs carry the tail
};

const PigMeshes& GetPigMeshes() {
    static const PigMeshes meshes = [] {
        const auto sphere = Mesh::Sphere();
        PigMeshes m;
        m.snout = Compose("PigSnout", {{sphere, {0.0f, 0.5f, 0.42f}, {0.36f, 0.27f, 0.18f}, {}}});
        m.ears =
            Compose("PigEars", {{sphere, {-0.25f, 0.95f, 0.04f}, {0.22f, 0.27f, 0.1f}, {0.0f, 0.0f, 25.0f}},
                                {sphere, {0.25f, 0.95f, 0.04f}, {0.22f, 0.27f, 0.1f}, {0.0f, 0.0f, -25.0f}}});
        std::vector<Piece> legs;
        for (float x : {-0.2f, 0.2f})
            for (float z : {-0.2f, 0.2f}) legs.push_back({sphere, {x, 0.16f, z}, {0.2f, 0.22f, 0.2f}, {}});
        // A curled tail, so that a pig seen from behind (as the deck is) still reads as a pig.
        legs.push_back({sphere, {0.0f, 0.62f, -0.44f}, {0.12f, 0.12f, 0.1f}, {}});
        legs.push_back({sphere, {0.05f, 0.7f, -0.47f}, {0.09f, 0.09f, 0.08f}, {}});
        legs.push_back({sphere, {0.0f, 0.76f, -0.45f}, {0.07f, 0.07f, 0.06f}, {}});
        m.legs = Compose("PigLegsAndTail", legs);
        m.face = Compose("PigFace", {{sphere, {-0.17f, 0.74f, 0.34f}, {0.1f, 0.12f, 0.08f}, {}},
                                     {sphere, {0.17f, 0.74f, 0.34f}, {0.1f, 0.12f, 0.08f}, {}},
                                     {sphere, {-0.07f, 0.51f, 0.5f}, {0.06f, 0.08f, 0.04f}, {}},
                                     {sphere, {0.07f, 0.51f, 0.5f}, {0.06f, 0.08f, 0.04f}, {}}});
        return m;
    }();
    return meshes;
}

// A pig stands on its origin and looks along +z; its body is its color renderer (the first child).
struct PigModel {
    MeshRenderer* body = nullptr;
    std::vector<PigTint::Part> tinted;
};

PigModel BuildPigModel(Node& root, Color color) {
    const PigMeshes& meshes = GetPigMeshes();
    const Material skin = MakeMaterial("PigSkin", color, 0.3f);
    PigModel model;
    model.body = AddPart(root, "Body", Mesh::Sphere(), skin, PIG_BODY_CENTER, {0.86f, 0.8f, 0.86f});
    auto tint = [&](MeshRenderer* part, float shade) { model.tinted.push_back({part, shade}); };
    tint(AddPart(root, "Snout", meshes.snout, skin, {}, {1.0f, 1.0f, 1.0f}), 0.82f);
    tint(AddPart(root, "Ears", meshes.ears, skin, {}, {1.0f, 1.0f, 1.0f}), 0.9f);
    tint(AddPart(root, "LegsAndTail", meshes.legs, skin, {}, {1.0f, 1.0f, 1.0f}), 0.88f);
    AddPart(root, "Face", meshes.face, MakeMaterial("PigInk", INK, 0.7f), {}, {1.0f, 1.0f, 1.0f});
    return model;
}

void AddPigTint(Node& root, const PigModel& model) {
    auto* tint = root.AddComponent<PigTint>();
    tint->body = model.body;
    tint->parts = model.tinted;
    tint->Watch();
}

Node* MakePigTemplate(SceneContent& content) {
    Node* pig = content.CreateTemplate("Pig");
    auto* controller = pig->AddComponent<PigController>();
    auto* collider = pig->AddComponent<Engine::SphereCollider>();
    // The body is an ellipsoid 0.86 wide and deep and 0.8 tall: the sphere inscribed in it never
    // pokes out past the body on screen, from any side, over a pig standing behind it.
    collider->SetCenter(PIG_BODY_CENTER);
    collider->SetRadius(PIG_BODY_RADIUS);
    const PigModel model = BuildPigModel(*pig, PIG_PINK);
    AddPigTint(*pig, model);
    pig->AddComponent<PigShake>();

    Node* trace = CreateChild(*pig, "Trace");
    trace->AddComponent<MeshRenderer>(Mesh::RoundedCube(0.2f), MakeMaterial("Tray", TRAY_WOOD));
    trace->SetLocalPosition({0.0f, 0.03f, 0.0f});
    trace->SetLocalScale({1.0f, 0.1f, 1.0f});
    trace->SetActive(false);  // shown only while the pig rides the belt
    controller->traceObj = trace;

    // The counter rides on the pig's back, on a dark pill: white figures read on every pig color,
    // on the belt, and faded on a dimmed pig, and a tap on the counter is a tap on its own pig.
    Node* label = CreateChild(*pig, "AmmoText");
    label->SetLocalPosition(AMMO_LABEL_POSITION);
    auto* text = label->AddComponent<Engine::TextLabel>("0");
    text->color = Color::White();
    text->fontSize = AMMO_LABEL_SIZE;
    text->faceCamera = true;
    text->backgroundColor = AMMO_PILL;
    // Turned to the camera like its drawing, with the pill's shape as its tap target.
    label->AddComponent<FaceCamera>();
    auto* tapArea = label->AddComponent<LabelTapArea>();
    tapArea->label = text;
    tapArea->left = label->AddComponent<Engine::SphereCollider>();
    tapArea->right = label->AddComponent<Engine::SphereCollider>();
    tapArea->Fit();  // clones whose behaviours never run (the editor's stage) start fitted too
    controller->ammoText = text;
    // Beside the counter (seen from above a pig shows little else), tilted the way the camera
    // looks down on a deck pig, which stands turned towards the picture.
    ColorSymbols::AddMark(*pig, 0.5f, AMMO_LABEL_POSITION + Vector3{-0.7f, 0.0f, 0.0f},
                          {CAMERA_ANGLES.x, 0.0f, 0.0f});
    return pig;
}

Node* BuildTrayTemplate(SceneContent& content) {
    Node* tray = content.CreateTemplate("Tray");
    AddPart(*tray, "Plate", Mesh::RoundedCube(0.2f), MakeMaterial("Tray", TRAY_WOOD), {0.0f, 0.06f, 0.0f},
            {1.0f, 0.12f, 1.0f});
    return tray;
}

Node* BuildBulletTemplate(SceneContent& content) {
    Node* bullet = content.CreateTemplate("Bullet");
    bullet->AddComponent<BulletController>();
    Material shot = MakeMaterial("Bullet", Color::White(), 0.8f);
    shot.emission = Color{0.25f, 0.25f, 0.25f, 1.0f};
    AddPart(*bullet, "Ball", Mesh::Sphere(), shot, {}, {0.28f, 0.28f, 0.28f});
    return bullet;
}

Node* BuildSuperPigTemplate(SceneContent& content) {
    Node* superPig = content.CreateTemplate("SuperPig");
    superPig->AddComponent<SuperPigController>();
    Node* model = CreateChild(*superPig, "Model");
    model->SetLocalScale({1.6f, 1.6f, 1.6f});  // looks along +z: at the camera while it hovers
    AddPigTint(*model, BuildPigModel(*model, Color{1.0f, 0.55f, 0.75f, 1.0f}));
    const Material cape = MakeMaterial("Cape", Color{0.9f, 0.18f, 0.25f, 1.0f});
    AddPart(*model, "Cape", Mesh::RoundedCube(0.1f), cape, {0.0f, 0.6f, -0.42f}, {0.7f, 0.6f, 0.06f},
            {-15.0f, 0.0f, 0.0f});
    const Material crown = MakeMaterial("Crown", GOLD, 0.9f);
    AddPart(*model, "Crown", Mesh::Cylinder(), crown, {0.0f, 1.05f, 0.0f}, {0.34f, 0.08f, 0.34f});
    const Material wing = MakeMaterial("Wing", Color::White(), 0.6f);
    AddPart(*model, "WingL", Mesh::Sphere(), wing, {-0.5f, 0.75f, -0.1f}, {0.5f, 0.12f, 0.3f},
            {0.0f, 0.0f, 20.0f});
    AddPart(*model, "WingR", Mesh::Sphere(), wing, {0.5f, 0.75f, -0.1f}, {0.5f, 0.12f, 0.3f},
            {0.0f, 0.0f, -20.0f});
    return superPig;
}

Node* MakeHoldingCube(Node& holdingContainer, const std::string& name) {
    static const auto crate =
        OffsetMesh(*Mesh::RoundedCube(0.1f), {0.0f, -0.5f + HOLDING_CRATE_TOP / HOLDING_CRATE_SIZE.y, 0.0f},
                   "HoldingCrate");
    Node* cube = CreateChild(holdingContainer, name);
    cube->SetLocalPosition({0.0f, -0.05f, 0.0f});
    // Its top face lies at the cube's origin plus 0.08, where a holding pig stands.
    AddPart(*cube, "Crate", crate, MakeMaterial("Wood", WOOD, 0.2f), {}, HOLDING_CRATE_SIZE);
    return cube;
}

void BuildHoldingCubes(Node& holdingContainer) {
    // The match lays the cubes out itself (SetupHoldingVisuals); these are their starting places.
    for (int i = 0; i < HOLDING_CUBES; ++i) {
        Node* cube = MakeHoldingCube(holdingContainer, "HoldingCube" + std::to_string(i + 1));
        cube->SetLocalPosition({(i - (HOLDING_CUBES - 1) * 0.5f) * HOLDING_CUBE_SPACING, -0.05f, 0.0f});
        // In the match a tap on a slot meets the slot, never a deck pig seen past its edge.
        auto* box = cube->AddComponent<Engine::BoxCollider>();
        box->SetCenter(HOLDING_CRATE_CENTER);
        box->SetSize(HOLDING_CRATE_SIZE);
    }
}

void BuildGround(Engine::World& world, BeltLayout& layout) {
    Node* ground = world.CreateNode("Ground");
    ground->SetPosition({0.0f, -0.5f, 0.0f});
    ground->SetLocalScale({8.0f, 1.0f, 8.0f});
    ground->AddComponent<MeshRenderer>(Mesh::Plane(), MakeMaterial("Grass", GROUND, 0.1f));

    Node* board = world.CreateNode("PictureBoard");
    board->AddComponent<MeshRenderer>(Mesh::RoundedCube(0.05f), MakeMaterial("Board", BOARD, 0.2f));
    layout.board = board;
}

}  // namespace

Node* BuildBlockTemplate(SceneContent& content) { return MakeBlockTemplate(content); }
Node* BuildPigTemplate(SceneContent& content) { return MakePigTemplate(content); }
Node* BuildHoldingCube(Node& holdingContainer, const std::string& name) {
    return MakeHoldingCube(holdingContainer, name);
}
void BuildGroundAndBoard(Engine::World& world, BeltLayout& layout) { BuildGround(world, layout); }

GameManager* BuildGameScene(Engine::World& world) {
    // Templates live outside the scene, owned by this node for the life of the scene.
    auto* content = world.CreateNode("SceneContent")->AddComponent<SceneContent>();

    Node* managerNode = world.CreateNode("GameManager");
    auto* gm = managerNode->AddComponent<GameManager>();
    gm->blockTemplate = MakeBlockTemplate(*content);
    gm->pigTemplate = MakePigTemplate(*content);
    gm->trayTemplate = BuildTrayTemplate(*content);
    gm->bulletTemplate = BuildBulletTemplate(*content);
    gm->superPigTemplate = BuildSuperPigTemplate(*content);

    Node* blocks = world.CreateNode("BlockContainer");
    blocks->SetPosition({0.0f, 0.0f, PICTURE_MIDDLE_Z});
    blocks->SetEulerAngles({0.0f, 180.0f, 0.0f});
    gm->blockContainer = blocks;

    Node* deck = world.CreateNode("DeckContainer");
    deck->SetPosition(MATCH_DECK_FRONT);
    deck->SetLocalScale({MATCH_TARGET_SCALE, MATCH_TARGET_SCALE, MATCH_TARGET_SCALE});
    gm->deckContainer = deck;
    deck->AddComponent<ShuffleHop>();

    Node* holding = world.CreateNode("HoldingContainer");
    holding->SetPosition(MATCH_HOLDING_ROW);
    holding->SetLocalScale({MATCH_TARGET_SCALE, MATCH_TARGET_SCALE, MATCH_TARGET_SCALE});
    gm->holdingContainer = holding;
    BuildHoldingCubes(*holding);
    holding->AddComponent<SlotPulse>();

    Node* belt = world.CreateNode("Belt");
    for (int i = 0; i < 4; ++i)
        gm->beltCorners.emplace_back(world.CreateNode("BeltCorner" + std::to_string(i), belt));
    gm->trayEquipPos = world.CreateNode("TrayEquipPos", belt);
    gm->trayUnequipPos = world.CreateNode("TrayUnequipPos", belt);
    Node* beltModel = world.CreateNode("BeltModel", belt);

    Node* trayStack = world.CreateNode("TrayStack");
    trayStack->SetPosition(TRAY_STACK);
    gm->trayStackPosition = trayStack;
    Node* counter = world.CreateNode("TraceCounter");
    counter->SetPosition(TRACE_COUNTER);
    auto* counterText = counter->AddComponent<Engine::TextLabel>("0/0");
    counterText->color = INK;
    counterText->fontSize = 0.7f;
    counterText->faceCamera = true;
    gm->traceCounterText = counterText;

    Node* superStart = world.CreateNode("SuperPigStartPoint");
    superStart->SetPosition(SUPER_PIG_START);
    gm->superPigStartPoint = superStart;
    gm->superPigFightPoint = world.CreateNode("SuperPigFightPoint");

    // Before the tap handler, so that a level loaded this frame has its belt before any tap.
    auto* layout = belt->AddComponent<BeltLayout>();
    layout->beltModel = beltModel;
    BuildGround(world, *layout);
    layout->Fit(layout->BeltHalfExtents({0.0f, 0.0f}, gm->beltCornerRadius), gm->beltCornerRadius);

    auto* input = world.CreateNode("InputManager")->AddComponent<InputManager>();
    // A pig that may not leave yet says so: it wobbles and a soft knock plays.
    input->onPigNotAtFront.AddListener([](PigController* pig) {
        if (PigShake* shake = pig ? pig->GetComponent<PigShake>() : nullptr) shake->Shake();
        if (SoundManager* sound = SoundManager::Instance.Get())
            sound->PlaySFX(SoundClips::MakeNudge(), NUDGE_VOLUME);
    });

    Node* cameraNode = world.CreateNode("MainCamera");
    cameraNode->SetEulerAngles(CAMERA_ANGLES);
    auto* camera = cameraNode->AddComponent<Engine::Camera>();
    camera->fieldOfView = 60.0f;
    camera->farClipPlane = 200.0f;
    camera->isMain = true;
    auto* rig = cameraNode->AddComponent<CameraController>();
    // The picker place stands back as far as the larger deck needs, so that from it the deck and
    // holding row fit the same view as the whole stage does from the default place.
    rig->pickerPos = MATCH_PICKER_PLACE;
    cameraNode->SetPosition(rig->defaultPos);
    // The field of view follows the window's shape; the UI builder names the free rectangle.
    cameraNode->AddComponent<GameViewFit>();

    Node* sun = world.CreateNode("DirectionalLight");
    sun->SetEulerAngles({52.0f, 150.0f, 0.0f});
    auto* light = sun->AddComponent<Engine::DirectionalLight>();
    light->intensity = 1.05f;
    light->shadowStrength = 0.45f;

    return gm;
}

}  // namespace Quorvel
