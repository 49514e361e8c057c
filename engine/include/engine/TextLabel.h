#pragma once
// Text drawn in the 3D scene (counters on pigs and trays).

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace Engine {

/// Horizontal placement of a label's text relative to its node's origin.
enum class TextAlignment { Left, Center, Right };

/// One line (or several, split at '\n') of text in the node's local x-y plane: it reads along +x
/// with +y up and is seen from the -z side, so a camera looking along the node's forward reads it.
/// The node's origin is the vertical middle of the text block and, horizontally, its left end,
/// middle or right end by alignment. Node scale applies. Listed in the world's RenderRegistry from
/// Awake to OnDestroy.
class TextLabel : public Component {
public:
    TextLabel() = default;
    explicit TextLabel(std::string text) : text(std::move(text)) {}

    std::string text;
    Color color = Color::White();                     ///< alpha fades the text
    float fontSize = 0.5f;                            ///< character height in local units
    TextAlignment alignment = TextAlignment::Center;
    /// Drawn turned towards the camera whatever the node's rotation (position and scale still apply).
    bool faceCamera = false;
    /// A rounded pill drawn behind the text (alpha 0: none). It keeps its own alpha whatever the
    /// text color's, so a faded counter still sits on a solid backing and reads.
    Color backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Room between the text block and the pill's edge, as a fraction of fontSize.
    float backgroundPadding = 0.16f;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    bool IsEnabledFlag() const override { return enabled; }
    /// Whether the label draws this frame: enabled, with text, visible alpha, on a node active in a scene.
    bool IsVisible() const;

    void Awake() override;
    void OnDestroy() override;

private:
    bool enabled = true;
};

}  // namespace Engine
