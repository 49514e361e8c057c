#include "Core/TapTargets.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <utility>

#include "Core/GameManager.h"
#include "Game/PigController.h"
#include "engine/Camera.h"
#include "engine/Node.h"

namespace Quorvel {

namespace {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

// A pig's reach in its container's units (before the container's scale): its height with the
// counter on its back, and half its depth.
constexpr float PIG_HEIGHT = 1.3f;
constexpr float PIG_HALF_DEPTH = 0.5f;
// How far towards the second pig of a column (a share of the row spacing) the front pig's
// rectangle reaches.
constexpr float FRONT_REACH = 0.7f;
// A holding crate below the slot's origin, and half its depth.
constexpr float CRATE_DEPTH = 0.55f;
constexpr float CRATE_HALF_DEPTH = 0.55f;

struct Span {
    float lo = FLT_MAX, hi = -FLT_MAX;
    void Add(float v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

/// The screen rows a box of `node`'s local space covers.
Span Rows(const Engine::Camera::ScreenProjection& camera, const Engine::Node& node, Vector3 min, Vector3 max) {
    Span rows;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        rows.Add(camera.Project(node.TransformPoint(local)).y);
    }
    return rows;
}

/// The screen columns between two local x positions, both taken at one height and depth, so that
/// neighbours, which share a boundary point, share a screen edge.
Span Columns(const Engine::Camera::ScreenProjection& camera, const Engine::Node& node, float x0, float x1, float y,
             float z) {
    Span columns;
    columns.Add(camera.Project(node.TransformPoint({x0, y, z})).x);
    columns.Add(camera.Project(node.TransformPoint({x1, y, z})).x);
    return columns;
}

Rect ToRect(const Span& columns, const Span& rows) {
    if (columns.lo > columns.hi || rows.lo > rows.hi) return {};
    return Rect::MinMax({columns.lo, rows.lo}, {columns.hi, rows.hi});
}

// An empty column takes no press: its rectangle is cleared.
void ClearEmptyColumns(const GameManager& gm, TapTargets::Layout& layout) {
    for (std::size_t c = 0; c < layout.columns.size(); ++c)
        if (gm.deckColumns[c].empty()) layout.columns[c] = Engine::Rect{};
}

}  // namespace

TapTargets::Layout TapTargets::Compute(const GameManager& gm, const Engine::Camera& camera) {
    Layout layout = ComputeAll(gm, camera);
    ClearEmptyColumns(gm, layout);
    return layout;
}

TapTargets::Layout TapTargets::ComputeAll(const GameManager& gm, const Engine::Camera& view) {
    Layout layout;
    // Some two hundred corner points are projected: the camera's matrices are built once for all.
    const Engine::Camera::ScreenProjection camera = view.GetScreenProjection();
    std::vector<Span> deckColumns, deckRows, slotColumns, slotRows;

    if (const Engine::Node* deck = gm.deckContainer.Get()) {
        const int count = static_cast<int>(gm.deckColumns.size());
        for (int c = 0; c < count; ++c) {
            const float middle = gm.deckColSpacing * (static_cast<float>(c) - (count - 1) * 0.5f);
            const float x0 = middle - gm.deckColSpacing * 0.5f, x1 = middle + gm.deckColSpacing * 0.5f;
            deckColumns.push_back(Columns(camera, *deck, x0, x1, PIG_HEIGHT * 0.5f, 0.0f));
            // From behind the front pig well into the second one, which a plain press may not
            // launch anyway (with the hand picker armed the ray picks it).
            deckRows.push_back(Rows(camera, *deck, {x0, 0.0f, -PIG_HALF_DEPTH},
                                    {x1, PIG_HEIGHT, gm.deckRowSpacing * FRONT_REACH}));
        }
    }
    const Engine::Node* holding = gm.holdingContainer.Get();
    for (const auto& cube : gm.holdingCubes) {
        if (!cube || !cube->IsActiveInHierarchy() || !holding) break;
        const Vector3 at = holding->InverseTransformPoint(cube->GetPosition());
        const float x0 = at.x - gm.holdingSpacing * 0.5f, x1 = at.x + gm.holdingSpacing * 0.5f;
        slotColumns.push_back(Columns(camera, *holding, x0, x1, at.y + PIG_HEIGHT * 0.5f, at.z));
        slotRows.push_back(Rows(camera, *holding, {x0, at.y - CRATE_DEPTH, at.z - CRATE_HALF_DEPTH},
                                {x1, at.y + PIG_HEIGHT, at.z + CRATE_HALF_DEPTH}));
    }

    // The holding row stands above the deck on screen; where a slot's pig and a front pig would
    // share rows, the line halfway between them divides the two.
    float slotsBottom = -FLT_MAX, deckTop = FLT_MAX;
    for (const Span& rows : slotRows) slotsBottom = std::max(slotsBottom, rows.hi);
    for (const Span& rows : deckRows) deckTop = std::min(deckTop, rows.lo);
    if (!slotRows.empty() && !deckRows.empty() && slotsBottom > deckTop) {
        const float split = (slotsBottom + deckTop) * 0.5f;
        for (Span& rows : slotRows) rows.hi = std::min(rows.hi, split);
        for (Span& rows : deckRows) rows.lo = std::max(rows.lo, split);
    }
    for (std::size_t c = 0; c < deckColumns.size(); ++c) layout.columns.push_back(ToRect(deckColumns[c], deckRows[c]));
    for (std::size_t i = 0; i < slotColumns.size(); ++i)
        layout.slots.push_back(ToRect(slotColumns[i], slotRows[i]));
    return layout;
}

void TapTargets::Cache::Read(const GameManager& gm, const Engine::Camera& camera, Key& key) {
    key.view = camera.GetScreenProjection();
    // Stamps are read from nodes brought up to date, so that any later move gives a new one.
    const Engine::Node* deck = gm.deckContainer.Get();
    key.deck = deck ? deck->GetInstanceId() : 0;
    key.deckStamp = deck ? (deck->GetLocalToWorldMatrix(), deck->GetTransformStamp()) : 0;
    const Engine::Node* holding = gm.holdingContainer.Get();
    key.holding = holding ? holding->GetInstanceId() : 0;
    key.holdingStamp = holding ? (holding->GetLocalToWorldMatrix(), holding->GetTransformStamp()) : 0;
    key.columns = gm.deckColumns.size();
    key.deckColSpacing = gm.deckColSpacing;
    key.deckRowSpacing = gm.deckRowSpacing;
    key.holdingSpacing = gm.holdingSpacing;
    key.cubes.clear();
    for (const auto& handle : gm.holdingCubes) {
        const Engine::Node* cube = handle.Get();
        Cube entry;
        if (cube) {
            entry.id = cube->GetInstanceId();
            cube->GetLocalToWorldMatrix();
            entry.stamp = cube->GetTransformStamp();
            entry.active = cube->IsActiveInHierarchy();
        }
        key.cubes.push_back(entry);
        if (!cube || !entry.active || !holding) break;
    }
}

bool TapTargets::Cache::Same(const Key& a, const Key& b) {
    // The projection is compared bit for bit: equal figures give equal rectangles.
    if (std::memcmp(&a.view.view, &b.view.view, sizeof a.view.view) != 0 ||
        std::memcmp(&a.view.projection, &b.view.projection, sizeof a.view.projection) != 0 ||
        std::memcmp(&a.view.size, &b.view.size, sizeof a.view.size) != 0)
        return false;
    if (a.deck != b.deck || a.deckStamp != b.deckStamp || a.holding != b.holding ||
        a.holdingStamp != b.holdingStamp || a.columns != b.columns)
        return false;
    if (std::memcmp(&a.deckColSpacing, &b.deckColSpacing, sizeof(float)) != 0 ||
        std::memcmp(&a.deckRowSpacing, &b.deckRowSpacing, sizeof(float)) != 0 ||
        std::memcmp(&a.holdingSpacing, &b.holdingSpacing, sizeof(float)) != 0)
        return false;
    if (a.cubes.size() != b.cubes.size()) return false;
    for (std::size_t i = 0; i < a.cubes.size(); ++i)
        if (a.cubes[i].id != b.cubes[i].id || a.cubes[i].stamp != b.cubes[i].stamp ||
            a.cubes[i].active != b.cubes[i].active)
            return false;
    return true;
}

const TapTargets::Layout& TapTargets::Cache::Get(const GameManager& gm, const Engine::Camera& camera) {
    Read(gm, camera, probe);
    if (!valid || !Same(probe, key)) {
        full = ComputeAll(gm, camera);
        std::swap(key, probe);
        valid = true;
    }
    layout.columns.assign(full.columns.begin(), full.columns.end());
    layout.slots.assign(full.slots.begin(), full.slots.end());
    ClearEmptyColumns(gm, layout);
    return layout;
}

int TapTargets::ColumnAt(const Layout& layout, Vector2 point) {
    for (std::size_t c = 0; c < layout.columns.size(); ++c)
        if (layout.columns[c].Contains(point)) return static_cast<int>(c);
    return -1;
}

PigController* TapTargets::PigAt(const GameManager& gm, const Layout& layout, Vector2 point) {
    const int column = ColumnAt(layout, point);
    if (column >= 0 && static_cast<std::size_t>(column) < gm.deckColumns.size()) {
        const auto& pigs = gm.deckColumns[static_cast<std::size_t>(column)];
        return pigs.empty() ? nullptr : pigs.front().Get();
    }
    for (std::size_t i = 0; i < layout.slots.size() && i < gm.holdingPigs.size(); ++i)
        if (layout.slots[i].Contains(point)) return gm.holdingPigs[i].Get();
    return nullptr;
}

}  // namespace Quorvel
