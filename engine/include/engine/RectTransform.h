#pragma once
// The rectangle of a UI node, relative to its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (0,0 its bottom-left, 1,1 its top-right).
// The rectangle's size is the parent's size times (anchorMax - anchorMin) plus sizeDelta, so equal
// anchors give a fixed size and spread anchors stretch with the parent. The pivot is the point of
// the rectangle (again 0..1) that sits at anchoredPosition from the anchor reference point, the
// point between anchorMin and anchorMax at the pivot's fractions. Canvas units have y up.
//
// The node's local position is the pivot's place in the parent's local space, and it is kept so:
// setters write it at once, and UiModule::UpdateLayout rewrites it after parents changed size.
// Moving the node directly (SetLocalPosition) moves the rectangle: its new local x, y less the
// anchor reference it was last placed from becomes the anchoredPosition. The local z, rotation and scale
// apply as for any node. A node under a canvas without a RectTransform has its parent's rectangle, moved and
// scaled by its own transform.
//
// Geometry is computed on demand from the current values; layout groups only place their children
// in UiModule::UpdateLayout (every frame in step 2, and by the drawing backend before it draws).

#include <array>

#include "engine/Component.h"
#include "engine/Matrix4x4.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace Engine {

class Canvas;
class Node;

class RectTransform : public Component {
public:
    Vector2 GetAnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vector2 value);
    Vector2 GetAnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 GetPivot() const { return pivot; }
    void SetPivot(Vector2 value);
    /// The pivot's offset from the anchor reference point, canvas units.
    Vector2 GetAnchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    Vector2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 value);
    /// Fills the parent's rectangle: anchors (0,0)..(1,1), no size delta, no offset.
    void StretchToParent();

    // ---- geometry ------------------------------------------------------------------------------
    /// The rectangle in the node's own local space (the pivot at the origin), canvas units, y up.
    Rect GetRect() const;
    Vector2 GetSize() const { return GetRect().Size(); }
    /// Bounds of the rectangle in its root canvas's units (y up); empty outside a canvas.
    Rect GetCanvasRect() const;
    /// Bounds in window pixels (origin top-left, y down); empty when it cannot be placed on screen.
    Rect GetScreenRect() const;
    /// Corners in window pixels: bottom-left, top-left, top-right, bottom-right of the rectangle.
    /// False outside a canvas, or for a world-space canvas that cannot be projected now.
    bool GetScreenCorners(std::array<Vector2, 4>& corners) const;
    /// Corners in world space, in the same order; world-space canvases only (false otherwise).
    bool GetWorldCorners(std::array<Vector3, 4>& corners) const;
    /// Whether a window pixel lies on the rectangle (edges included).
    bool Contains(Vector2 screenPoint) const;
    /// The root canvas above (or on) this node, or nullptr.
    Canvas* GetCanvas() const;

    /// Adopts a direct move of the node, then writes the pivot's place into its local x, y.
    void ApplyToNode();
    /// The same, with the parent's rectangle already known (a walk down the tree passes it on
    /// rather than climbing to the canvas again for every node).
    void ApplyToNode(const Rect& parentRect);
    void Awake() override;

    // ---- the same geometry for any node, with or without a RectTransform ------------------------
    /// The node's rectangle in its own local space (a root canvas: the canvas rectangle).
    static Rect LocalRectOf(const Node& node);
    static bool ScreenCornersOf(const Node& node, std::array<Vector2, 4>& corners);
    static bool WorldCornersOf(const Node& node, std::array<Vector3, 4>& corners);
    /// Whether a window pixel lies on the node's rectangle (edges included).
    static bool NodeContains(const Node& node, Vector2 screenPoint);
    /// The centre of the node's rectangle in window pixels; false when it is not on a canvas.
    static bool ScreenCenterOf(const Node& node, Vector2& center);

    // ---- the same geometry, handed down a walk of the tree ---------------------------------------
    /// A node's rectangle and its place in its root canvas. A walk down the tree takes a child's
    /// from its parent's (ChildGeometry) instead of climbing to the canvas again for every node;
    /// the figures are the same as the climb gives.
    struct Geometry {
        Canvas* canvas = nullptr;  ///< the root canvas
        Rect rect;                 ///< the node's rectangle in its own local space (LocalRectOf)
        Matrix4x4 toCanvas;        ///< from the node's local space into the root canvas's
    };
    /// The geometry of `node`, climbing to its root canvas; false outside a canvas.
    static bool GeometryOf(const Node& node, Geometry& out);
    /// The geometry of `child` from its parent's.
    static Geometry ChildGeometry(const Geometry& parent, const Node& child);
    /// ScreenCornersOf for a node of this geometry.
    static bool ScreenCornersOf(const Geometry& geometry, std::array<Vector2, 4>& corners);

    /// The anchor reference point inside a parent rectangle (parent-local units).
    Vector2 AnchorReference(const Rect& parentRect) const;
    /// This rectangle in its own local space, for a given parent rectangle.
    Rect RectFromParent(const Rect& parentRect) const;
    /// The anchored position, counting a direct move of the node not yet adopted (taken relative
    /// to the anchor reference the node was last placed from).
    Vector2 EffectiveAnchoredPosition() const;

private:
    bool IsOnRootCanvas() const;
    Rect ParentRect() const;
    void Capture() { Capture(ParentRect()); }
    void Capture(const Rect& parentRect);
    void Write() { Write(ParentRect()); }
    void Write(const Rect& parentRect);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 lastWritten;      // the local x, y written last; a different value means a direct move
    Vector2 syncedReference;  // the anchor reference lastWritten was computed from
    bool synced = false;
};

}  // namespace Engine
