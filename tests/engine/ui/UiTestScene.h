#pragma once
// A screen-space canvas on the default 540 x 960 window (scale 0.5 from 1080 x 1920) and a helper
// that adds rectangles to it.

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace UiTest {

/// A child UI node with a RectTransform (anchors and pivot at the centre unless changed).
inline Engine::RectTransform* AddRect(Engine::World& world, Engine::Node* parent, const char* name,
                                      Engine::Vector2 anchoredPosition, Engine::Vector2 size) {
    Engine::Node* node = world.CreateNode(name, parent);
    auto* rt = node->AddComponent<Engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

/// A root screen-space canvas node.
inline Engine::Canvas* AddCanvas(Engine::World& world, const char* name = "Canvas", int sortOrder = 0) {
    Engine::Node* node = world.CreateNode(name);
    node->AddComponent<Engine::RectTransform>();
    auto* canvas = node->AddComponent<Engine::Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

}  // namespace UiTest
