#pragma once
// Surface settings of a renderer. A plain value: each MeshRenderer holds its own copy, so
// changing one renderer's material never changes another's.

#include <memory>
#include <string>

#include "engine/Color.h"

namespace Engine {

class Texture2D;

struct Material {
    std::string name = "Default";
    /// Main color; multiplies the texture when there is one. Alpha is coverage for transparent
    /// materials and is ignored by opaque ones.
    Color color = Color::White();
    /// Blended over what lies behind by the color's alpha, drawn after every opaque surface.
    bool transparent = false;
    /// 0 (matte) .. 1 (glossy): strength and tightness of the specular highlight.
    float smoothness = 0.5f;
    /// Shown at its color regardless of lights and shadows.
    bool unlit = false;
    /// Light the surface gives off itself, added to the lit color; black for none.
    Color emission = Color::Black();
    /// Optional image multiplied with color, sampled at the mesh's uvs; none draws the plain color.
    std::shared_ptr<Texture2D> mainTexture;
    /// A cut-out: where the texture's alpha is below one half nothing is drawn, and the rest is
    /// opaque (pictures on flat quads, drawn with the opaque surfaces and batched like them).
    bool alphaClip = false;

    /// Whether the renderer must blend this surface: transparent and not fully opaque.
    bool NeedsBlending() const { return transparent && color.a < 1.0f; }
};

}  // namespace Engine
