#pragma once
// The root of a UI tree: a screen overlay scaled from a reference resolution, or a panel placed in
// the 3D scene by its node.
//
// Screen space: the canvas covers the whole window. Its size in canvas units is the window size
// divided by the scale factor, where the scale factor blends the width ratio and the height ratio
// to the reference resolution logarithmically: 2^lerp(log2(W / refW), log2(H / refH), match).
// matchWidthOrHeight 0 keeps the reference width on screen, 1 the reference height; the default
// 0.5 balances the two, so a landscape window neither squeezes a portrait layout to a sliver nor
// crops it. On a phone-shaped window (9:16) all three give the same scale. Canvas units have y up,
// the origin at the window centre; the canvas node's own transform is not used.
//
// World space: the canvas is a rectangle in its node's local x-y plane, sized by the sizeDelta of
// the RectTransform on the same node (and placed around its pivot); the node's transform places
// it in the scene. One canvas unit is one local unit of the node.
//
// Only a canvas with no canvas above it counts as a root; a Canvas component nested inside another
// canvas is ignored and its node is an ordinary UI node.

#include "engine/Behaviour.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace Engine {

class Node;

class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpace;
    Vector2 referenceResolution{1080.0f, 1920.0f};  ///< canvas units a reference phone screen spans
    float matchWidthOrHeight = 0.5f;                ///< 0 match width .. 1 match height (clamped)
    int sortOrder = 0;                              ///< higher draws later (on top) and is hit first

    bool IsWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
    /// Window pixels per canvas unit (screen space); 1 for world space.
    float GetScaleFactor() const;
    /// The canvas rectangle in its own units, around its origin (see the header comment).
    Rect GetRect() const;
    /// True when no ancestor node carries a Canvas.
    bool IsRootCanvas() const;
    /// Whether the canvas takes part now: enabled on an active scene node.
    bool IsVisible() const { return IsActiveAndEnabled(); }

    /// The root canvas that `node` belongs to (on the node itself or an ancestor), or nullptr.
    static Canvas* FindRootCanvas(const Node& node);

    /// Makes sure the world's UiModule exists, so that the pointer reaches the UI from the first
    /// frame on, also where nothing else looks the module up (a headless run).
    void Awake() override;
    /// Leaves the module's list of canvases.
    void OnDestroy() override;
};

}  // namespace Engine
