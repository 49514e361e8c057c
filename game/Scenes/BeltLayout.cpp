#include "Scenes/BeltLayout.h"

#include <algorithm>
#include <string>

#include "Core/GameManager.h"
#include "Data/LevelData.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Quorvel {

namespace {

using Engine::Vector2;
using Engine::Vector3;

// A block's edge at blockScale 1 (the block template's cube).
constexpr float BLOCK_SIZE = 0.56f;
constexpr float BELT_THICKNESS = 0.2f;
constexpr float BELT_TOP_Y = -0.02f;
constexpr float ROLLER_DIAMETER = 0.24f;
constexpr int ROLLER_SIDES = 8;
constexpr float BOARD_THICKNESS = 0.1f;
constexpr float BOARD_TOP_Y = -0.28f;

Engine::Material Flat(const char* name, Engine::Color color, float smoothness) {
    Engine::Material material;
    material.name = name;
    material.color = color;
    material.smoothness = smoothness;
    return material;
}

// Position and angles are set in world space after parenting, but the scale is local, so a scaled
// parent would also stretch the piece.
void AddBox(Engine::Node& parent, const std::string& name, const std::shared_ptr<const Engine::Mesh>& mesh,
            const Engine::Material& material, Vector3 position, Vector3 scale, Vector3 angles = {}) {
    Engine::Node* node = parent.GetWorld()->CreateNode(name, &parent);
    node->SetPosition(position);
    if (angles != Vector3{}) node->SetEulerAngles(angles);
    node->SetLocalScale(scale);
    node->AddComponent<Engine::MeshRenderer>(mesh, material);
}

}  // namespace

void BeltLayout::Update() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || gm->currentLevelIndex < 0 || gm->currentLevelIndex >= static_cast<int>(gm->levels.size())) return;
    const LevelData& level = gm->levels[static_cast<std::size_t>(gm->currentLevelIndex)];
    const Vector2 half = BeltHalfExtents(PictureHalfExtents(level, gm->gridSize), gm->beltCornerRadius);
    // Exact comparison is enough because unchanged inputs give identical results. Changing only
    // groundY, nearSideZ, beltWidth or rollerSpacing does not trigger a new fit.
    if (fitted && half == fittedHalf && gm->beltCornerRadius == fittedRadius) return;
    Fit(half, gm->beltCornerRadius);
}

// A blockScale of zero or less counts as 1. With 10 columns, a grid size of 0.5 and scale 1, the
// overhang is (0.56 - 0.5) / 2 = 0.03 and the half width is 2.5 + 0.03 = 2.53.
Vector2 BeltLayout::PictureHalfExtents(const LevelData& level, float gridSize) {
    const float scale = level.blockScale > 0.0f ? level.blockScale : 1.0f;
    // Blocks bigger than their cells reach past the grid by the difference.
    const float overhang = std::max(0.0f, (BLOCK_SIZE * scale - gridSize) * 0.5f);
    return {level.Cols() * gridSize * 0.5f + overhang, level.Rows() * gridSize * 0.5f + overhang};
}

Vector2 BeltLayout::BeltHalfExtents(Vector2 picture, float cornerRadius) const {
    // The straight pieces start a corner radius in from each corner; they must still reach past
    // the outermost cells, and a pig's line of fire must start clear of the picture.
    const float clearance = std::max(edgeClearance, cornerRadius + 0.1f);
    return {std::max(minHalfWidth, picture.x + clearance), std::max(minHalfDepth, picture.y + clearance)};
}

void BeltLayout::Fit(Vector2 half, float cornerRadius) {
    fitted = true;
    fittedHalf = half;
    fittedRadius = cornerRadius;
    GameManager* gm = GameManager::Instance.Get();
    // The near side stays at nearSideZ for every level, and a deeper picture grows towards -z.
    // With nearSideZ 0 and a half depth of 3, the middle lies at z = -3 and the far side at z =
    // -6.
    const Vector3 middle{0.0f, groundY, nearSideZ - half.y};
    // Travel order with the picture on the left: along the near side towards -x, then back up the
    // far side towards +x.
    const Vector3 corners[4] = {
        middle + Vector3{half.x, 0.0f, half.y},
        middle + Vector3{-half.x, 0.0f, half.y},
        middle + Vector3{-half.x, 0.0f, -half.y},
        middle + Vector3{half.x, 0.0f, -half.y},
    };
    if (gm) {
        for (std::size_t i = 0; i < gm->beltCorners.size() && i < 4; ++i)
            if (Engine::Node* corner = gm->beltCorners[i].Get()) corner->SetPosition(corners[i]);
        // Progress 0 (and 1) of the path: a corner radius past the first corner.
        const Vector3 start = corners[0] + (corners[1] - corners[0]).Normalized() * cornerRadius;
        // Both tray points share one position because the path is closed, so a lap ends where it
        // began. With the first corner at x = 4 and a radius of 1, that is x = 3.
        if (Engine::Node* equip = gm->trayEquipPos.Get()) equip->SetPosition(start);
        if (Engine::Node* unequip = gm->trayUnequipPos.Get()) unequip->SetPosition(start);
        if (Engine::Node* blocks = gm->blockContainer.Get()) {
            const Vector3 p = blocks->GetPosition();
            // Only depth and height follow the belt; the container keeps its own x.
            blocks->SetPosition({p.x, groundY, middle.z});
        }
        if (Engine::Node* fight = gm->superPigFightPoint.Get()) fight->SetPosition(middle + fightPointOffset);
    }
    if (Engine::Node* boardNode = board.Get()) {
        boardNode->SetPosition({middle.x, BOARD_TOP_Y - BOARD_THICKNESS * 0.5f, middle.z});
        // The belt is centred on the half extents, so half its width reaches inwards on each side.
        // A half width of 4 and a belt width of 1 leave a board 7 wide, ending at the belt's inner
        // edges.
        boardNode->SetLocalScale({half.x * 2.0f - beltWidth, BOARD_THICKNESS, half.y * 2.0f - beltWidth});
    }
    BuildBeltModel(half, middle);
}

void BeltLayout::BuildBeltModel(Vector2 half, Vector3 middle) {
    Engine::Node* root = beltModel.Get();
    if (!root || !root->GetWorld()) return;
    Engine::World& world = *root->GetWorld();
    for (Engine::Node* old : root->GetChildren()) world.Destroy(old);

    const auto box = Engine::Mesh::RoundedCube(0.04f);
    // A roller shows a sliver above the belt a few pixels across: eight sides look as round as 24
    // (one side at the top keeps the sliver's height) for a third of the triangles.
    const auto roller = Engine::Mesh::Cylinder(ROLLER_SIDES);
    const Engine::Material belt = Flat("Belt", {0.16f, 0.17f, 0.2f, 1.0f}, 0.25f);
    const Engine::Material metal = Flat("Roller", {0.62f, 0.64f, 0.7f, 1.0f}, 0.8f);
    const Engine::Material rail = Flat("Rail", {0.95f, 0.78f, 0.25f, 1.0f}, 0.5f);
    const float y = groundY + BELT_TOP_Y - BELT_THICKNESS * 0.5f;
    const float w = beltWidth;

    // Near and far sides run the full width; the left and right sides fit between them.
    AddBox(*root, "BeltNear", box, belt, {middle.x, y, middle.z + half.y}, {half.x * 2.0f + w, BELT_THICKNESS, w});
    AddBox(*root, "BeltFar", box, belt, {middle.x, y, middle.z - half.y}, {half.x * 2.0f + w, BELT_THICKNESS, w});
    AddBox(*root, "BeltLeft", box, belt, {middle.x - half.x, y, middle.z}, {w, BELT_THICKNESS, half.y * 2.0f - w});
    AddBox(*root, "BeltRight", box, belt, {middle.x + half.x, y, middle.z}, {w, BELT_THICKNESS, half.y * 2.0f - w});

    // Outer rails.
    const float railY = groundY + BELT_TOP_Y;
    const float outX = half.x + w * 0.5f + 0.06f, outZ = half.y + w * 0.5f + 0.06f;
    AddBox(*root, "RailNear", box, rail, {middle.x, railY, middle.z + outZ}, {outX * 2.0f + 0.12f, 0.16f, 0.12f});
    AddBox(*root, "RailFar", box, rail, {middle.x, railY, middle.z - outZ}, {outX * 2.0f + 0.12f, 0.16f, 0.12f});
    AddBox(*root, "RailLeft", box, rail, {middle.x - outX, railY, middle.z}, {0.12f, 0.16f, outZ * 2.0f});
    AddBox(*root, "RailRight", box, rail, {middle.x + outX, railY, middle.z}, {0.12f, 0.16f, outZ * 2.0f});

    // Rollers across the belt, their tops just above its surface; the cylinder's axis is its y.
    const float rollerY = groundY + BELT_TOP_Y + 0.02f - ROLLER_DIAMETER * 0.5f;
    const Vector3 rollerScale{ROLLER_DIAMETER, w * 0.5f + 0.04f, ROLLER_DIAMETER};
    int count = 0;
    auto side = [&](float from, float to, bool alongX, float fixed) {
        const int n = std::max(1, static_cast<int>((to - from) / rollerSpacing));
        for (int i = 0; i <= n; ++i) {
            const float along = from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
            const Vector3 at = alongX ? Vector3{middle.x + along, rollerY, middle.z + fixed}
                                      : Vector3{middle.x + fixed, rollerY, middle.z + along};
            AddBox(*root, "Roller" + std::to_string(count++), roller, metal, at, rollerScale,
                   alongX ? Vector3{90.0f, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, 90.0f});
        }
    };
    side(-half.x, half.x, true, half.y);
    side(-half.x, half.x, true, -half.y);
    side(-half.y + w, half.y - w, false, -half.x);
    side(-half.y + w, half.y - w, false, half.x);
}

}  // namespace Quorvel
