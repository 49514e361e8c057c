#pragma once
// The pieces the screens are built from, shared by the game's and the editor's UI builders: the
// toy world's palette, rectangles placed by screen fraction or by offset, images, labels and
// buttons. Every function creates nodes in the world it is given (or the node's own world).

#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/TextAnchor.h"
#include "engine/Vector.h"

namespace Engine {
class Button;
class Image;
class Node;
class RectTransform;
class Text;
class Texture2D;
class World;
}  // namespace Engine

namespace Quorvel::UiKit {

// ---- palette: the toy world's pastels, with a dark ink for text on light faces ------------------
constexpr Engine::Color INK{0.24f, 0.2f, 0.3f, 1.0f};
constexpr Engine::Color SOFT_INK{0.42f, 0.36f, 0.48f, 1.0f};
constexpr Engine::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Engine::Color PINK{0.96f, 0.42f, 0.64f, 1.0f};
constexpr Engine::Color BLUE{0.36f, 0.62f, 0.96f, 1.0f};
constexpr Engine::Color GOLD{1.0f, 0.7f, 0.12f, 1.0f};
constexpr Engine::Color GREEN{0.36f, 0.78f, 0.46f, 1.0f};
constexpr Engine::Color CORAL{1.0f, 0.52f, 0.42f, 1.0f};
constexpr Engine::Color BROWN{0.62f, 0.4f, 0.12f, 1.0f};
constexpr Engine::Color DIM{0.1f, 0.06f, 0.16f, 0.55f};
constexpr Engine::Color GLASS{1.0f, 1.0f, 1.0f, 0.6f};

/// The node's RectTransform, added when it has none.
Engine::RectTransform* Rect(Engine::Node& node);
/// A UI node named `name` under parent, with a RectTransform.
Engine::Node* Element(Engine::World& world, const std::string& name, Engine::Node* parent);
/// Fills the parent's rectangle.
void Stretch(Engine::Node& node);
/// Centred at a fraction of the parent's width and of its height counted from the top.
void AtFraction(Engine::Node& node, float x, float yFromTop, Engine::Vector2 size);
/// Centred at an offset (canvas units, y up) from an anchor point of the parent.
void AtOffset(Engine::Node& node, Engine::Vector2 anchor, Engine::Vector2 offset, Engine::Vector2 size);
/// Centred `down` units below the parent's top edge, `x` units right of its middle.
void FromTop(Engine::Node& node, float down, Engine::Vector2 size, float x = 0.0f);
/// An image in `color`, optionally showing `texture`; catchesTaps makes it a hit-test target.
Engine::Image* AddImage(Engine::Node& node, Engine::Color color,
                        std::shared_ptr<const Engine::Texture2D> texture = nullptr, bool catchesTaps = true);
/// A label on the node; labels never catch taps.
Engine::Text* AddText(Engine::Node& node, const std::string& text, float size, Engine::Color color,
                      bool bold = true, Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
/// A label filling its parent.
Engine::Text* Label(Engine::World& world, Engine::Node* parent, const std::string& name,
                    const std::string& text, float size, Engine::Color color, bool bold = true);
/// A button whose face is an image in `face`.
Engine::Button* AddButton(Engine::Node& node, Engine::Color face);
/// A button named `name` with a bold caption, centred at an offset from an anchor of the parent.
Engine::Button* AddCaptionButton(Engine::World& world, Engine::Node* parent, const std::string& name,
                                 const std::string& caption, Engine::Color face, Engine::Vector2 anchor,
                                 Engine::Vector2 offset, Engine::Vector2 size, float fontSize = 40.0f,
                                 Engine::Color ink = WHITE);
/// A square white button showing an icon in `tint`, centred at an offset from an anchor.
Engine::Button* AddIconButton(Engine::World& world, Engine::Node* parent, const std::string& name,
                              const std::shared_ptr<const Engine::Texture2D>& icon, Engine::Color tint,
                              Engine::Vector2 anchor, Engine::Vector2 offset, float size);

}  // namespace Quorvel::UiKit
