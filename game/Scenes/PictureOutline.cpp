/*
 * Draws a four-bar frame where the colorizer's picture falls on the block grid. Start builds the
 * bars under this node; LateUpdate compares the overlay's offset and zoom with those last seen,
 * decides from that and the pointer whether to show, and has PictureRect turn the sampling into a
 * rectangle. The node then takes on the grid's transform, so the bars are placed in grid units.
 */
#include "Scenes/PictureOutline.h"

#include <algorithm>
#include <cmath>

#include "Game/BlockColorizer.h"
#include "Game/BlockContainerEdit.h"
#include "engine/Mathf.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Slider.h"
#include "engine/Texture.h"
#include "engine/World.h"

namespace Quorvel {

namespace {
constexpr Engine::Color OUTLINE_COLOR{1.0f, 0.2f, 0.55f, 1.0f};
}  // namespace

bool PictureOutline::PictureRect(const BlockColorizer& colorizer, int rows, int cols, float spacing,
                                 Engine::Vector2& low, Engine::Vector2& high) {
    const Engine::Texture2D* picture = colorizer.sourceImage.get();
    if (!picture || rows <= 0 || cols <= 0 || picture->GetHeight() <= 0) return false;
    const Engine::Vector2 scale = colorizer.overlayScale;
    // Both scales are divisors below; a negative one is allowed and mirrors the picture.
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    const float gridAspect = static_cast<float>(cols) / static_cast<float>(rows);
    const float imageAspect =
        static_cast<float>(picture->GetWidth()) / static_cast<float>(picture->GetHeight());
    // The colorizer's sampling turned round: picture coordinate -> grid fraction -> local place.
    const float spreadU = gridAspect > imageAspect ? gridAspect / imageAspect : 1.0f;
    // At most one spread exceeds 1, on the axis where the grid is relatively longer. A square
    // picture on 10 rows x 20 columns gives spreadU 2 and spreadV 1: with no offset and scale 1, u
    // runs from 0.25 to 0.75 of the grid, so at spacing 1 x spans -5 to 5, as does z.
    const float spreadV = gridAspect > imageAspect ? 1.0f : imageAspect / gridAspect;
    auto gridU = [&](float u) { return ((u - colorizer.overlayOffset.x - 0.5f) / scale.x) / spreadU + 0.5f; };
    auto gridV = [&](float v) { return ((v - colorizer.overlayOffset.y - 0.5f) / scale.y) / spreadV + 0.5f; };
    const float width = spacing * static_cast<float>(cols), depth = spacing * static_cast<float>(rows);
    const float x0 = (gridU(0.0f) - 0.5f) * width, x1 = (gridU(1.0f) - 0.5f) * width;
    const float z0 = (gridV(0.0f) - 0.5f) * depth, z1 = (gridV(1.0f) - 0.5f) * depth;
    // A negative scale swaps the ends, so they are sorted here.
    low = {std::min(x0, x1), std::min(z0, z1)};
    high = {std::max(x0, x1), std::max(z0, z1)};
    // A NaN scale passes the comparison above and is caught here.
    return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y);
}

void PictureOutline::Start() {
    Engine::World* world = GetWorld();
    if (!world) return;
    Engine::Material material;
    material.name = "PictureOutline";
    material.color = OUTLINE_COLOR;
    material.unlit = true;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        Engine::Node* bar = world->CreateNode("PictureOutlineBar" + std::to_string(i), GetNode());
        auto* renderer = bar->AddComponent<Engine::MeshRenderer>(Engine::Mesh::Cube(), material);
        renderer->castShadows = false;
        renderer->receiveShadows = false;
        bars[i] = bar;
    }
    GetNode()->SetActive(true);
    for (auto& bar : bars)
        if (bar) bar->SetActive(false);
}

// The first bar speaks for all four, since they are switched together; false before Start has
// built them.
bool PictureOutline::IsShowing() const { return bars[0] && bars[0]->IsActiveSelf(); }

void PictureOutline::LateUpdate() {
    const BlockColorizer* paint = colorizer.Get();
    const BlockContainerEdit* grid = blocks.Get();
    Engine::World* world = GetWorld();
    if (!paint || !grid || !world) return;
    const double now = Engine::Time::UnscaledTime();
    // The first pass only takes a baseline, so the overlay's starting values don't count as a
    // change.
    if (!seen) {
        lastOffset = paint->overlayOffset;
        lastScale = paint->overlayScale;
        seen = true;
    }
    const bool held = world->Pointer().held;
    // A change made during a press keeps the outline up until release, even while the pointer
    // rests. The linger counts from the last change, not the release: changed at 10.0 s and
    // released at 11.0, it hides at 11.5; released at 12.0, it hides at once.
    if (!held) changedThisPress = false;
    if (paint->overlayOffset != lastOffset || paint->overlayScale != lastScale) {
        lastOffset = paint->overlayOffset;
        lastScale = paint->overlayScale;
        lastChange = now;
        changedThisPress = held;
    }
    const int rows = grid->rowsSlider ? Engine::Mathf::RoundToInt(grid->rowsSlider->GetValue()) : 0;
    const int cols = grid->colsSlider ? Engine::Mathf::RoundToInt(grid->colsSlider->GetValue()) : 0;
    Engine::Vector2 low, high;
    // PictureRect comes last, so low and high are filled only when show is true.
    const bool show = paint->canColorize && (changedThisPress || now - lastChange < LINGER_SECONDS) &&
                      PictureRect(*paint, rows, cols, grid->blockSpacing, low, high);
    for (auto& bar : bars)
        if (bar && bar->IsActiveSelf() != show) bar->SetActive(show);
    if (!show) return;

    // In the grid's space: its place, turn and size.
    const Engine::Node* container = grid->GetNode();
    Engine::Node* self = GetNode();
    self->SetPosition(container->GetPosition());
    self->SetRotation(container->GetRotation());
    self->SetLocalScale(container->GetLossyScale());
    const float w = BAR_WIDTH, midX = (low.x + high.x) * 0.5f, midZ = (low.y + high.y) * 0.5f;
    // Bars are centred on the edges, so the extra w closes the corners: an edge 10 long gets a bar
    // of 10.08.
    const float spanX = high.x - low.x + w, spanZ = high.y - low.y + w;
    const Engine::Vector3 places[4] = {
        {midX, height, low.y}, {midX, height, high.y}, {low.x, height, midZ}, {high.x, height, midZ}};
    const Engine::Vector3 sizes[4] = {{spanX, w, w}, {spanX, w, w}, {w, w, spanZ}, {w, w, spanZ}};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i]->SetLocalPosition(places[i]);
        bars[i]->SetLocalScale(sizes[i]);
    }
}

}  // namespace Quorvel
