/*
 * Builds UI nodes out of small helpers that stack on each other: a node gets a RectTransform, is
 * placed in its parent, then receives image, text or button components. The composite builders run
 * that chain for a whole control and return its button, so the caller can attach click handlers.
 * Placement comes down to anchors, pivot, offset and size on the node's RectTransform, and nothing
 * is kept here between calls.
 */
#include "Scenes/UiKit.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace Quorvel::UiKit {

Engine::RectTransform* Rect(Engine::Node& node) {
    auto* rect = node.GetComponent<Engine::RectTransform>();
    return rect ? rect : node.AddComponent<Engine::RectTransform>();
}

Engine::Node* Element(Engine::World& world, const std::string& name, Engine::Node* parent) {
    // A parent that belongs to no world gets a template child instead of a node created in
    // `world`. A null parent takes the second branch and is passed on to CreateNode.
    Engine::Node* node = parent && !parent->GetWorld() ? Engine::World::CreateTemplateChild(*parent, name)
                                                       : world.CreateNode(name, parent);
    Rect(*node);
    return node;
}

void Stretch(Engine::Node& node) { Rect(node)->StretchToParent(); }

void AtFraction(Engine::Node& node, float x, float yFromTop, Engine::Vector2 size) {
    Engine::RectTransform* rect = Rect(node);
    // Anchors count y from the bottom, so the fraction is flipped: yFromTop 0.25 becomes anchor y
    // 0.75. Both anchors are the same point, which makes the size delta the full size.
    rect->SetAnchors({x, 1.0f - yFromTop}, {x, 1.0f - yFromTop});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta(size);
}

void AtOffset(Engine::Node& node, Engine::Vector2 anchor, Engine::Vector2 offset, Engine::Vector2 size) {
    Engine::RectTransform* rect = Rect(node);
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(offset);
    rect->SetSizeDelta(size);
}

void FromTop(Engine::Node& node, float down, Engine::Vector2 size, float x) {
    // y grows upwards, so `down` is negated: 80 puts the centre at -80 from the top edge.
    AtOffset(node, {0.5f, 1.0f}, {x, -down}, size);
}

Engine::Image* AddImage(Engine::Node& node, Engine::Color color,
                        std::shared_ptr<const Engine::Texture2D> texture, bool catchesTaps) {
    auto* image = node.AddComponent<Engine::Image>();
    image->color = color;
    image->texture = std::move(texture);
    image->raycastTarget = catchesTaps;
    return image;
}

Engine::Text* AddText(Engine::Node& node, const std::string& text, float size, Engine::Color color, bool bold,
                      Engine::TextAnchor alignment) {
    auto* label = node.AddComponent<Engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

Engine::Text* Label(Engine::World& world, Engine::Node* parent, const std::string& name,
                    const std::string& text, float size, Engine::Color color, bool bold) {
    Engine::Node* node = Element(world, name, parent);
    Stretch(*node);
    return AddText(*node, text, size, color, bold);
}

Engine::Button* AddButton(Engine::Node& node, Engine::Color face) {
    // The face keeps the default catchesTaps = true, which gives the button a surface to be hit
    // on.
    AddImage(node, face);
    auto* button = node.AddComponent<Engine::Button>();
    // The face's own color is the whole look; a disabled button shows exactly what it is given.
    button->disabledColor = WHITE;
    return button;
}

Engine::Button* AddCaptionButton(Engine::World& world, Engine::Node* parent, const std::string& name,
                                 const std::string& caption, Engine::Color face, Engine::Vector2 anchor,
                                 Engine::Vector2 offset, Engine::Vector2 size, float fontSize,
                                 Engine::Color ink) {
    Engine::Node* node = Element(world, name, parent);
    AtOffset(*node, anchor, offset, size);
    Engine::Button* button = AddButton(*node, face);
    // The caption is a child stretched over the face, and since labels are not raycast targets,
    // taps on it still reach the button.
    Label(world, node, "Label", caption, fontSize, ink);
    return button;
}

Engine::Button* AddIconButton(Engine::World& world, Engine::Node* parent, const std::string& name,
                              const std::shared_ptr<const Engine::Texture2D>& icon, Engine::Color tint,
                              Engine::Vector2 anchor, Engine::Vector2 offset, float size) {
    Engine::Node* node = Element(world, name, parent);
    AtOffset(*node, anchor, offset, {size, size});
    Engine::Button* button = AddButton(*node, WHITE);
    Engine::Node* picture = Element(world, "Icon", node);
    // The picture is centred at 62% of the button's side, so a size of 100 gives a 62 by 62 icon
    // with a 19 unit margin all round.
    AtOffset(*picture, {0.5f, 0.5f}, {0.0f, 0.0f}, {size * 0.62f, size * 0.62f});
    // Taps must pass through the picture to the white face below, hence false.
    AddImage(*picture, tint, icon, false);
    return button;
}

}  // namespace Quorvel::UiKit
