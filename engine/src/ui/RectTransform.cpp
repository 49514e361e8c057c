/*
 * Places rectangles relative to their parents and maps them to canvas, world and window space. A
 * position is held twice, as an anchored offset here and as the node's local position: Capture
 * adopts a move made directly on the node, Write pushes the offset back, and lastWritten with
 * syncedReference tells the two apart. Geometry queries leave that state alone; they start at the
 * root canvas, compose transforms down to the node and then project the result. A node carrying
 * the root canvas takes no part in the sync.
 */
#include "engine/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Matrix4x4.h"
#include "engine/Node.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Engine {

namespace {

using Geometry = RectTransform::Geometry;

bool ComputeGeometry(const Node& node, Geometry& g) { return RectTransform::GeometryOf(node, g); }

// Corners run around the perimeter, which PointInQuad depends on: a crossed order would break its
// edge test.
std::array<Vector3, 4> LocalCorners(const Rect& r) {
    Vector2 lo = r.Min(), hi = r.Max();
    return {{{lo.x, lo.y, 0.0f}, {lo.x, hi.y, 0.0f}, {hi.x, hi.y, 0.0f}, {hi.x, lo.y, 0.0f}}};
}

// Canvas-space point -> window pixel.
bool CanvasToScreen(const Canvas& canvas, Vector3 p, Vector2& out) {
    World* w = canvas.GetWorld();
    if (!w) return false;
    if (canvas.IsWorldSpace()) {
        const UiModule* ui = w->TryGetModule<UiModule>();
        return ui && ui->ProjectToScreen(canvas.GetNode()->GetLocalToWorldMatrix().MultiplyPoint3x4(p), out);
    }
    float s = canvas.GetScaleFactor();
    // Canvas space has its origin at the centre with y up, window pixels start at the top left
    // with y down. At scale 2 in a 1920x1080 window, (100, 50) becomes (1160, 440).
    out = {p.x * s + static_cast<float>(w->ScreenWidth()) * 0.5f,
           static_cast<float>(w->ScreenHeight()) * 0.5f - p.y * s};
    return true;
}

// Tests which side of each edge the point lies on. Mixed signs mean outside; accepting either sign
// throughout makes the winding irrelevant, so mirrored rectangles work. A zero cross product sets
// neither flag, so points on the border count as inside.
bool PointInQuad(Vector2 p, const std::array<Vector2, 4>& q) {
    float area = 0.0f;
    for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    if (area == 0.0f) return false;  // a degenerate rectangle covers nothing
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = q[i], b = q[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive = positive || cross > 0.0f;
        negative = negative || cross < 0.0f;
    }
    return !(positive && negative);
}

Rect Bounds(const std::array<Vector2, 4>& points) {
    // Starts from a real point, not zero, so the bounds don't stretch to include the origin.
    Vector2 lo = points[0], hi = points[0];
    for (const Vector2& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

}  // namespace

// ---- values -------------------------------------------------------------------------------------

void RectTransform::SetAnchorMin(Vector2 value) {
    if (value == anchorMin) return;
    // Must come before the anchor changes: on a first sync, Capture derives the reference from the
    // current anchors, and a direct move has to be measured against the old ones. Write then moves
    // the node while the offset stays the same.
    Capture();
    anchorMin = value;
    Write();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    if (value == anchorMax) return;
    Capture();
    anchorMax = value;
    Write();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin && max == anchorMax) return;
    Capture();
    anchorMin = min;
    anchorMax = max;
    Write();
}

void RectTransform::SetPivot(Vector2 value) {
    if (value == pivot) return;
    Capture();
    pivot = value;
    Write();
}

Vector2 RectTransform::GetAnchoredPosition() const {
    // On the root canvas the node is never synced, so its position says nothing about the offset
    // and the stored value is returned.
    return IsOnRootCanvas() ? anchoredPosition : EffectiveAnchoredPosition();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    // No early return: an explicit position also overrides a direct move not yet adopted.
    anchoredPosition = value;
    Write();
}

// No Write is needed, because the node sits at its pivot and that position depends on anchors,
// pivot and offset, not on size.
void RectTransform::SetSizeDelta(Vector2 value) { sizeDelta = value; }

// Skips Capture because the offset is reset to zero anyway, which discards any direct move.
void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {};
    anchoredPosition = {};
    Write();
}

// Finds the point in the parent that the offset is measured from, by placing the pivot between the
// two anchors. With parent x -400 and width 800, anchors 0.25 and 0.75 and pivot 0.5, the fraction
// is 0.5 and the reference x is 0.
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    Vector2 f{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
              anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {parentRect.x + parentRect.width * f.x, parentRect.y + parentRect.height * f.y};
}

// The result is in the node's own space, with the pivot at the origin. For a parent width of 800,
// anchors 0.25 and 0.75, sizeDelta.x 20 and pivot 0.5, the width is 420 and x is -210.
Rect RectTransform::RectFromParent(const Rect& parentRect) const {
    Vector2 size{parentRect.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 parentRect.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Reads the offset as Capture would leave it, without storing anything, so const queries see a
// direct move before it is adopted. With reference x 80 and offset 20 the node was written at 100;
// if it now stands at 130, the result is 50.
Vector2 RectTransform::EffectiveAnchoredPosition() const {
    if (!GetNode()) return anchoredPosition;
    Vector3 local = GetNode()->GetLocalPosition();
    Vector2 current{local.x, local.y};
    if (current == lastWritten) return anchoredPosition;
    return current - (synced ? syncedReference : AnchorReference(ParentRect()));
}

// ---- node sync -----------------------------------------------------------------------------------

bool RectTransform::IsOnRootCanvas() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}

Rect RectTransform::ParentRect() const {
    const Node* parent = GetNode() ? GetNode()->GetParent() : nullptr;
    return parent ? LocalRectOf(*parent) : Rect{};
}

void RectTransform::Capture(const Rect& parentRect) {
    if (!GetNode() || IsOnRootCanvas()) return;
    if (!synced) {
        // First placement (a new component, or a clone of a template never placed): a position the
        // node already has is where its pivot is meant to be.
        syncedReference = AnchorReference(parentRect);
        synced = true;
    }
    Vector3 local = GetNode()->GetLocalPosition();
    Vector2 current{local.x, local.y};
    if (current == lastWritten) return;
    // Subtracts the reference of the last write, not one from the new parent size, so a resize
    // isn't mistaken for a move. A node moved to 30 against reference 0 keeps offset 30, and Write
    // places it at 130 if the reference has become 100.
    anchoredPosition = current - syncedReference;
    lastWritten = current;
}

void RectTransform::Write(const Rect& parentRect) {
    if (!GetNode() || IsOnRootCanvas()) return;
    Vector2 reference = AnchorReference(parentRect);
    Vector2 want = reference + anchoredPosition;
    Vector3 local = GetNode()->GetLocalPosition();
    // Touches the node only when x or y differs, and preserves z, which layout doesn't control.
    if (local.x != want.x || local.y != want.y) GetNode()->SetLocalPosition({want.x, want.y, local.z});
    // Recorded even when the node was already in place, so the next Capture doesn't take this
    // position for a direct move.
    lastWritten = want;
    syncedReference = reference;
    synced = true;
}

void RectTransform::ApplyToNode() { ApplyToNode(ParentRect()); }

void RectTransform::ApplyToNode(const Rect& parentRect) {
    // Capture has to run first; Write would otherwise overwrite a direct move before it was
    // adopted.
    Capture(parentRect);
    Write(parentRect);
}

void RectTransform::Awake() { ApplyToNode(); }

// ---- geometry ------------------------------------------------------------------------------------

Rect RectTransform::GetRect() const { return GetNode() ? LocalRectOf(*GetNode()) : RectFromParent({}); }

Rect RectTransform::GetCanvasRect() const {
    Geometry g;
    if (!GetNode() || !ComputeGeometry(*GetNode(), g)) return {};
    std::array<Vector2, 4> points;
    auto corners = LocalCorners(g.rect);
    for (int i = 0; i < 4; ++i) {
        Vector3 p = g.toCanvas.MultiplyPoint3x4(corners[i]);
        points[i] = {p.x, p.y};
    }
    // Rotation can tilt the corners, so this is the axis-aligned box around them, not the
    // rectangle itself.
    return Bounds(points);
}

Rect RectTransform::GetScreenRect() const {
    std::array<Vector2, 4> corners;
    return GetScreenCorners(corners) ? Bounds(corners) : Rect{};
}

bool RectTransform::GetScreenCorners(std::array<Vector2, 4>& corners) const {
    return GetNode() && ScreenCornersOf(*GetNode(), corners);
}

bool RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    return GetNode() && WorldCornersOf(*GetNode(), corners);
}

bool RectTransform::Contains(Vector2 screenPoint) const {
    return GetNode() && NodeContains(*GetNode(), screenPoint);
}

Canvas* RectTransform::GetCanvas() const { return GetNode() ? Canvas::FindRootCanvas(*GetNode()) : nullptr; }

// Recurses up to the root canvas and resolves sizes on the way back. A node without a
// RectTransform passes its parent's rectangle through, and with no root canvas above, the topmost
// parent rectangle is empty.
Rect RectTransform::LocalRectOf(const Node& node) {
    if (const Canvas* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->GetRect();
    Rect parent = node.GetParent() ? LocalRectOf(*node.GetParent()) : Rect{};
    if (const RectTransform* rt = node.GetComponent<RectTransform>()) return rt->RectFromParent(parent);
    return parent;
}

bool RectTransform::ScreenCornersOf(const Node& node, std::array<Vector2, 4>& corners) {
    Geometry g;
    return ComputeGeometry(node, g) && ScreenCornersOf(g, corners);
}

bool RectTransform::GeometryOf(const Node& node, Geometry& out) {
    Canvas* canvas = Canvas::FindRootCanvas(node);
    if (!canvas) return false;
    // Down from the canvas, as a walk of the tree hands it on.
    std::vector<const Node*> chain;
    // Stops below the canvas node, so toCanvas excludes the canvas's own transform. For the canvas
    // node itself the chain is empty and the matrix stays identity.
    for (const Node* n = &node; n != canvas->GetNode(); n = n->GetParent()) chain.push_back(n);
    Geometry g;
    g.canvas = canvas;
    g.rect = canvas->GetRect();
    g.toCanvas = Matrix4x4::Identity();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) g = ChildGeometry(g, **it);
    out = g;
    return true;
}

RectTransform::Geometry RectTransform::ChildGeometry(const Geometry& parent, const Node& child) {
    Geometry g;
    g.canvas = parent.canvas;
    g.rect = parent.rect;
    Vector3 local = child.GetLocalPosition();
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
        // From the anchors rather than the node: the node lags behind until the next layout when a
        // parent changed size.
        const Vector2 reference = rt->AnchorReference(parent.rect);
        const Vector2 pivotAt = reference + rt->EffectiveAnchoredPosition();
        local.x = pivotAt.x;
        local.y = pivotAt.y;
        g.rect = rt->RectFromParent(parent.rect);
    }
    // The parent matrix goes on the left, so a point passes through the child's transform first.
    g.toCanvas = parent.toCanvas * Matrix4x4::TRS(local, child.GetLocalRotation(), child.GetLocalScale());
    return g;
}

bool RectTransform::ScreenCornersOf(const Geometry& g, std::array<Vector2, 4>& corners) {
    if (!g.canvas) return false;
    auto local = LocalCorners(g.rect);
    // Stops at the first corner that can't be projected, so corners may be partly filled when this
    // returns false.
    for (int i = 0; i < 4; ++i)
        if (!CanvasToScreen(*g.canvas, g.toCanvas.MultiplyPoint3x4(local[i]), corners[i])) return false;
    return true;
}

bool RectTransform::WorldCornersOf(const Node& node, std::array<Vector3, 4>& corners) {
    Geometry g;
    if (!ComputeGeometry(node, g) || !g.canvas->IsWorldSpace()) return false;
    // Adds the canvas node's transform, which toCanvas leaves out. Canvases outside world space
    // were rejected above.
    Matrix4x4 toWorld = g.canvas->GetNode()->GetLocalToWorldMatrix() * g.toCanvas;
    auto local = LocalCorners(g.rect);
    for (int i = 0; i < 4; ++i) corners[i] = toWorld.MultiplyPoint3x4(local[i]);
    return true;
}

bool RectTransform::NodeContains(const Node& node, Vector2 screenPoint) {
    std::array<Vector2, 4> corners;
    return ScreenCornersOf(node, corners) && PointInQuad(screenPoint, corners);
}

bool RectTransform::ScreenCenterOf(const Node& node, Vector2& center) {
    Geometry g;
    if (!ComputeGeometry(node, g)) return false;
    // The local origin is the pivot, not the centre, so the centre is taken from the rectangle: a
    // 200x100 one with pivot (0, 0) gives (100, 50).
    Vector2 c = g.rect.Center();
    return CanvasToScreen(*g.canvas, g.toCanvas.MultiplyPoint3x4({c.x, c.y, 0.0f}), center);
}

}  // namespace Engine
