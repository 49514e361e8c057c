#pragma once
// Draws the world's UI model with Dear ImGui: every root canvas in draw order, each node's Image,
// Text, Slider, Toggle and InputField, at the window pixels the model computes. Pointer hits,
// clicks, slider drags and hover stay with the UI model (it sees the same pointer events as the
// game); ImGui does the drawing and the text editing, whose edits reach the model through the
// UiModule queue.

#include "Gl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "GpuTextures.h"
#include "UiTextureAtlas.h"
#include "engine/Color.h"
#include "engine/RectTransform.h"
#include "engine/Vector.h"

struct ImDrawList;
struct ImFont;

namespace Engine {

class Canvas;
class FontAtlas;
class Image;
class InputField;
class Node;
class ScrollView;
class Selectable;
class Slider;
class Text;
class Texture2D;
class Toggle;
class UiModule;
class World;

class UiRenderer {
public:
    explicit UiRenderer(FontAtlas& fonts) : fonts(fonts) {}
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Emits the UI of `world` into the current ImGui frame (between NewFrame and Render).
    /// `pixelScale` is framebuffer pixels per window point, for picking sharp font sizes.
    void Draw(World& world, float pixelScale);

private:
    /// A node's rectangle on screen: its four corners (bottom-left, top-left, top-right,
    /// bottom-right), their bounds, and window points per canvas unit along its height.
    struct Placement {
        std::array<Vector2, 4> corners;
        Vector2 min, max;
        float pointsPerUnit = 1.0f;
        bool axisAligned = true;
        bool upright = true;  ///< axis-aligned, its top edge up and its left edge left (not turned or flipped)
    };

    bool Place(const RectTransform::Geometry& geometry, Placement& out) const;
    /// Whether the images, slider and toggle of a placed node can reach the clip rectangle; those
    /// wholly outside it (the hidden rows of a long scroll view) are left out, since the
    /// rasteriser would only throw their triangles away after paying for them. Text is left to
    /// ImGui, which skips the lines outside the clip itself, and input fields are always drawn.
    bool MayShow(const Placement& place) const;
    /// Draws `node` and its subtree. What a node would climb to its canvas for is handed down the
    /// walk instead: its geometry (from its parent's) and, in selectablePath, the controls above
    /// it whose tint its graphics may take.
    void DrawNode(Node& node, UiModule& module, const RectTransform::Geometry& geometry);
    void DrawImage(const Image& image, const Placement& place, bool isButtonFace);
    void DrawText(const Text& text, const Placement& place);
    void DrawSlider(const Slider& slider, const Placement& place);
    void DrawScrollThumb(const ScrollView& view, const Placement& place);
    void DrawToggle(const Toggle& toggle, const Placement& place);
    void DrawInputField(InputField& field, const Placement& place, bool hasBackground, UiModule& module);
    ImFont* FontFor(float points, bool bold);
    /// The GL texture an image draws from and the corners of its picture on it (ImGui's
    /// ImTextureID, then u0, v0, u1, v1): a place on the atlas page, or a texture of its own.
    struct TextureSource {
        void* id = nullptr;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    TextureSource SourceOf(const std::shared_ptr<const Texture2D>& texture);

    FontAtlas& fonts;  // sizes are rasterised as text first asks for them
    const Selectable* focus = nullptr;  // the control the arrow keys go to
    ImDrawList* drawList = nullptr;
    /// The Selectables on the nodes from the canvas down to the one being drawn (see
    /// Graphic::GetDisplayColor(path)).
    std::vector<Selectable*> selectablePath;
    float pixelScale = 1.0f;
    Vector2 display;
    GpuTextures textures{false};  // pictures too large for the atlas
    UiTextureAtlas atlas;
    /// Text being edited per input field node, while ImGui holds the field's focus.
    std::unordered_map<std::uint64_t, std::string> editing;
    std::uint64_t frame = 0;
};

}  // namespace Engine
