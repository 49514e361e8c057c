/*
 * Paints the world's UI into one undecorated ImGui window that covers the display. Draw updates
 * the layout, stores the focus, display size and pixel scale in members, and walks each canvas
 * from its node down. DrawNode turns a node's geometry into a screen placement, paints the node's
 * components by kind and then its children, so children lie over their parents. The draw helpers
 * read drawList, selectablePath and the stored values, so they need a Draw call in progress. Input
 * fields do more than paint: they run a live ImGui text widget and hand edits to the UI module's
 * queue.
 */
#include "UiRenderer.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "FontAtlas.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/RectTransform.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/TextAnchor.h"
#include "engine/Texture.h"
#include "engine/Toggle.h"
#include "engine/UiModule.h"
#include "engine/World.h"

namespace Engine {

namespace {

ImU32 ToU32(Color c) {
    // Channels are limited to 0..1 before they are packed into bytes, so a channel of 1.2 comes
    // out as 255.
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Alpha is left alone, so a darker shade stays exactly as see-through as its source.
Color Scaled(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }
// Multiplies the alpha rather than replacing it: the 0.18 shadow under a half-faded button becomes
// 0.09.
Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
// The weight belongs to the second colour: 0.7, as used for disabled controls, keeps 30% of a and
// takes 70% of b.
Color Mix(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }

ImVec2 ToIm(Vector2 v) { return ImVec2(v.x, v.y); }

// The look of the controls the model leaves to the backend.
constexpr Color TRACK_COLOR{0.86f, 0.88f, 0.92f, 1.0f};
constexpr Color ACCENT_COLOR{0.30f, 0.66f, 0.98f, 1.0f};
constexpr Color CHECK_ON_COLOR{0.35f, 0.78f, 0.45f, 1.0f};
constexpr Color FIELD_COLOR{1.0f, 1.0f, 1.0f, 0.96f};
constexpr Color OUTLINE_COLOR{0.0f, 0.0f, 0.0f, 0.14f};
constexpr Color SHADOW_COLOR{0.0f, 0.0f, 0.0f, 0.18f};

}  // namespace

UiRenderer::~UiRenderer() = default;

// Looks in the atlas first, so pictures packed together share one texture id and can share a draw
// call; otherwise the texture is used by itself and the UV fields keep their defaults. The integer
// texture name is widened to pointer size before it becomes ImGui's opaque id.
UiRenderer::TextureSource UiRenderer::SourceOf(const std::shared_ptr<const Texture2D>& texture) {
    if (const std::optional<UiTextureAtlas::Placement> place = atlas.Find(texture))
        return {reinterpret_cast<void*>(static_cast<std::uintptr_t>(place->texture)), place->uv.u0, place->uv.v0,
                place->uv.u1, place->uv.v1};
    return {reinterpret_cast<void*>(static_cast<std::uintptr_t>(textures.Get(texture)))};
}

// Fonts are picked in pixels while layout works in points: 16 points at a pixel scale of 2 asks
// for 32. Callers scale by the wanted size over the picked font's FontSize, so the text still
// measures 16 points.
ImFont* UiRenderer::FontFor(float points, bool bold) { return fonts.Pick(points * pixelScale, bold); }

// Fills the bounding box, orientation flags and unit scale from the four corners. On false, out
// may be partly written and must not be used; that happens when there are no corners or the
// resulting bounds are not finite.
bool UiRenderer::Place(const RectTransform::Geometry& geometry, Placement& out) const {
    if (!RectTransform::ScreenCornersOf(geometry, out.corners)) return false;
    out.min = out.max = out.corners[0];
    for (const Vector2& c : out.corners) {
        out.min = {std::min(out.min.x, c.x), std::min(out.min.y, c.y)};
        out.max = {std::max(out.max.x, c.x), std::max(out.max.y, c.y)};
    }
    const auto& c = out.corners;
    // Compares the left edge's x and the top edge's y with half a point of tolerance. A quarter
    // turn fails this and is drawn as a quad; a half turn passes, but is then not upright.
    out.axisAligned = std::fabs(c[0].x - c[1].x) < 0.5f && std::fabs(c[1].y - c[2].y) < 0.5f;
    // Screen y runs down: an upright rectangle has its top-left corner above its bottom-left one
    // and left of its top-right one.
    out.upright = out.axisAligned && c[1].y < c[0].y && c[1].x < c[2].x;
    const float unitsTall = geometry.rect.height;
    const float pointsTall = Vector2::Distance(c[0], c[1]);
    // A rectangle 50 units tall that spans 100 points gives 2 points per unit. A flat one would
    // divide by almost zero, so it takes the canvas's scale factor.
    if (unitsTall > 1e-4f) {
        out.pointsPerUnit = pointsTall / unitsTall;
    } else if (geometry.canvas) {
        out.pointsPerUnit = geometry.canvas->GetScaleFactor();
    }
    return std::isfinite(out.min.x) && std::isfinite(out.min.y) && std::isfinite(out.max.x) &&
           std::isfinite(out.max.y);
}

// Must be called between ImGui's NewFrame and Render, since it opens a window. A scale of zero or
// less, or NaN, counts as 1.
void UiRenderer::Draw(World& world, float scale) {
    ++frame;
    atlas.BeginFrame();
    pixelScale = scale > 0.0f ? scale : 1.0f;
    UiModule& module = world.GetModule<UiModule>();
    // Comes before the walk reads any geometry; otherwise nodes would be drawn where the previous
    // layout left them.
    module.UpdateLayout();
    focus = module.GetFocused();
    const ImGuiIO& io = ImGui::GetIO();
    display = {io.DisplaySize.x, io.DisplaySize.y};

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav;
    // The result is ignored on purpose: ImGui wants End called whatever Begin returns.
    ImGui::Begin("##ui", nullptr, flags);
    drawList = ImGui::GetWindowDrawList();
    // Starts empty for the walk. Each DrawNode call cuts the path back to the length it found, so
    // one canvas leaves nothing behind for the next.
    selectablePath.clear();
    for (Canvas* canvas : module.GetCanvasesInDrawOrder()) {
        RectTransform::Geometry geometry;
        if (canvas->GetNode() && RectTransform::GeometryOf(*canvas->GetNode(), geometry))
            DrawNode(*canvas->GetNode(), module, geometry);
    }
    ImGui::End();
    // The list belongs to the window just ended, so no pointer to it is kept between calls.
    drawList = nullptr;

    // Eviction waits until the walk has looked up this frame's textures. At 60 calls a second it
    // runs every two seconds.
    if (frame % 120 == 0) {
        textures.EvictUnused();
        atlas.EvictUnused();
    }
}

// A cheap, generous test: a 100 by 40 rectangle counts as visible until it is more than 50 points
// outside the current clip rectangle. That clip is the scroll view's while its children are drawn,
// so rows scrolled far away are skipped.
bool UiRenderer::MayShow(const Placement& place) const {
    // Room for what a graphic draws beyond its rectangle: a button's lip and shadow, a slider's
    // knob, a toggle's mark.
    const float margin = 0.5f * std::max(place.max.x - place.min.x, place.max.y - place.min.y);
    const ImVec2 clipMin = drawList->GetClipRectMin(), clipMax = drawList->GetClipRectMax();
    return place.max.x + margin >= clipMin.x && place.min.x - margin <= clipMax.x &&
           place.max.y + margin >= clipMin.y && place.min.y - margin <= clipMax.y;
}

// Needs geometry that carries a canvas. Within a node the order is fixed by kind, whatever the
// component order: images, slider, toggle, input field, then texts, so labels end up on top. A
// node that cannot be placed paints nothing itself, but its children are still visited.
void UiRenderer::DrawNode(Node& node, UiModule& module, const RectTransform::Geometry& geometry) {
    if (!node.IsActiveInHierarchy()) return;
    // In reverse component order, so that reading the path from its end meets this node's first,
    // in their order (as Graphic::GetDisplayColor's climb does).
    const std::size_t pathBelow = selectablePath.size();
    for (std::size_t i = node.GetComponentCount(); i-- > 0;)
        if (Selectable* s = detail::CastComponent<Selectable>(node.GetComponentAt(i))) selectablePath.push_back(s);
    const Canvas& canvas = *geometry.canvas;
    Placement place;
    const bool placed = Place(geometry, place);
    if (placed) {
        const Button* button = node.GetComponent<Button>();
        const bool shown = MayShow(place);
        bool hasBackground = false;
        for (std::size_t i = 0; i < node.GetComponentCount(); ++i) {
            const Image* image = detail::CastComponent<Image>(node.GetComponentAt(i));
            if (!image || !image->IsVisibleUnder(canvas)) continue;
            // Set even when the image is culled: it tells the input field that the node has a
            // picture of its own, not that it was drawn.
            hasBackground = true;
            // Only the image an active button names as its target gets the lip and gloss; other
            // images on the same node stay flat.
            const bool face = button && button->IsActiveAndEnabled() && button->GetTargetGraphic() == image;
            if (shown) DrawImage(*image, place, face);
        }
        if (const Slider* slider = node.GetComponent<Slider>(); shown && slider && slider->IsActiveAndEnabled())
            DrawSlider(*slider, place);
        if (const Toggle* toggle = node.GetComponent<Toggle>(); shown && toggle && toggle->IsActiveAndEnabled())
            DrawToggle(*toggle, place);
        // Runs even when the rectangle is out of view, because ImGui ends the editing of a widget
        // that is not submitted in a frame. A field being typed in would otherwise lose its focus
        // when scrolled away.
        if (InputField* field = node.GetComponent<InputField>(); field && field->IsActiveAndEnabled())
            DrawInputField(*field, place, hasBackground, module);
        // Texts are not held back by the visibility test: their lines are not cut to the
        // rectangle, so a long block can reach well past the margin allowed there.
        for (std::size_t i = 0; i < node.GetComponentCount(); ++i) {
            const Text* text = detail::CastComponent<Text>(node.GetComponentAt(i));
            if (text && text->IsVisibleUnder(canvas)) DrawText(*text, place);
        }
    }
    // A scroll view shows its content through its viewport only, with a thumb at its right edge
    // while there is more than fits.
    const ScrollView* view = node.GetComponent<ScrollView>();
    // ImGui clips to upright boxes only, so a turned scroll view draws its children unclipped and
    // without a thumb.
    const bool clips = placed && view && view->IsActiveAndEnabled() && place.axisAligned;
    // The last argument intersects with the clip already in force, so a nested scroll view cannot
    // draw outside the outer one.
    if (clips) ImGui::PushClipRect(ToIm(place.min), ToIm(place.max), true);
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        Node& child = *node.GetChild(i);
        if (child.IsActiveInHierarchy()) DrawNode(child, module, RectTransform::ChildGeometry(geometry, child));
    }
    if (clips) {
        // The clip is lifted before the thumb is drawn, and the thumb comes after the children so
        // that it lies over the content.
        ImGui::PopClipRect();
        if (view->CanScroll()) DrawScrollThumb(*view, place);
    }
    // Drops this node's selectables, so they do not affect the colours of its siblings.
    selectablePath.resize(pathBelow);
}

// The thumb's length is the visible share of the content and its position the scrolled share of
// the free track. A view 200 tall on content of 800 has a thumb of 50; at offset 300 of 600 it
// starts 75 below the top.
void UiRenderer::DrawScrollThumb(const ScrollView& view, const Placement& place) {
    const float height = place.max.y - place.min.y;
    const float content = view.GetContentHeight();
    if (height <= 0.0f || content <= 0.0f) return;
    // The 5% floor keeps the thumb visible on very long content.
    const float shown = std::clamp(view.GetViewportHeight() / content, 0.05f, 1.0f);
    const float along = view.GetMaxOffset() > 0.0f ? view.GetOffset() / view.GetMaxOffset() : 0.0f;
    const float thumb = height * shown;
    const float top = place.min.y + (height - thumb) * along;
    // At one point per unit the thumb is 10 wide and ends 5 short of the right edge.
    const float width = std::max(4.0f, 10.0f * place.pointsPerUnit);
    drawList->AddRectFilled(ImVec2(place.max.x - width * 1.5f, top), ImVec2(place.max.x - width * 0.5f, top + thumb),
                            ToU32({0.2f, 0.16f, 0.28f, 0.35f}), width * 0.5f);
}

void UiRenderer::DrawImage(const Image& image, const Placement& place, bool isButtonFace) {
    const Color color = image.GetDisplayColor(selectablePath);
    if (color.a <= 0.0f) return;
    // A plain rectangle looks the same turned half round or flipped; a picture does not.
    if (!place.axisAligned || (image.texture && !place.upright)) {
        // Turned shapes take this short path: square corners, and no lip, shadow or gloss even for
        // a button face.
        const auto& c = place.corners;
        if (image.texture) {
            // Corners run bottom-left, top-left, top-right, bottom-right; texture rows run
            // bottom-up, so the top corners take v1 as the upright path below does.
            const TextureSource source = SourceOf(image.texture);
            drawList->AddImageQuad(source.id, ToIm(c[1]), ToIm(c[2]), ToIm(c[3]), ToIm(c[0]),
                                   ImVec2(source.u0, source.v1), ImVec2(source.u1, source.v1),
                                   ImVec2(source.u1, source.v0), ImVec2(source.u0, source.v0), ToU32(color));
        } else {
            drawList->AddQuadFilled(ToIm(c[1]), ToIm(c[2]), ToIm(c[3]), ToIm(c[0]), ToU32(color));
        }
        return;
    }
    const Vector2 size = place.max - place.min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // Panels that fill the screen (dimmers, backgrounds) keep square corners; everything else is
    // a soft rounded card or button.
    const bool fillsScreen = size.x >= display.x * 0.98f && size.y >= display.y * 0.98f;
    // A picture brings its own outline in its alpha; only plain colour gets rounded corners.
    const float rounding = fillsScreen || image.texture
                               ? 0.0f
                               : std::min(std::min(size.x, size.y) * 0.22f, 36.0f * place.pointsPerUnit);
    // At one point per unit, a plain 200 by 50 card has a corner radius of 11, from its short
    // side; a 400 by 300 one would get 66 and is held to 36.
    ImVec2 p0 = ToIm(place.min), p1 = ToIm(place.max);

    if (isButtonFace) {
        // A toy button: a darker lip under the face and a faint shadow on what lies below.
        const float lip = std::max(2.0f, size.y * 0.07f);
        // Painted from the back forward: shadow, lip, face, gloss. At a height of 50 the lip shows
        // 3.5 points below the face and the shadow 5.6. Both follow the face's alpha, so the
        // button fades as one piece.
        drawList->AddRectFilled(ImVec2(p0.x, p0.y + lip * 1.6f), ImVec2(p1.x, p1.y + lip * 1.6f),
                                ToU32(WithAlpha(SHADOW_COLOR, color.a)), rounding);
        drawList->AddRectFilled(ImVec2(p0.x, p0.y + lip), ImVec2(p1.x, p1.y + lip),
                                ToU32(Scaled(color, 0.72f)), rounding);
    }
    if (image.texture) {
        // Texture rows run bottom-up; ImGui's v runs top-down.
        const TextureSource source = SourceOf(image.texture);
        drawList->AddImageRounded(source.id, p0, p1, ImVec2(source.u0, source.v1), ImVec2(source.u1, source.v0),
                                  ToU32(color), rounding);
    } else {
        drawList->AddRectFilled(p0, p1, ToU32(color), rounding);
    }
    if (isButtonFace) {
        const float inset = std::max(2.0f, size.y * 0.08f);
        // A faint highlight on the upper part: at a height of 50 it runs from 2.4 to 22.5 below
        // the top, 4 in from each side. The radius shrinks by the inset so that its corners follow
        // the face's.
        drawList->AddRectFilled(ImVec2(p0.x + inset, p0.y + inset * 0.6f),
                                ImVec2(p1.x - inset, p0.y + size.y * 0.45f),
                                ToU32({1.0f, 1.0f, 1.0f, 0.16f * color.a}), std::max(0.0f, rounding - inset));
    }
}

// Splits the text into lines first and draws afterwards, because vertical alignment needs the
// number of lines.
void UiRenderer::DrawText(const Text& text, const Placement& place) {
    if (text.text.empty()) return;
    const Color color = text.GetDisplayColor(selectablePath);
    if (color.a <= 0.0f) return;
    const float size = text.fontSize * place.pointsPerUnit;
    if (size < 1.0f) return;
    ImFont* font = FontFor(size, text.bold);
    if (!font) return;
    const float scale = size / font->FontSize;
    const float width = place.max.x - place.min.x;
    const float height = place.max.y - place.min.y;

    // Lines at '\n', then wrapped at word ends to the rectangle's width.
    struct Line {
        // Both pointers point into the component's own string, which must not change before the
        // lines are drawn; nothing is copied.
        const char* begin;
        const char* end;
        float width;
    };
    std::vector<Line> lines;
    const char* p = text.text.data();
    const char* end = p + text.text.size();
    // The test includes the end, so a trailing newline still yields a last, empty line: "a\n"
    // makes two.
    while (p <= end) {
        const char* stop = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!stop) stop = end;
        const char* s = p;
        // The body runs at least once, so an empty paragraph adds a line and keeps its height.
        do {
            const char* wrap = width > 1.0f ? font->CalcWordWrapPositionA(scale, s, stop, width) : stop;
            // Moves on even when nothing fits the width; without this a very narrow rectangle
            // would loop forever.
            if (wrap <= s) wrap = s + 1 <= stop ? s + 1 : stop;
            // Spaces at a break are left out of the measured width, which would otherwise push
            // centred and right-aligned lines off, and are skipped at the start of the next line.
            const char* lineEnd = wrap;
            while (lineEnd > s && lineEnd[-1] == ' ') --lineEnd;
            lines.push_back({s, lineEnd, font->CalcTextSizeA(size, FLT_MAX, 0.0f, s, lineEnd).x});
            s = wrap;
            while (s < stop && *s == ' ') ++s;
        } while (s < stop);
        p = stop + 1;
    }

    // Lines are exactly one font size apart. Three lines of 20 in a height of 100 leave 40 free,
    // and a fraction of 0.5 puts the first 20 below the top. A block taller than the rectangle
    // gives a negative offset and spills over.
    const float blockHeight = size * static_cast<float>(lines.size());
    float y = place.min.y + (height - blockHeight) * VerticalFraction(text.alignment);
    const ImU32 packed = ToU32(color);
    // Every size has a texture of its own.
    drawList->PushTextureID(font->ContainerAtlas->TexID);
    for (const Line& line : lines) {
        const float x = place.min.x + (width - line.width) * HorizontalFraction(text.alignment);
        // Whole-point positions keep the glyphs crisp. y itself stays unrounded, so the error does
        // not grow from line to line.
        drawList->AddText(font, size, ImVec2(std::round(x), std::round(y)), packed, line.begin, line.end);
        y += size;
    }
    drawList->PopTextureID();
}

void UiRenderer::DrawSlider(const Slider& slider, const Placement& place) {
    const Vector2 size = place.max - place.min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const float fraction = std::clamp(slider.GetNormalizedValue(), 0.0f, 1.0f);
    const bool active = slider.IsInteractable();
    // This is the knob's radius, so the knob is at most as tall as the slider and half as wide.
    const float knob = std::min(size.y * 0.5f, size.x * 0.25f);
    const float track = std::max(3.0f, size.y * 0.28f);
    const float midY = (place.min.y + place.max.y) * 0.5f;
    float from = 0.0f, to = 1.0f;  // the same span the pointer maps onto
    Slider::TrackSpan(size.x, size.y, from, to);
    const float left = place.min.x + size.x * from;
    const float right = place.min.x + size.x * to;
    // With a span of 0.1 to 0.9 on a slider 200 wide, the track runs from 20 to 180 and a value of
    // one half puts the knob at 100.
    const float knobX = left + (right - left) * fraction;
    const Color accent = active ? ACCENT_COLOR : Mix(ACCENT_COLOR, TRACK_COLOR, 0.7f);

    // Both bars reach half a thickness past the track's start, which centres their round caps on
    // the end of the knob's travel.
    drawList->AddRectFilled(ImVec2(left - track * 0.5f, midY - track * 0.5f),
                            ImVec2(right + track * 0.5f, midY + track * 0.5f), ToU32(TRACK_COLOR),
                            track * 0.5f);
    drawList->AddRectFilled(ImVec2(left - track * 0.5f, midY - track * 0.5f),
                            ImVec2(knobX, midY + track * 0.5f), ToU32(accent), track * 0.5f);
    drawList->AddCircleFilled(ImVec2(knobX, midY + knob * 0.12f), knob, ToU32(SHADOW_COLOR), 32);
    drawList->AddCircleFilled(ImVec2(knobX, midY), knob, ToU32(Color::White()), 32);
    drawList->AddCircle(ImVec2(knobX, midY), knob, ToU32(accent), 32, std::max(1.5f, knob * 0.14f));
    // The focused slider (the arrow keys move it) wears a ring round its knob.
    if (focus == &slider)
        drawList->AddCircle(ImVec2(knobX, midY), knob * 1.25f, ToU32(WithAlpha(accent, 0.55f)), 32,
                            std::max(1.5f, knob * 0.12f));
}

void UiRenderer::DrawToggle(const Toggle& toggle, const Placement& place) {
    const Vector2 size = place.max - place.min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // A wide toggle is a row with its label: the box sits at the left; otherwise it fills the rect.
    const float box = std::min(size.y, size.x) * (size.x > size.y * 1.6f ? 0.8f : 0.9f);
    // A 200 by 50 toggle counts as wide: its box is 40, set 5 in from the left, top and bottom. A
    // 50 by 50 one gets a centred box of 45.
    const float x0 =
        size.x > size.y * 1.6f ? place.min.x + (size.y - box) * 0.5f : place.min.x + (size.x - box) * 0.5f;
    const float y0 = place.min.y + (size.y - box) * 0.5f;
    const ImVec2 p0(x0, y0), p1(x0 + box, y0 + box);
    const float rounding = box * 0.22f;
    const bool active = toggle.IsInteractable();
    const Color on = active ? CHECK_ON_COLOR : Mix(CHECK_ON_COLOR, TRACK_COLOR, 0.7f);
    if (toggle.GetIsOn()) {
        drawList->AddRectFilled(p0, p1, ToU32(on), rounding);
        const float t = std::max(2.0f, box * 0.12f);
        // The tick as fractions of the box: down to its lowest point at 0.70, then up to the
        // right, with y growing downwards.
        const ImVec2 points[3] = {ImVec2(x0 + box * 0.24f, y0 + box * 0.52f),
                                  ImVec2(x0 + box * 0.43f, y0 + box * 0.70f),
                                  ImVec2(x0 + box * 0.77f, y0 + box * 0.32f)};
        drawList->AddPolyline(points, 3, ToU32(Color::White()), ImDrawFlags_None, t);
    } else {
        drawList->AddRectFilled(p0, p1, ToU32(Color::White()), rounding);
        drawList->AddRect(p0, p1, ToU32(active ? Color{0.55f, 0.6f, 0.68f, 1.0f} : TRACK_COLOR), rounding, 0,
                          std::max(1.5f, box * 0.08f));
    }
}

// The text being edited lives in the editing map under the node's id, so the model does not
// overwrite it while the field is active. An inactive field loses its entry at the end and starts
// from the model's text on the next call.
void UiRenderer::DrawInputField(InputField& field, const Placement& place, bool hasBackground,
                                UiModule& module) {
    const Vector2 size = place.max - place.min;
    if (size.x <= 2.0f || size.y <= 2.0f) return;
    const float rounding = std::min(std::min(size.x, size.y) * 0.2f, 24.0f * place.pointsPerUnit);
    if (!hasBackground) {
        drawList->AddRectFilled(ToIm(place.min), ToIm(place.max), ToU32(FIELD_COLOR), rounding);
        drawList->AddRect(ToIm(place.min), ToIm(place.max), ToU32(OUTLINE_COLOR), rounding, 0, 1.5f);
    }
    const float points = std::max(6.0f, field.fontSize * place.pointsPerUnit);
    ImFont* font = FontFor(points, false);
    if (!font) return;

    const std::uint64_t id = field.GetNode()->GetInstanceId();
    auto found = editing.find(id);
    // This refers to the map's own entry, so the erase at the end must stay after the last use of
    // buffer.
    std::string& buffer = found != editing.end() ? found->second : editing[id];
    const bool wasEditing = found != editing.end();
    if (!wasEditing) buffer = field.GetText();

    // Every field uses the same "##field" label; the pushed id tells them apart. The 64-bit id is
    // folded into an int by mixing its two halves, so the high bits count too.
    ImGui::PushID(static_cast<int>(id ^ (id >> 32)));
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(points / font->FontSize);
    // For a single line the vertical padding centres the text and sizes the frame: 20-point text
    // in a height of 40 gets 10 above and below, and ImGui's frame is then exactly 40 tall.
    const float padX = std::min(points * 0.4f, size.x * 0.1f);
    const float padY =
        field.multiLine ? std::min(points * 0.3f, size.y * 0.1f) : std::max(0.0f, (size.y - points) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(padX, padY));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, rounding);
    ImGui::PushStyleColor(ImGuiCol_Text,
                          ImGui::ColorConvertFloat4ToU32(
                              ImVec4(field.textColor.r, field.textColor.g, field.textColor.b,
                                     field.IsInteractable() ? field.textColor.a : field.textColor.a * 0.5f)));
    ImGui::SetCursorScreenPos(ToIm(place.min));
    ImGuiInputTextFlags flags = field.IsInteractable() ? 0 : ImGuiInputTextFlags_ReadOnly;
    // ImGui knows only the fields: where the UI model finds another element over this one under the
    // mouse (a button, a panel, a popup), the field must not see the mouse, so a press there neither
    // focuses it nor keeps it focused.
    ImGuiIO& io = ImGui::GetIO();
    // Kept so that the real position can be put back right after the widget; controls submitted
    // later in the frame still need it.
    const ImVec2 mouse = io.MousePos;
    if (mouse.x >= place.min.x && mouse.x <= place.max.x && mouse.y >= place.min.y &&
        mouse.y <= place.max.y && UiModule::FindHandler(module.HitTest({mouse.x, mouse.y})) != &field)
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    bool changed;
    if (field.multiLine) {
        changed = ImGui::InputTextMultiline("##field", &buffer, ImVec2(size.x, size.y), flags);
    } else {
        ImGui::SetNextItemWidth(size.x);
        changed = ImGui::InputText("##field", &buffer, flags);
    }
    io.MousePos = mouse;
    // These two queries speak of the last submitted item, so they must follow the text widget
    // before another item is added.
    const bool active = ImGui::IsItemActive();
    const bool left = ImGui::IsItemDeactivated();
    // A steady caret a few pixels wide in the accent color, over ImGui's thin one, so that it shows
    // on any screen (single-line fields: their text is one run from the left padding).
    if (active && !field.multiLine)
        if (const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID())) {
            const char* text = buffer.c_str();
            const char* at = text;
            // ImGui counts its cursor in characters while the buffer is UTF-8, so the walk steps
            // over whole sequences: cursor 2 in "aéb" is 3 bytes in.
            for (int chars = 0; *at && chars < state->Stb.cursor; ++chars) {
                ++at;
                while ((static_cast<unsigned char>(*at) & 0xC0) == 0x80) ++at;  // the rest of a UTF-8 sequence
            }
            // Long text scrolls sideways inside the field, so the scroll is taken off the measured
            // width; a caret that lands outside the rectangle is not drawn.
            const float x = place.min.x + padX + font->CalcTextSizeA(points, FLT_MAX, 0.0f, text, at).x - state->ScrollX;
            const float top = place.min.y + std::max(padY, size.y * 0.18f);
            const float bottom = place.max.y - std::max(padY, size.y * 0.18f);
            const float width = std::max(2.0f, points * 0.09f);
            if (x >= place.min.x && x <= place.max.x)
                drawList->AddRectFilled(ImVec2(x - width * 0.5f, top), ImVec2(x + width * 0.5f, bottom),
                                        ToU32(ACCENT_COLOR), width * 0.5f);
        }
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    // The font scale belongs to the window all fields share, so it is reset before the next one.
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::PopID();

    // Text is queued before the end of the edit, so a change made in the frame that leaves the
    // field goes in first.
    if (changed && field.IsInteractable()) module.QueueText(&field, buffer);
    if (left) module.QueueEndEdit(&field);
    // Outside editing the model's text is the truth (it may clean or cut what was typed).
    if (!active) editing.erase(id);
}

}  // namespace Engine
