/*
 * Draws a world's meshes, sky, shadows and text labels with OpenGL, in three steps that must run
 * in order: Prepare, Draw, Resolve. Prepare walks the render registry, sorts what it finds into
 * item lists, turns those into instanced batches and leaves the camera and light in `pending`.
 * Draw reads only that prepared state, renders the shadow map first and then the scene into an
 * offscreen target, and Resolve copies the target to the window. One growing `instances` array
 * serves scene and shadow batches alike, so batches hold absolute indices into it. GPU meshes are
 * cached by mesh id and dropped once their source is gone.
 */
#include "SceneRenderer.h"

#include "FrameHash.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "FontAtlas.h"
#include "MeshLod.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RenderRegistry.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/World.h"

namespace Engine {

namespace {

// ---- shaders ---------------------------------------------------------------------------------

// Both lit shaders come in two builds: with a texture (TEXTURED, uvs passed on) and without; each
// has a third build for the camera's color preview (COLOR_FILTER), made when a camera first asks for
// it: the filter's powers cost a software rasteriser a fifth of its frame even when they are skipped.
// For the same reason surfaces that take no shadows (NO_SHADOWS) and unlit ones (UNLIT) have builds
// of their own without that work, made when first drawn; the full build serves every surface.
// Instance attributes 3..7: the model matrix's three rows, colour (bytes), and emission rgb with
// w = flags (1: receives shadows, 2: unlit, 4: alpha cut-out) + smoothness * 0.99 as the fraction. Few
// attributes and few varyings: a software rasteriser pays for each, per vertex and per triangle.
const char* LIT_VERTEX = R"(
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
#ifdef TEXTURED
layout(location = 2) in vec2 inUv;
out vec2 uv;
#endif
layout(location = 3) in vec4 inRow0;
layout(location = 4) in vec4 inRow1;
layout(location = 5) in vec4 inRow2;
layout(location = 6) in vec4 inColor;
layout(location = 7) in vec4 inExtra;
uniform mat4 viewProjection;
uniform mat4 lightViewProjection;
uniform float shadowTexel;       // world units per shadow-map texel
uniform int shadowsOn;
out vec3 worldPosition;
out vec3 worldNormal;
out vec3 shadowCoord;
flat out vec4 color;
flat out vec4 emission;          // rgb; w 1 for an alpha cut-out
flat out vec4 surface;           // highlight power, highlight strength, 1 takes shadows, 1 unlit
void main() {
    vec4 p = vec4(inPosition, 1.0);
    worldPosition = vec3(dot(inRow0, p), dot(inRow1, p), dot(inRow2, p));
    // Normals go through the cofactor matrix (the inverse transpose up to a scale), so
    // non-uniformly scaled blocks keep their faces lit correctly without a per-vertex inverse.
    vec3 m0 = vec3(inRow0.x, inRow1.x, inRow2.x);
    vec3 m1 = vec3(inRow0.y, inRow1.y, inRow2.y);
    vec3 m2 = vec3(inRow0.z, inRow1.z, inRow2.z);
    vec3 c0 = cross(m1, m2);
    vec3 c1 = cross(m2, m0);
    vec3 c2 = cross(m0, m1);
    float handedness = dot(m0, c0) < 0.0 ? -1.0 : 1.0;
    worldNormal = (c0 * inNormal.x + c1 * inNormal.y + c2 * inNormal.z) * handedness;
    // The light's projection is orthographic, an affine map of the world: its coordinate
    // interpolates exactly, so it is worked out here once a vertex and not once a pixel. The
    // normal offset plus the slope bias of the depth pass keeps lit faces free of acne.
    vec3 offset = worldNormal * (shadowTexel * 1.5 * inversesqrt(max(dot(worldNormal, worldNormal), 1e-12)));
    shadowCoord = (lightViewProjection * vec4(worldPosition + offset, 1.0)).xyz * 0.5 + 0.5;
#ifdef TEXTURED
    uv = inUv;
#endif
    color = inColor;
    // What is the same over a whole mesh is worked out once a vertex, not once a pixel.
    int flags = int(inExtra.w);
    float smoothness = fract(inExtra.w) / 0.99;
    emission = vec4(inExtra.rgb, (flags & 4) != 0 ? 1.0 : 0.0);
    surface = vec4(mix(8.0, 96.0, smoothness), 0.08 + 0.35 * smoothness,
                   shadowsOn != 0 && (flags & 1) != 0 ? 1.0 : 0.0, (flags & 2) != 0 ? 1.0 : 0.0);
    gl_Position = viewProjection * vec4(worldPosition, 1.0);
}
)";

// The direct light is wrapped: ndl -0.3 gives 0, 0 gives about 0.23 and 1 gives 1, so the shadow
// test above it can stop at the same -0.3. The highlight is 1 where nh is 1 and narrows as the
// power grows: at nh 0.9 a power of 8 leaves 0.53 and a power of 96 only 0.09. Shadows dim the
// diffuse and specular parts, never the ambient, rim or emission.
const char* LIT_FRAGMENT = R"(
in vec3 worldPosition;
in vec3 worldNormal;
in vec3 shadowCoord;
flat in vec4 color;
flat in vec4 emission;
flat in vec4 surface;
#ifdef TEXTURED
in vec2 uv;
uniform sampler2D mainTexture;
#endif
uniform vec3 cameraPosition;
uniform vec3 lightDirection;     // the way the light travels
uniform vec3 lightColor;
uniform float shadowStrength;
uniform sampler2DShadow shadowMap;
uniform float shadowMapTexel;    // 1 / the map's size in texels
uniform vec3 skyAmbient;
uniform vec3 groundAmbient;
out vec4 fragColor;

#ifdef COLOR_FILTER
uniform mat3 colorFilter;        // the camera's color preview
vec3 Filtered(vec3 c) {
    vec3 linear = pow(clamp(c, 0.0, 1.0), vec3(2.2));
    return pow(clamp(colorFilter * linear, 0.0, 1.0), vec3(1.0 / 2.2));
}
#else
vec3 Filtered(vec3 c) { return c; }
#endif

float ShadowVisibility() {
    vec3 s = shadowCoord;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    vec2 texel = vec2(shadowMapTexel);
    // Four bilinear comparisons a texel apart: a smooth 4 x 4 texel footprint for the price of 4.
    float sum = texture(shadowMap, vec3(s.xy + vec2(-1.0, -1.0) * texel, s.z));
    sum += texture(shadowMap, vec3(s.xy + vec2(1.0, -1.0) * texel, s.z));
    sum += texture(shadowMap, vec3(s.xy + vec2(-1.0, 1.0) * texel, s.z));
    sum += texture(shadowMap, vec3(s.xy + vec2(1.0, 1.0) * texel, s.z));
    return sum * 0.25;
}

void main() {
    vec4 base = color;
#ifdef TEXTURED
    base *= texture(mainTexture, uv);
    if (emission.w > 0.5) {
        if (base.a < 0.5) discard;
        base.a = 1.0;
    }
#endif
#ifdef UNLIT
    fragColor = vec4(Filtered(base.rgb + emission.rgb), base.a);
#else
#ifndef NO_SHADOWS
    if (surface.w > 0.5) {
        fragColor = vec4(Filtered(base.rgb + emission.rgb), base.a);
        return;
    }
#endif
    vec3 n = normalize(worldNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -lightDirection;
    vec3 toEye = normalize(cameraPosition - worldPosition);

    // Wrapped diffuse and a hemisphere ambient: soft, bright toy lighting without black sides.
    float ndl = dot(n, toLight);
    // A face turned this far from the light gets no direct light to shadow: no lookups for it.
    float visibility = 1.0;
#ifndef NO_SHADOWS
    if (surface.z > 0.5 && ndl > -0.3) visibility = ShadowVisibility();
#endif
    float direct = mix(1.0, visibility, shadowStrength);

    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
    // Blinn-Phong through Schlick's rational stand-in for pow (x / (k - k x + x)): the same soft
    // highlight without an exp and a log per pixel.
    float nh = max(dot(n, normalize(toLight + toEye)), 0.0);
    float shininess = surface.x;
    float specular = nh / (shininess - shininess * nh + nh) * surface.y * step(0.0, ndl);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge * 0.12;

    vec3 lit = base.rgb * (ambient + lightColor * diffuse * 0.55 * direct) +
               lightColor * specular * direct + vec3(rim) * skyAmbient + emission.rgb;
    fragColor = vec4(Filtered(lit), base.a);
#endif
}
)";

// Uses the same attribute locations as the lit shaders for position and matrix rows, so the shadow
// pass can draw with the same vertex arrays and BindInstances; colour, normal and emission are
// simply not read.
const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec4 inRow0;
layout(location = 4) in vec4 inRow1;
layout(location = 5) in vec4 inRow2;
uniform mat4 lightViewProjection;
void main() {
    vec4 p = vec4(inPosition, 1.0);
    gl_Position = lightViewProjection * vec4(dot(inRow0, p), dot(inRow1, p), dot(inRow2, p), 1.0);
}
)";

// The pass has a depth attachment and no colour, and the rasteriser writes the depth by itself.
const char* SHADOW_FRAGMENT = R"(
void main() {}
)";

// A full-screen triangle with the sky's vertical gradient.
const char* SKY_VERTEX = R"(
out float height;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    height = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// `height` runs from 0 at the bottom of the screen to 1 at the top. The smoothstep holds the
// horizon colour longer than a straight blend would: a quarter of the way up only 16 percent of
// the top colour is mixed in.
const char* SKY_FRAGMENT = R"(
in float height;
uniform vec3 topColor;
uniform vec3 horizonColor;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(height, 0.0, 1.0));
    fragColor = vec4(mix(horizonColor, topColor, t), 1.0);
}
)";

#ifndef QUORVEL_GLES
// The multisampled scene averaged into the window, as the driver's own resolve does it (the
// samples summed in order, then scaled), so the picture is the same; a program of ours, unlike the
// driver's internal one, comes out of the shader caches at start.
const char* RESOLVE_VERTEX = R"(
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// BuildResolveProgram puts the definition of SAMPLES in front of this text. The texel is fetched
// at the fragment's own position without filtering, so the target and the viewport must have the
// same size.
const char* RESOLVE_FRAGMENT = R"(
uniform sampler2DMS scene;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) sum += texelFetch(scene, p, i);
    fragColor = sum * (1.0 / float(SAMPLES));
}
)";
#endif

// The pull scales the whole view-space point, so x/z and y/z stay the same: (2, 1, 10) with a pull
// of 4 becomes (1.2, 0.6, 6), and x/z is 0.2 both times. The lower limit just past the near plane
// keeps a strongly pulled label from being clipped. A point behind the eye keeps its negative
// depth, since the factor is positive.
const char* LABEL_VERTEX = R"(
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
layout(location = 3) in float inPull;
layout(location = 4) in vec2 inShape;
uniform mat4 view;
uniform mat4 projection;
uniform float nearPlane;
out vec2 uv;
out vec4 color;
out vec2 shape;
void main() {
    uv = inUv;
    color = inColor;
    shape = inShape;
    // Sliding the point towards the eye along its own sight line keeps it where it is on screen
    // but brings its depth forward: a counter is not swallowed by the pig it floats over.
    vec4 p = view * vec4(inPosition, 1.0);
    float z = max(p.z - inPull, nearPlane * 1.01);
    p.xyz *= z / max(p.z, 1e-4);
    gl_Position = projection * p;
}
)";

// Glyph coverage with a soft contrasting outline, so counters read on any block or pig colour;
// a label's backing pill is a rounded rectangle (uv in its own units, shape its half size) with an
// anti-aliased edge and a thin lighter rim.
// As FontAtlas::OUTLINE_IN_TEXTURE says (a string literal needs the preprocessor's choice): the
// browser build has no font thread to make the glyphs' outline on, and on its main thread that held
// the first frame back by over a tenth of a second. Its labels take the outline's eight taps here.
#ifdef __EMSCRIPTEN__
#define LABEL_TEXEL "uniform vec2 texel;"
// Eight taps an eighth of a turn apart, two texels out, keeping the strongest coverage. Both
// versions of this macro must declare `core` and `halo`, because the shader text after it uses
// those names.
#define LABEL_GLYPH                                                                                  \
    "    float core = texture(atlas, uv).r;\n"                                                        \
    "    float halo = 0.0;\n"                                                                         \
    "    for (int i = 0; i < 8; ++i) {\n"                                                             \
    "        float a = float(i) * 0.785398;\n"                                                        \
    "        halo = max(halo, texture(atlas, uv + vec2(cos(a), sin(a)) * texel * 2.0).r);\n"          \
    "    }\n"
#else
// The atlas holds the coverage in red and the outline around it in green (FontAtlas::Outline).
#define LABEL_TEXEL ""
// One lookup in place of nine, at the price of an atlas with a second channel.
#define LABEL_GLYPH                                                                                  \
    "    vec2 glyph = texture(atlas, uv).rg;\n"                                                       \
    "    float core = glyph.r;\n"                                                                     \
    "    float halo = glyph.g;\n"
#endif
// One shader serves both kinds of quad so that pills and glyphs can share a single draw in depth
// order; shape.x above 0 marks a pill, and glyph vertices carry zeros there. For the pill, d is
// the signed distance to the edge, negative inside, and the radius is the half height, which makes
// the ends half circles. For a glyph, full coverage gives the label's colour at alpha 1, while
// outline alone gives the contrasting colour at alpha 0.55.
const char* LABEL_FRAGMENT = R"(
in vec2 uv;
in vec4 color;
in vec2 shape;
uniform sampler2D atlas;
)" LABEL_TEXEL R"(
out vec4 fragColor;
void main() {
    if (shape.x > 0.0) {
        float radius = shape.y;
        vec2 q = abs(uv) - (shape - vec2(radius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        float edge = max(fwidth(d), 1e-5);
        float coverage = 1.0 - smoothstep(-edge, edge, d);
        if (coverage < 0.01) discard;
        float rim = smoothstep(-radius * 0.2 - edge, -radius * 0.2 + edge, d);
        fragColor = vec4(mix(color.rgb, vec3(1.0), rim * 0.55), color.a * coverage);
        return;
    }
)" LABEL_GLYPH R"(
    float luma = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    vec3 outline = luma > 0.5 ? vec3(0.12, 0.1, 0.16) : vec3(1.0);
    float alpha = max(core, halo * 0.55);
    if (alpha < 0.01) discard;
    vec3 rgb = mix(outline, color.rgb, alpha > 0.0 ? core / alpha : 0.0);
    fragColor = vec4(rgb, alpha * color.a);
}
)";

// ---- the look ----------------------------------------------------------------------------------
constexpr float SKY_TOP[3] = {0.45f, 0.72f, 0.96f};
// Draw also clears the target to this colour.
constexpr float SKY_HORIZON[3] = {0.86f, 0.93f, 0.99f};
constexpr float SKY_AMBIENT[3] = {0.66f, 0.70f, 0.80f};
// The lit shader mixes this with SKY_AMBIENT by the normal's height: a face looking down gets this
// one, a face looking up gets the sky's, and an upright wall gets half of each.
constexpr float GROUND_AMBIENT[3] = {0.46f, 0.42f, 0.42f};
// When the scene has no light: a sun from above, slightly behind the viewer's right shoulder.
constexpr Vector3 DEFAULT_LIGHT_DIRECTION{0.35f, -0.85f, 0.4f};
// Vertices per frame a scene may have before small objects switch to coarser stand-ins.
constexpr std::size_t LOD_VERTEX_BUDGET = 100000;
// How far, in pixels, a stand-in's surface may sit from the real one's: this much at the budget,
// growing with the scene's weight up to the limit.
constexpr float LOD_ERROR_PIXELS_AT_BUDGET = 0.5f;
// Growing from 0.5 at 100000 vertices, the limit is reached at 600000.
constexpr float LOD_MAX_ERROR_PIXELS = 3.0f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

/// The world-space box around a mesh's bounds under `model`, as centre and half extents.
void WorldBox(const Mesh& mesh, const Matrix4x4& model, Vector3& center, Vector3& extents) {
    // Each model axis adds its absolute share to the extents, which gives the box around the
    // turned box and not around the mesh itself: a unit cube turned 45 degrees about y gets half
    // extents of 0.707 in x and z. `model` may also carry a light's view or projection, as
    // FitLight and ShadowRectOf do to get boxes in their own spaces; this holds for affine
    // matrices only.
    const Vector3 c = mesh.bounds.Center();
    const Vector3 e = mesh.bounds.Extents();
    center = model.MultiplyPoint3x4(c);
    const Vector3 ax = Abs(model.MultiplyVector({1, 0, 0}));
    const Vector3 ay = Abs(model.MultiplyVector({0, 1, 0}));
    const Vector3 az = Abs(model.MultiplyVector({0, 0, 1}));
    extents = ax * e.x + ay * e.y + az * e.z;
}

void SetUniform3(GLint location, const float* value) { glUniform3fv(location, 1, value); }

/// Decodes one UTF-8 code point at `p`; a broken sequence reads as U+FFFD and moves one byte.
unsigned int NextCodepoint(const char*& p, const char* end) {
    // Read as unsigned, because bytes of 0x80 and above would compare as negative where char is
    // signed.
    const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char lead = byte(0);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // A length of 0 is a stray continuation byte or an impossible lead; the second test catches a
    // sequence cut off by the end of the text. The first byte is read before any check, so callers
    // must pass p before end.
    if (length == 0 || end - p < length) {
        ++p;
        return 0xFFFD;
    }
    // The shift strips the length bits from the lead: for two bytes 0x7F >> 2 leaves 0x1F. The
    // bytes C3 A9 give 3, then 3 * 64 + 0x29 = 233, which is U+00E9.
    unsigned int code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // Only the lead is skipped here, so the byte that broke the sequence is read afresh as the
        // start of the next one.
        if ((byte(i) & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    p += length;
    return code;
}

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------------

SceneRenderer::~SceneRenderer() {
    // Deleting GL objects needs the context they were made in, so the renderer must be destroyed
    // while that context is still current.
    for (auto& [id, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ebo);
    }
    ReleaseTarget();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (cachedShadowFbo) glDeleteFramebuffers(1, &cachedShadowFbo);
    if (cachedShadowTexture) glDeleteTextures(1, &cachedShadowTexture);
    if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
    if (labelBuffer) glDeleteBuffers(1, &labelBuffer);
    if (labelVao) glDeleteVertexArrays(1, &labelVao);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

// Call this before Init. The shadow maps are allocated there at shadowMapSize, while viewports,
// texel sizes and rectangles read the member every frame, so a later change would leave them at
// odds with the textures.
void SceneRenderer::SetSoftwareRaster(bool software) {
    shadowMapSize = software ? SOFTWARE_SHADOW_MAP_SIZE : SHADOW_MAP_SIZE;
    // 0 means no limit; Draw checks for a budget above 0.
    scenePixelBudget = software ? SOFTWARE_SCENE_PIXELS : 0;
}

// Returns false only when one of the basic programs does not build. A failed shadow map costs the
// shadows and nothing else. With `driverResolve` set, EnsureTarget goes straight to a renderbuffer
// and our own resolve program is never built.
bool SceneRenderer::Init(FontAtlas* atlas, int sampleCount, bool driverResolve) {
    fonts = atlas;
    samples = std::max(1, sampleCount);
    resolveFailed = driverResolve;
    // The textured build is made when something textured is first drawn: most screens have none.
    if (!BuildLitProgram(false, false, Surface::Shadowed) ||
        !shadowProgram.Build("shadow", SHADOW_VERTEX, SHADOW_FRAGMENT) ||
        !skyProgram.Build("sky", SKY_VERTEX, SKY_FRAGMENT) ||
        !labelProgram.Build("label", LABEL_VERTEX, LABEL_FRAGMENT))
        return false;
    // Sampler units are kept in the program object, so setting this once is enough; DrawLabels
    // only has to bind the atlas to unit 0.
    labelProgram.Use();
    glUniform1i(labelProgram.Uniform("atlas"), 0);
    glUseProgram(0);

    // The sky and resolve triangles take their corners from gl_VertexID, but a core profile still
    // refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceBuffer);

    glGenVertexArrays(1, &labelVao);
    glGenBuffers(1, &labelBuffer);
    // Each attribute pointer below records labelBuffer in this vertex array. DrawLabels may refill
    // or grow the buffer under the same name without describing it again.
    glBindVertexArray(labelVao);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Locations 0 to 4 here must match LABEL_VERTEX; the offsets come from LabelVertex itself, so
    // its fields can move freely.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LabelVertex),
                          reinterpret_cast<void*>(offsetof(LabelVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(LabelVertex),
                          reinterpret_cast<void*>(offsetof(LabelVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(LabelVertex),
                          reinterpret_cast<void*>(offsetof(LabelVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(LabelVertex),
                          reinterpret_cast<void*>(offsetof(LabelVertex, pull)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(LabelVertex),
                          reinterpret_cast<void*>(offsetof(LabelVertex, shape)));
    glBindVertexArray(0);

    if (!MakeShadowMap(shadowTexture, shadowFbo) || !MakeShadowMap(cachedShadowTexture, cachedShadowFbo)) {
        Log::Warning("The shadow map cannot be made on this GL driver; scenes draw without shadows");
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (cachedShadowFbo) glDeleteFramebuffers(1, &cachedShadowFbo);
        // A zero shadowFbo is what Prepare tests before it turns shadows on. The textures stay
        // with the renderer and are freed by its destructor.
        shadowFbo = cachedShadowFbo = 0;
    }
    return true;
}

// Both names are written even when the framebuffer turns out incomplete, so the caller has to
// clean up after a false.
bool SceneRenderer::MakeShadowMap(GLuint& texture, GLuint& fbo) const {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With the comparison mode below, a linear lookup compares the four nearest texels and blends
    // the results, not the depths. The four taps in ShadowVisibility rely on that for their soft
    // edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup yields 1, lit, where the surface's depth is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, and a framebuffer that still names one to draw to or read
    // from can count as incomplete on desktop GL.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// Makes the offscreen target at this size or keeps the one there is. It may call itself twice at
// most: once after giving up the texture resolve and once after giving up multisampling, and each
// time the member that caused the retry has been changed so it cannot recur.
bool SceneRenderer::EnsureTarget(int width, int height) {
    // The usual case, once a frame: nothing to do while the size stays the same.
    if (msaaFbo && width == targetWidth && height == targetHeight) return true;
    ReleaseTarget();
    // One sample is a plain target: the window itself has no depth buffer.
    const GLsizei count = samples > 1 ? samples : 0;
    glGenFramebuffers(1, &msaaFbo);
    glGenRenderbuffers(1, &msaaDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
#ifndef QUORVEL_GLES
    if (count > 0 && !resolveFailed) {
        // A texture, so that our own program can resolve it (see ResolveTexture).
        glGenTextures(1, &msaaColorTexture);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColorTexture);
        // The last argument asks for fixed sample positions, which GL demands when a multisampled
        // texture is attached beside a renderbuffer, as the depth buffer is here.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, count, GL_RGBA8, width, height, GL_TRUE);
        // A driver may give more samples than were asked for. The resolve shader has to add up all
        // that exist, so the real number is read back.
        glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &resolveSamples);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaaColorTexture,
                               0);
    }
#endif
    // Taken with a single sample, after a failed texture resolve and on GLES. A sample count of 0
    // gives ordinary storage.
    if (!msaaColorTexture) {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const bool usedTexture = msaaColorTexture != 0;
    if (usedTexture && (!ok || !BuildResolveProgram())) {
        // The driver's own resolve then, from a renderbuffer (some take a multisampled renderbuffer
        // and not a texture beside it).
        resolveFailed = true;
        // Zeroes msaaColorTexture, and resolveFailed now skips the texture branch, so the second
        // pass ends up with the renderbuffer.
        ReleaseTarget();
        return EnsureTarget(width, height);
    }
    if (!ok) {
        ReleaseTarget();
        // Nothing simpler is left to try; Draw then renders straight into the window.
        if (samples <= 1) return false;
        Log::Warning("Multisampling is not available; the scene draws without it");
        samples = 1;
        return EnsureTarget(width, height);
    }
    targetWidth = width;
    targetHeight = height;
    return true;
}

// The zeroed names matter as much as the deletion: EnsureTarget reads msaaFbo to see whether a
// target exists, and msaaColorTexture to see whether the colour buffer is already made.
void SceneRenderer::ReleaseTarget() {
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaColorTexture) glDeleteTextures(1, &msaaColorTexture);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
    msaaFbo = msaaColor = msaaColorTexture = msaaDepth = 0;
    targetWidth = targetHeight = 0;
}

bool SceneRenderer::BuildResolveProgram() {
#ifdef QUORVEL_GLES
    return false;
#else
    // A resize makes a new target but usually gets the same number of samples, and then the
    // program is kept.
    if (resolveBuiltFor == resolveSamples) return true;
    const std::string define = "#define SAMPLES " + std::to_string(std::max(resolveSamples, 1)) + "\n";
    if (!resolveProgram.Build("resolve", RESOLVE_VERTEX, (define + RESOLVE_FRAGMENT).c_str())) return false;
    resolveProgram.Use();
    glUniform1i(resolveProgram.Uniform("scene"), 0);
    glUseProgram(0);
    resolveBuiltFor = resolveSamples;
    return true;
#endif
}

// Stands in for a blit when the target is a multisampled texture. The size must be the target's
// own, because the shader fetches the texel under each fragment one to one.
void SceneRenderer::ResolveTexture(int width, int height) {
#ifndef QUORVEL_GLES
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Any of these left on from the scene or from other drawing could reject, blend or cut off the
    // full-screen triangle.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    resolveProgram.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColorTexture);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glUseProgram(0);
#else
    static_cast<void>(width);
    static_cast<void>(height);
#endif
}

// ---- resources -------------------------------------------------------------------------------------

SceneRenderer::GpuMesh* SceneRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
    // Found by id, so a mesh is sent once and later frames pay only for this lookup. Items keep
    // the returned pointer while further calls insert more meshes, so `meshes` must be a container
    // whose elements do not move.
    auto it = meshes.find(mesh->GetId());
    if (it != meshes.end()) return &it->second;
    // Nothing to draw; Gather and Lod both check for the nullptr and pass over the mesh.
    if (mesh->indices.empty() || mesh->positions.empty()) return nullptr;

    GpuMesh gpu;
    // Held weakly: the cache does not keep a mesh alive, and EvictUnused frees the buffers once
    // the last owner has let go.
    gpu.source = mesh;
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    gpu.vertexCount = mesh->positions.size();
    // The diagonal of the bounds. Lod divides a size in pixels by it to learn how many pixels one
    // mesh unit covers.
    gpu.diameter = mesh->bounds.Size().Magnitude();
    const std::size_t count = mesh->positions.size();
    std::vector<float> vertices;
    vertices.reserve(count * 8);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 p = mesh->positions[i];
        // Missing normals are read as pointing up and missing uvs as zero, so a mesh with short
        // arrays still fills the fixed layout.
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3{0, 1, 0};
        const Vector2 t = i < mesh->uvs.size() ? mesh->uvs[i] : Vector2{};
        // Eight floats a vertex: position at byte 0, normal at 12 and uv at 24 with a stride of
        // 32, which the attribute pointers below repeat.
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The same triangles in an order that reuses transformed vertices and shades fewer pixels twice.
    const std::vector<std::uint32_t> order = MeshLod::OptimizedOrder(*mesh);
    // The element buffer's binding belongs to the vertex array, so it has to be bound while
    // gpu.vao is, and must not be unbound before the array is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(order.size() * sizeof(std::uint32_t)),
                 order.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // These five advance once per instance. They get no pointers here because the place to read
    // from differs from batch to batch; BindInstances sets them before each draw.
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &meshes.emplace(mesh->GetId(), gpu).first->second;
}

SceneRenderer::GpuMesh* SceneRenderer::Lod(GpuMesh* gpu, float pixels, float maxErrorPixels) {
    if (gpu->vertexCount < MeshLod::MIN_VERTICES || gpu->diameter <= 0.0f) return gpu;
    const float pixelsPerUnit = pixels / gpu->diameter;
    GpuMesh* choice = gpu;
    if (!gpu->lodsMade) {
        gpu->lodsMade = true;
        if (auto source = gpu->source.lock()) {
            std::vector<MeshLod::Result> made = MeshLod::SimplifyAll(*source, LodCells());
            for (int l = 0; l < LOD_LEVELS && l < static_cast<int>(made.size()); ++l) {
                gpu->lods[l] = std::move(made[l].mesh);
                gpu->lodError[l] = made[l].error;
            }
        }
    }
    for (int l = 0; l < LOD_LEVELS; ++l) {
        // A null level means the reduction gave nothing usable at that detail.
        if (!gpu->lods[l] || gpu->lodError[l] * pixelsPerUnit > maxErrorPixels) continue;
        GpuMesh* coarse = Upload(gpu->lods[l]);
        if (coarse && coarse->indexCount < choice->indexCount) choice = coarse;
    }
    return choice;
}

void SceneRenderer::MakeLods() {
    std::vector<GpuMesh*> missing;
    for (const std::vector<Item>* list : {&opaqueItems, &translucentItems, &shadowItems})
        for (const Item& item : *list) {
            GpuMesh* gpu = item.mesh;
            // The first three tests are those Lod makes. The search keeps a mesh used by many
            // items from being listed, and reduced, more than once.
            if (gpu->lodsMade || gpu->vertexCount < MeshLod::MIN_VERTICES || gpu->diameter <= 0.0f ||
                std::find(missing.begin(), missing.end(), gpu) != missing.end())
                continue;
            missing.push_back(gpu);
        }
    if (missing.size() < 2) return;  // Lod makes a single one itself
    // Every detail of every mesh apart, side by side (a new scene's first frame may need a dozen
    // ladders at once; one mesh's finest details take longest).
    std::vector<std::shared_ptr<const Mesh>> sources(missing.size());
    // Locked here, before any helper starts: the shared pointers keep the sources alive while
    // other threads read them. A source that is already gone stays null and is skipped.
    for (std::size_t i = 0; i < missing.size(); ++i) sources[i] = missing[i]->source.lock();
    std::vector<std::vector<MeshLod::Result>> made(missing.size(), std::vector<MeshLod::Result>(LOD_LEVELS));
    const std::size_t tasks = missing.size() * LOD_LEVELS;
    // Each thread claims the next number, so no task runs twice and each slot of `made` has a
    // single writer; no lock is needed.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t task = next++; task < tasks; task = next++) {
            // The task number holds both indices: with three levels, task 7 would be mesh 2 at
            // level 1.
            const std::size_t i = task / LOD_LEVELS, l = task % LOD_LEVELS;
            if (sources[i]) made[i][l] = MeshLod::Simplify(*sources[i], LOD_CELLS[l]);
        }
    };
#ifdef __EMSCRIPTEN__
    const std::size_t helpers = 0;  // the page has one thread
#else
    // This thread works too, hence one less on both sides: four cores and two tasks make one
    // helper. hardware_concurrency may report 0, which counts as one core and gives no helpers.
    const std::size_t helpers =
        std::min<std::size_t>(tasks - 1, std::max(1u, std::thread::hardware_concurrency()) - 1);
#endif
    std::vector<std::thread> threads;
    try {
        for (std::size_t h = 0; h < helpers; ++h) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // fewer helpers, or none: this thread makes the rest
    }
    work();
    // Joined before `made` is read, and also because destroying a thread that is still joinable
    // ends the program.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < missing.size(); ++i) {
        GpuMesh* gpu = missing[i];
        // The cache entries are touched only here, back on the calling thread; the helpers wrote
        // to `made` alone.
        gpu->lodsMade = true;
        for (int l = 0; l < LOD_LEVELS && l < static_cast<int>(made[i].size()); ++l) {
            gpu->lods[l] = std::move(made[i][l].mesh);
            gpu->lodError[l] = made[i][l].error;
        }
    }
}

// The same table MakeLods indexes, so a level means the same detail whichever of the two paths
// made it.
std::vector<int> SceneRenderer::LodCells() { return {std::begin(LOD_CELLS), std::end(LOD_CELLS)}; }

// Prepare calls this before Gather rebuilds the item lists, since those hold pointers to the
// entries erased here.
void SceneRenderer::EvictUnused() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    textures.EvictUnused();
}

// ---- frame -----------------------------------------------------------------------------------------

void SceneRenderer::AppendBatches(const std::vector<Item>& items, std::vector<Instance>& out,
                                  std::vector<Batch>& batches) {
    // Only `batches` starts empty. `out` keeps growing through the frame, and `index` below is a
    // place in the whole array, so batches made earlier stay valid when later lists are appended.
    batches.clear();
    for (const Item& item : items) {
        const MeshRenderer& renderer = *item.renderer;
        const Material& material = renderer.GetMaterial();
        Instance instance;
        const Matrix4x4& model = renderer.GetNode()->GetLocalToWorldMatrix();
        // The matrix is stored by column and the shader wants rows it can use in a dot product, so
        // the indices are swapped. The fourth row of an affine matrix is always 0 0 0 1 and is not
        // sent.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) instance.rows[row * 4 + column] = model.m[column][row];
        const Color c = material.color;
        // An opaque material's alpha is ignored, whatever its colour holds.
        const float alpha = material.transparent ? c.a : 1.0f;
        auto byte = [](float v) {
            // Clamped before rounding, because a colour brighter than 1 would otherwise wrap
            // around in the byte; 0.5 becomes 128.
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        instance.color[0] = byte(c.r);
        instance.color[1] = byte(c.g);
        instance.color[2] = byte(c.b);
        instance.color[3] = byte(alpha);
        instance.extra[0] = material.emission.r;
        instance.extra[1] = material.emission.g;
        instance.extra[2] = material.emission.b;
        const float flags = (renderer.receiveShadows ? 1.0f : 0.0f) + (material.unlit ? 2.0f : 0.0f) +
                            (material.alphaClip ? 4.0f : 0.0f);
        // Flags in the whole part, smoothness in the fraction. Receiving shadows with a cut-out
        // and smoothness 0.5 gives 5.495, which the shader splits into 5 and 0.495 / 0.99 = 0.5.
        // Without the 0.99 a smoothness of 1 would carry into the flags.
        instance.extra[3] = flags + std::clamp(material.smoothness, 0.0f, 1.0f) * 0.99f;
        const int index = static_cast<int>(out.size());
        out.push_back(instance);
        // Only neighbours join, so the order of `items` decides how many draws come out. Sorted by
        // mesh, texture and surface, each combination makes one batch; translucent items, sorted
        // by depth, join only where equals happen to follow each other.
        if (!batches.empty() && batches.back().mesh == item.mesh && batches.back().texture == item.texture &&
            batches.back().surface == item.surface) {
            ++batches.back().count;
            // Prepare orders the opaque batches by their largest item.
            batches.back().largest = std::max(batches.back().largest, item.pixels);
        } else {
            batches.push_back({item.mesh, item.texture, index, 1, item.pixels, item.surface});
        }
    }
}

// Points attributes 3 to 7 at instance `first`. glDrawElementsInstanced has no argument for a
// first instance, so the start goes into the offsets. The mesh's vertex array stays bound for the
// draw call that follows.
void SceneRenderer::BindInstances(GpuMesh& mesh, int first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(Instance);
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    for (GLuint row = 0; row < 3; ++row)
        glVertexAttribPointer(
            3 + row, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(Instance, rows) + row * 4 * sizeof(float)));
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, extra)));
}

// All lit builds share this layout, the surface's texture on unit 0 and the shadow map on unit 1,
// so Draw can bind the shadow map once for all of them.
void SceneRenderer::BindSamplers(const GlProgram& program) {
    program.Use();
    glUniform1i(program.Uniform("shadowMap"), 1);
    glUniform1i(program.Uniform("mainTexture"), 0);
}

// Makes one combination of the lit shader on first request and remembers the outcome, a failure
// too: later calls return the stored answer without compiling again.
bool SceneRenderer::BuildLitProgram(bool filtered, bool textured, Surface surface) {
    LitBuild& build = litBuilds[filtered][textured][static_cast<int>(surface)];
    if (build.tried) return build.usable;
    build.tried = true;
    std::string defines, name = "lit";
    // The define lines go in front of both shader texts. Vertex and fragment stage must get the
    // same set, since TEXTURED decides whether the uv varying exists on both sides.
    if (filtered) defines += "#define COLOR_FILTER 1\n";
    if (textured) defines += "#define TEXTURED 1\n";
    if (surface == Surface::Unshadowed) defines += "#define NO_SHADOWS 1\n";
    if (surface == Surface::Unlit) defines += "#define UNLIT 1\n";
    // Each combination needs a name of its own, for instance "lit textured unlit filtered".
    if (textured) name += " textured";
    if (surface == Surface::Unshadowed) name += " unshadowed";
    if (surface == Surface::Unlit) name += " unlit";
    if (filtered) name += " filtered";
    build.usable =
        build.program.Build(name, (defines + LIT_VERTEX).c_str(), (defines + LIT_FRAGMENT).c_str());
    if (build.usable) BindSamplers(build.program);
    return build.usable;
}

// Both full builds are required before the filter is used at all, because LitProgram falls back to
// them whenever a lean filtered build is not there. The flag keeps a failure from being tried and
// logged again each frame.
bool SceneRenderer::BuildFilteredPrograms() {
    if (filteredBuilt) return filteredUsable;
    filteredBuilt = true;
    filteredUsable =
        BuildLitProgram(true, false, Surface::Shadowed) && BuildLitProgram(true, true, Surface::Shadowed);
    if (!filteredUsable)
        Log::Error("SceneRenderer: the color preview's shaders did not build; the scene is drawn unfiltered");
    return filteredUsable;
}

const GlProgram& SceneRenderer::LitProgram(bool textured, Surface surface) {
    // Without shadows this frame a shadowed surface is drawn as one that takes none.
    if (surface == Surface::Shadowed && !pending.shadowsOn) surface = Surface::Unshadowed;
    // Unshadowed and unlit surfaces have lean builds; Shadowed stands for the full one.
    LitBuild& chosen = litBuilds[filterInUse][textured][static_cast<int>(surface)];
    // The first frame draws with the full build it already has: a lean one costs the start its
    // compile, and is made the next frame.
    const bool lean = surface != Surface::Shadowed && (chosen.tried || frame > 1);
    LitBuild* found = &chosen;
    // The full build can replace a lean one because it reads the same choices from the instance
    // flags and the shadowsOn uniform; only speed is lost.
    if (!lean || !BuildLitProgram(filterInUse, textured, surface)) {
        // Textured, the full build is made when first drawn; without it the surface goes untextured.
        const bool withTexture = textured && BuildLitProgram(filterInUse, true, Surface::Shadowed);
        // The untextured full build is the last resort. It exists by now: Init fails without the
        // plain one, and filterInUse is set only after BuildFilteredPrograms has succeeded.
        found = &litBuilds[filterInUse][withTexture][static_cast<int>(Surface::Shadowed)];
    }
    LitBuild& build = *found;
    // Uniforms are kept per program, so each build gets the frame's values once, on its first use
    // in the frame, and builds that are not drawn cost nothing.
    if (build.uniformsFrame != frame) {
        build.uniformsFrame = frame;
        SetFrameUniforms(build.program);
    }
    return build.program;
}

// Takes everything from `pending`, so it can run at any point of Draw but not before Prepare. The
// program is left in use.
void SceneRenderer::SetFrameUniforms(const GlProgram& program) const {
    const Vector3 lightDirection = pending.lightDirection;
    const Color lightColor = pending.lightColor;
    const float lightIntensity = pending.lightIntensity;
    program.Use();
    // The matrices are stored by column, as GL reads them, so they are passed without transposing.
    glUniformMatrix4fv(program.Uniform("viewProjection"), 1, GL_FALSE, &pending.viewProjection.m[0][0]);
    glUniformMatrix4fv(program.Uniform("lightViewProjection"), 1, GL_FALSE,
                       &pending.lightViewProjection.m[0][0]);
    glUniform3f(program.Uniform("cameraPosition"), pending.cameraPosition.x, pending.cameraPosition.y,
                pending.cameraPosition.z);
    glUniform3f(program.Uniform("lightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
    // Colour and intensity are multiplied here once, so the shader knows a single light colour.
    glUniform3f(program.Uniform("lightColor"), lightColor.r * lightIntensity, lightColor.g * lightIntensity,
                lightColor.b * lightIntensity);
    glUniform1f(program.Uniform("shadowStrength"), pending.shadowStrength);
    glUniform1i(program.Uniform("shadowsOn"), pending.shadowsOn ? 1 : 0);
    glUniform1f(program.Uniform("shadowTexel"), pending.shadowTexel);
    // One over the map's size, a step in texture coordinates for the four taps. shadowTexel above
    // is the same texel measured in world units, for the normal offset.
    glUniform1f(program.Uniform("shadowMapTexel"), 1.0f / static_cast<float>(shadowMapSize));
    SetUniform3(program.Uniform("skyAmbient"), SKY_AMBIENT);
    SetUniform3(program.Uniform("groundAmbient"), GROUND_AMBIENT);
    // Rows in the camera, columns in GL: the transpose flag turns them.
    glUniformMatrix3fv(program.Uniform("colorFilter"), 1, GL_TRUE, pending.colorMatrix.data());
}

// Draws the batches in the order given, which the caller has chosen: near or small things first
// for opaque ones, far to near for translucent ones. Blending, depth and culling state are the
// caller's too.
void SceneRenderer::DrawBatches(const std::vector<Batch>& list) {
    // Starts at 0 because nothing is known about what earlier drawing left on the unit; the first
    // textured batch therefore binds its own.
    GLuint boundTexture = 0;
    const GlProgram* bound = nullptr;
    for (const Batch& batch : list) {
        const bool textured = batch.texture != 0;
        // Asked before the comparison, since LitProgram may build a program or set its uniforms
        // and change the one in use while doing so.
        const GlProgram* program = &LitProgram(textured, batch.surface);
        if (program != bound) {
            program->Use();
            bound = program;
        }
        if (textured && batch.texture != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            boundTexture = batch.texture;
        }
        BindInstances(*batch.mesh, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        ++stats.drawCalls;
        // A mesh of 300 indices drawn 4 times counts as 400 triangles.
        stats.triangles += static_cast<long>(batch.mesh->indexCount / 3) * batch.count;
    }
}

// Used behind a scene and on its own when there is no camera. Culling is left off afterwards, so
// Draw turns it on again for the translucent surfaces.
void SceneRenderer::DrawSky() {
    skyProgram.Use();
    SetUniform3(skyProgram.Uniform("topColor"), SKY_TOP);
    SetUniform3(skyProgram.Uniform("horizonColor"), SKY_HORIZON);
    glBindVertexArray(emptyVao);
    glEnable(GL_DEPTH_TEST);
    // The vertex shader puts the sky at depth 1.0 exactly, the value the buffer was cleared to, so
    // a strict less-than would reject all of it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The three ids give the corners (-1, -1), (3, -1) and (-1, 3), a triangle that covers the
    // whole screen without a diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    // Turned on again because opaque drawing and the next depth clear both depend on the mask.
    glDepthMask(GL_TRUE);
}

void SceneRenderer::Gather(World& world, const Camera& camera, const Matrix4x4& view, int width, int height) {
    opaqueItems.clear();
    translucentItems.clear();
    shadowItems.clear();
    // Last frame's stamps move to previousStamps and the older map is reused. This happens even if
    // there is no registry, so nothing is compared with stamps from two frames ago.
    std::swap(previousStamps, currentStamps);
    currentStamps.clear();
    const RenderRegistry* registry = world.TryGetModule<RenderRegistry>();
    if (!registry) return;
    const float tanY = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float tanX = tanY * static_cast<float>(width) / static_cast<float>(height);
    // A sphere has to be moved outwards along the axis by more than its radius to clear a slanted
    // side of the view. With a 90 degree field the tangent is 1 and the factor 1.414.
    const float slackX = std::sqrt(1.0f + tanX * tanX), slackY = std::sqrt(1.0f + tanY * tanY);
    std::size_t fullVertices = 0;
    for (const MeshRenderer* renderer : registry->GetMeshRenderers()) {
        if (!renderer->IsVisible()) continue;
        // Uploaded before the view test, because a caster outside the view may still need its mesh
        // for the shadow pass.
        GpuMesh* gpu = Upload(renderer->GetMesh());
        if (!gpu) continue;
        const Material& material = renderer->GetMaterial();
        // Fully clear things are dropped here and cast no shadow either.
        if (material.transparent && material.color.a <= 0.0f) continue;
        const Node& node = *renderer->GetNode();
        Vector3 center, extents;
        WorldBox(*renderer->GetMesh(), node.GetLocalToWorldMatrix(), center, extents);
        const Vector3 c = view.MultiplyPoint3x4(center);
        const float radius = extents.Magnitude();
        // The fifth value is the height in pixels of a sphere around the box: radius 1 at depth
        // 10, on a screen 720 high with a 60 degree field, is 720 / (10 * 0.577), about 125. The
        // depth is held at the near plane or beyond, so an object at or behind the eye does not
        // divide by zero.
        Item item{renderer,
                  gpu,
                  textures.Get(material.mainTexture),
                  c.z,
                  radius * static_cast<float>(height) / (std::max(c.z, camera.nearClipPlane) * tanY),
                  false,
                  Surface::Shadowed};
        if (renderer->castShadows && !material.unlit) {
            const std::uint64_t id = renderer->GetInstanceId();
            currentStamps[id] = node.GetTransformStamp();
            auto before = previousStamps.find(id);
            // A caster seen for the first time counts as moving. If it then rests, the next frame
            // moves it over to the cached still shadows.
            item.moving = before == previousStamps.end() || before->second != node.GetTransformStamp();
            // Copied before the surface is chosen below, so casters all carry the same surface and
            // are not split into batches by it. It also comes before the view test: a thing off
            // screen can throw its shadow into view.
            shadowItems.push_back(item);
        }
        item.surface = material.unlit             ? Surface::Unlit
                       : renderer->receiveShadows ? Surface::Shadowed
                                                  : Surface::Unshadowed;
        // A sphere around the box against the near and far planes and the four sides. It may keep
        // something just outside, but does not drop anything that shows.
        const bool inView = c.z + radius > camera.nearClipPlane && c.z - radius < camera.farClipPlane &&
                            std::fabs(c.x) <= c.z * tanX + radius * slackX &&
                            std::fabs(c.y) <= c.z * tanY + radius * slackY;
        if (!inView) continue;
        fullVertices += gpu->vertexCount;
        if (material.NeedsBlending())
            translucentItems.push_back(item);
        else
            opaqueItems.push_back(item);
    }
    // A software rasteriser pays per vertex: past a budget, small things draw coarser, and the
    // smallest (eyes, ears, snouts) cast no shadow of their own: it would fall inside the shadow of
    // what they sit on.
    if (fullVertices > LOD_VERTEX_BUDGET) {
        // The heavier the scene, the more shape error is allowed, up to a limit.
        const float allowed =
            std::min(LOD_MAX_ERROR_PIXELS, LOD_ERROR_PIXELS_AT_BUDGET * static_cast<float>(fullVertices) /
                                               static_cast<float>(LOD_VERTEX_BUDGET));
        std::erase_if(shadowItems, [](const Item& item) { return item.pixels < 8.0f; });
        MakeLods();
        for (std::vector<Item>* list : {&opaqueItems, &translucentItems})
            for (Item& item : *list) item.mesh = Lod(item.mesh, item.pixels, allowed);
        // The shadow map's soft edges hide three times the error.
        for (Item& item : shadowItems) item.mesh = Lod(item.mesh, item.pixels, allowed * 3.0f);
    }
    // Batches by mesh and texture; inside a batch, and batch by batch, near to far, so the depth
    // test turns away hidden surfaces before they are shaded.
    auto byKind = [](const Item& a, const Item& b) {
        // Comparing addresses has no meaning beyond bringing equal meshes together.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.surface != b.surface) return a.surface < b.surface;
        return a.depth < b.depth;
    };
    std::sort(opaqueItems.begin(), opaqueItems.end(), byKind);
    std::sort(shadowItems.begin(), shadowItems.end(), byKind);
    // Far to near, as blending needs. Stable, so that things at equal depth keep the registry's
    // order and do not change places from frame to frame.
    std::stable_sort(translucentItems.begin(), translucentItems.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

// Finds the orthographic box the light sees and the size of one texel in world units. It returns
// false without casters, and Prepare then draws the frame without shadows.
bool SceneRenderer::FitLight(Vector3 lightDirection, Matrix4x4& lightViewProjection, float& texel) {
    if (shadowItems.empty()) return false;
    // A light shining almost straight down or up would be parallel to the usual up vector and
    // leave the rotation undefined.
    const Vector3 up = std::fabs(lightDirection.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Matrix4x4 lightView =
        Matrix4x4::View(Vector3::Zero(), Quaternion::LookRotation(lightDirection, up));
    // The box fits the casters (a shadow only falls inside their footprint along the light) and
    // reaches back over the receivers behind them.
    Vector3 lo{FLT_MAX, FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    float farthest = -FLT_MAX;
    for (const Item& item : shadowItems) {
        Vector3 center, extents;
        WorldBox(*item.renderer->GetMesh(), lightView * item.renderer->GetNode()->GetLocalToWorldMatrix(),
                 center, extents);
        lo = {std::min(lo.x, center.x - extents.x), std::min(lo.y, center.y - extents.y),
              std::min(lo.z, center.z - extents.z)};
        hi = {std::max(hi.x, center.x + extents.x), std::max(hi.y, center.y + extents.y),
              std::max(hi.z, center.z + extents.z)};
    }
    for (const std::vector<Item>* list : {&opaqueItems, &translucentItems})
        for (const Item& item : *list) {
            // Receivers stretch the box only along the light's depth. Sideways they may stick out:
            // ShadowVisibility treats anything beyond the map as lit.
            if (!item.renderer->receiveShadows) continue;
            Vector3 center, extents;
            WorldBox(*item.renderer->GetMesh(), lightView * item.renderer->GetNode()->GetLocalToWorldMatrix(),
                     center, extents);
            farthest = std::max(farthest, center.z + extents.z);
        }
    hi.z = std::max(hi.z, farthest);
    // The box only changes when what it must hold leaves it, or shrinks well inside it: a steady
    // box keeps the cached shadows of still things valid while pigs move about.
    const bool sameLight = Vector3::Dot(lightDirection, shadowBoxDirection) > 0.99999f;
    // Besides the box, the direction must be nearly the same, to about a quarter of a degree,
    // because lo and hi are measured in the light's own axes.
    const bool inside = sameLight && lo.x >= shadowBoxLo.x && lo.y >= shadowBoxLo.y &&
                        lo.z >= shadowBoxLo.z && hi.x <= shadowBoxHi.x && hi.y <= shadowBoxHi.y &&
                        hi.z <= shadowBoxHi.z;
    // Areas across the light only; depth does not cost texels.
    const float needed = (hi.x - lo.x) * (hi.y - lo.y);
    const float held = (shadowBoxHi.x - shadowBoxLo.x) * (shadowBoxHi.y - shadowBoxLo.y);
    if (!inside || held > needed * 1.6f) {
        // Room to move before the next change. Casters 10 by 10 units get 0.8 + 0.5 on each side,
        // so the box is 12.6 wide and holds about 159 square units, just under the 160 at which it
        // would be called too large.
        const Vector3 pad = (hi - lo) * 0.08f + Vector3{0.5f, 0.5f, 0.5f};
        shadowBoxLo = lo - pad;
        shadowBoxHi = hi + pad;
        shadowBoxDirection = lightDirection;
    }
    // From here on the held box counts and not the tight one, so an unchanged box and light give a
    // bit-for-bit equal matrix, which RenderShadows checks for.
    lo = shadowBoxLo;
    hi = shadowBoxHi;
    lightViewProjection = Matrix4x4::Orthographic(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z) * lightView;
    // The wider side decides, since the map is square and its texels are stretched most along that
    // side.
    texel = std::max(hi.x - lo.x, hi.y - lo.y) / shadowMapSize;
    return true;
}

// Grows to hold both. Empty rectangles are handled first, because taking the minimum with their
// corners would stretch the result towards them.
void SceneRenderer::TexelRect::Add(const TexelRect& other) {
    if (other.IsEmpty()) return;
    if (IsEmpty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

bool SceneRenderer::TexelRect::Overlaps(const TexelRect& other) const {
    // The upper edges are exclusive: rectangles from 0 to 10 and from 10 to 20 touch but do not
    // overlap.
    return !IsEmpty() && !other.IsEmpty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
}

// Keeps a short list of areas to copy, trading a few texels copied needlessly for fewer blits. The
// list never ends up longer than MAX_STALE_RECTS.
void SceneRenderer::RectsAdd(std::vector<TexelRect>& rects, const TexelRect& rect) {
    if (rect.IsEmpty()) return;
    TexelRect adding = rect;
    const auto unionOf = [](TexelRect a, const TexelRect& b) {
        a.Add(b);
        return a;
    };
    // A rectangle that overlaps one kept, or whose union with it is little more than the two, joins
    // it (and the grown one is tried against the rest again).
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const TexelRect joined = unionOf(rects[i], adding);
            // A union up to a quarter larger than the two areas is accepted. Two squares of 10
            // with a gap of 4 make 240 texels, and 960 is under 1000, so they join; with a gap of
            // 6 it is 1040 and they stay apart.
            if (rects[i].Overlaps(adding) || joined.Area() * 4 <= (rects[i].Area() + adding.Area()) * 5) {
                adding = joined;
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                // The list has changed under the loop, and the grown rectangle may now reach ones
                // already passed, so the search starts over.
                break;
            }
        }
    }
    rects.push_back(adding);
    while (rects.size() > MAX_STALE_RECTS) {
        std::size_t bestA = 0, bestB = 1;
        long bestWaste = -1;
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                // The texels the union would cover that neither rectangle does; the pair that
                // wastes the least is joined.
                const long waste = unionOf(rects[a], rects[b]).Area() - rects[a].Area() - rects[b].Area();
                if (bestWaste < 0 || waste < bestWaste) {
                    bestWaste = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        rects[bestA].Add(rects[bestB]);
        // bestB is always the higher index, so erasing it leaves bestA where it is.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

// The part of the shadow map a caster can touch, in texels. RenderShadows clears, redraws and
// copies by these rectangles, so one that is too small would leave old depths behind.
SceneRenderer::TexelRect SceneRenderer::ShadowRectOf(const Item& item, const Matrix4x4& lightViewProjection) const {
    // The light's projection is orthographic (affine), so the box of the mesh's box is exact enough.
    Vector3 center, extents;
    WorldBox(*item.renderer->GetMesh(), lightViewProjection * item.renderer->GetNode()->GetLocalToWorldMatrix(),
             center, extents);
    const float half = shadowMapSize * 0.5f;
    auto texel = [&](float ndc, bool up) {
        // From -1..1 to 0..size: in a map of 1024 texels, 0 lands on 512, and with the margin the
        // low edge becomes 511 and the high edge 513.
        const float t = (ndc + 1.0f) * half;
        // A texel of margin: rasterisation rounds at texel centres.
        const float v = up ? std::ceil(t) + 1.0f : std::floor(t) - 1.0f;
        // Clamped to the map, as the values go to glScissor and glBlitFramebuffer. A box wholly to
        // one side ends up with both edges on the border and so with no width.
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(shadowMapSize)));
    };
    return {texel(center.x - extents.x, false), texel(center.y - extents.y, false),
            texel(center.x + extents.x, true), texel(center.y + extents.y, true)};
}

// Draws casters into one of the two shadow maps. `clear` empties it first, or only the part inside
// `scissor` when one is given; without `clear` the depths already there are kept and drawn over.
void SceneRenderer::DrawShadowBatches(const std::vector<Batch>& list, GLuint fbo, bool clear,
                                      const Matrix4x4& lightViewProjection, const TexelRect* scissor) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    // A depth clear obeys this mask, so it has to be on before glClear and not just before the
    // draws.
    glDepthMask(GL_TRUE);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        // The viewport does not limit a clear but the scissor does, which is what lets a patch
        // leave the rest of the map alone.
        glScissor(scissor->x0, scissor->y0, scissor->x1 - scissor->x0, scissor->y1 - scissor->y0);
    }
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces cast: open meshes (planes, quads) shadow too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on surfaces steep to it, so a lit face
    // does not shadow itself.
    glPolygonOffset(2.0f, 4.0f);
    shadowProgram.Use();
    glUniformMatrix4fv(shadowProgram.Uniform("lightViewProjection"), 1, GL_FALSE,
                       &lightViewProjection.m[0][0]);
    for (const Batch& batch : list) {
        BindInstances(*batch.mesh, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
        ++stats.drawCalls;
        stats.triangles += static_cast<long>(batch.mesh->indexCount / 3) * batch.count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Left on, the scissor would also cut the blits in RenderShadows and the drawing of the scene.
    glDisable(GL_SCISSOR_TEST);
}

// Returns the map the scene should read: the cached one itself when nothing moves, otherwise
// shadowTexture with the moving casters added. It binds its own framebuffers and viewport, which
// Draw sets back afterwards.
GLuint SceneRenderer::RenderShadows(const Matrix4x4& lightViewProjection) {
    // Still casters go into a cached map; where some of them change (one appears, moves, goes, or
    // switches its stand-in), only the texels they cover are cleared and drawn again from every
    // still caster over them, which gives the very depths a whole redraw would. The casters that
    // moved since the last frame are drawn over a copy of it.
    std::vector<Item> still, moving;
    std::uint64_t signature = 0;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            std::uint32_t bits;
            std::memcpy(&bits, &lightViewProjection.m[column][row], sizeof bits);
            // Made from the bits of the matrix, so the slightest change of light or box gives a
            // new value: depths drawn with another matrix cannot be mixed into the map.
            signature = (signature ^ bits) * 0x100000001B3ull + static_cast<std::uint64_t>(column * 4 + row);
        }
    // A caster that starts to move drops out of `still`, and the sweep below then clears its old
    // place in the cache. Once it rests it comes back as a new entry and is drawn in.
    for (const Item& item : shadowItems) (item.moving ? moving : still).push_back(item);

    // Stamped on each still caster met in this call; entries left with an older number belong to
    // casters that are gone or moving.
    const std::uint64_t update = ++shadowUpdates;
    bool whole = !cachedShadowValid || signature != cachedShadowSignature;
    TexelRect dirty;
    if (whole) {
        cachedCasters.clear();
        for (const Item& item : still)
            cachedCasters[item.renderer->GetInstanceId()] = {item.renderer->GetNode()->GetTransformStamp(), item.mesh,
                                                             ShadowRectOf(item, lightViewProjection), update};
    } else {
        for (const Item& item : still) {
            const std::uint64_t stamp = item.renderer->GetNode()->GetTransformStamp();
            auto [it, added] = cachedCasters.try_emplace(item.renderer->GetInstanceId());
            CachedCaster& cached = it->second;
            if (added || cached.stamp != stamp || cached.mesh != item.mesh) {
                // The old place has to be added before cached.rect is overwritten, or the shadow
                // there would never be cleared. A new entry has no old place.
                if (!added) dirty.Add(cached.rect);
                cached.stamp = stamp;
                cached.mesh = item.mesh;
                cached.rect = ShadowRectOf(item, lightViewProjection);
                dirty.Add(cached.rect);
            }
            cached.seen = update;
        }
        for (auto it = cachedCasters.begin(); it != cachedCasters.end();) {
            if (it->second.seen == update) {
                ++it;
                continue;
            }
            // Nothing will be drawn for this caster any more, but the texels it covered must still
            // be cleared.
            dirty.Add(it->second.rect);
            it = cachedCasters.erase(it);
        }
        // Past half the map a whole redraw costs no more.
        const long area = static_cast<long>(dirty.x1 - dirty.x0) * (dirty.y1 - dirty.y0);
        // `dirty` is one rectangle around all changes, so two small ones in opposite corners
        // already count as nearly the whole map.
        if (!dirty.IsEmpty() && area * 2 > static_cast<long>(shadowMapSize) * shadowMapSize) whole = true;
    }
    if (whole) {
        // Appended behind the scene's instances, whose batches are drawn later from the same
        // buffer; clearing the array here would break them.
        AppendBatches(still, instances, shadowBatches);
        UploadInstances();
        DrawShadowBatches(shadowBatches, cachedShadowFbo, true, lightViewProjection);
        cachedShadowSignature = signature;
        cachedShadowValid = true;
        // The whole cache is new, so the copy in shadowTexture is out of date everywhere and the
        // list of stale parts no longer describes it.
        shadowTextureSynced = false;
        ++stats.shadowRedraws;
    } else if (!dirty.IsEmpty()) {
        std::vector<Item> over;
        // Unchanged casters that reach into the rectangle are drawn again as well, because the
        // clear removes their depths there too.
        for (const Item& item : still)
            if (cachedCasters[item.renderer->GetInstanceId()].rect.Overlaps(dirty)) over.push_back(item);
        AppendBatches(over, instances, shadowBatches);
        UploadInstances();
        DrawShadowBatches(shadowBatches, cachedShadowFbo, true, lightViewProjection, &dirty);
        // Noted for shadowTexture, which does not have this patch yet. If nothing moves now, the
        // note waits for the frame in which something does.
        RectsAdd(staleRects, dirty);
        ++stats.shadowPatches;
    }
    // No copy and no second pass: the scene reads the cache directly.
    if (moving.empty()) return cachedShadowTexture;
    // This frame's map starts as the cached one: copied whole once, then again only where the last
    // moving casters were drawn into it or the cache changed since (a software GL driver copies
    // the whole map on this thread, a tenth of its frame).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cachedShadowFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
    if (!shadowTextureSynced) {
        staleRects.assign(1, TexelRect{0, 0, shadowMapSize, shadowMapSize});
        shadowTextureSynced = true;
    }
    // Same rectangle on both sides, so nothing is scaled; GL allows only GL_NEAREST for depth.
    for (const TexelRect& rect : staleRects)
        glBlitFramebuffer(rect.x0, rect.y0, rect.x1, rect.y1, rect.x0, rect.y0, rect.x1, rect.y1,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    staleRects.clear();
    // The list now names what the moving casters are about to cover, so the next copy puts the
    // cached depths back there before they are drawn at their new places.
    for (const Item& item : moving) RectsAdd(staleRects, ShadowRectOf(item, lightViewProjection));
    AppendBatches(moving, instances, shadowBatches);
    UploadInstances();
    // Not cleared: the depths just copied are the still casters' share of this map.
    DrawShadowBatches(shadowBatches, shadowFbo, false, lightViewProjection);
    return shadowTexture;
}

void SceneRenderer::UploadInstances() {
    // Batches index the frame's whole instance array; each upload sends it again from the start
    // into fresh storage, so a draw already queued keeps reading what it was given.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // At least doubled when it is too small, so a slowly growing scene does not change the size
    // each time: a capacity of 1000 bytes that must hold 1100 becomes 2000.
    if (bytes > instanceCapacity) instanceCapacity = std::max<GLsizeiptr>(bytes, instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

void SceneRenderer::Render(World& world, int width, int height) {
    Prepare(world, width, height);
    Draw();
    Resolve();
}

// Works out the frame without drawing it: item lists, batches, labels, light and a signature. Only
// mesh and texture uploads touch GL here.
void SceneRenderer::Prepare(World& world, int width, int height) {
    stats = {};
    // Each lit program remembers the frame its uniforms were set in, so this must change before
    // Draw or the old values would be kept.
    ++frame;
    if (frame % 120 == 0) EvictUnused();
    // Back to the defaults, so a frame without a size, a camera or a light inherits nothing from
    // the one before.
    pending = {};
    pending.width = width;
    pending.height = height;
    if (width <= 0 || height <= 0) return;

    Camera* camera = Camera::Main();
    FrameHash hash;
    hash.AddValue(width);
    hash.AddValue(height);
    // A main camera that belongs to another world is not used; Draw then shows the sky alone.
    if (camera && camera->GetWorld() == &world) {
        pending.hasCamera = true;
        pending.view = camera->ViewMatrix();
        pending.projection = camera->ProjectionMatrix(static_cast<float>(width) / height);
        pending.viewProjection = pending.projection * pending.view;
        pending.cameraPosition = camera->GetNode()->GetPosition();
        pending.nearPlane = camera->nearClipPlane;
        pending.filterColors = camera->filterColors;
        pending.colorMatrix = camera->colorMatrix;
        Gather(world, *camera, pending.view, width, height);

        Vector3 lightDirection = DEFAULT_LIGHT_DIRECTION.Normalized();
        bool lightShadows = true;
        if (const RenderRegistry* registry = world.TryGetModule<RenderRegistry>()) {
            if (const DirectionalLight* light = registry->FindMainLight()) {
                lightDirection = light->GetDirection();
                pending.lightColor = light->color;
                pending.lightIntensity = light->intensity;
                lightShadows = light->shadows;
                pending.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
            }
        }
        // A zero vector has no direction to build the light's view from.
        if (lightDirection == Vector3::Zero()) lightDirection = DEFAULT_LIGHT_DIRECTION.Normalized();
        pending.lightDirection = lightDirection;

        // Emptied once per frame. Opaque, translucent and later the shadow instances follow each
        // other in it.
        instances.clear();
        AppendBatches(opaqueItems, instances, opaqueBatches);
        // Small things first, the ground last: it is mostly hidden, and the depth test then spares
        // shading what lies under the blocks.
        std::stable_sort(opaqueBatches.begin(), opaqueBatches.end(),
                         [](const Batch& a, const Batch& b) { return a.largest < b.largest; });
        AppendBatches(translucentItems, instances, translucentBatches);
        // The order of the tests matters: FitLight comes last, so its box is neither computed nor
        // changed when shadows are off for another reason.
        pending.shadowsOn = shadowFbo && lightShadows && pending.shadowStrength > 0.0f &&
                            pending.lightIntensity > 0.0f &&
                            FitLight(lightDirection, pending.lightViewProjection, pending.shadowTexel);
        BuildLabels(world, *camera, pending.view);

        hash.AddValue(pending.viewProjection);
        hash.AddValue(pending.lightViewProjection);
        hash.AddValue(pending.lightColor);
        hash.AddValue(pending.lightIntensity);
        hash.AddValue(pending.shadowStrength);
        hash.AddValue(pending.shadowsOn);
        hash.AddValue(pending.filterColors);
        hash.AddValue(pending.colorMatrix);
        // Meshes go in by address and textures by name, not by content.
        for (const std::vector<Batch>* list : {&opaqueBatches, &translucentBatches})
            for (const Batch& batch : *list) {
                hash.AddValue(batch.mesh);
                hash.AddValue(batch.texture);
                hash.AddValue(batch.first);
                hash.AddValue(batch.count);
            }
        // Hashed as raw bytes, so Instance and LabelVertex should have no padding, whose content
        // is not defined.
        hash.Add(instances.data(), instances.size() * sizeof(Instance));
        hash.Add(labelVertices.data(), labelVertices.size() * sizeof(LabelVertex));
    }
    stats.signature = hash.Value();
}

void SceneRenderer::Draw() {
    const int windowWidth = pending.width, windowHeight = pending.height;
    drawnToTarget = false;
    if (windowWidth <= 0 || windowHeight <= 0) return;
    // A rasteriser on the CPU draws the scene at most at its budget of pixels, stretched over the
    // window when it is resolved (a resolve from several samples cannot stretch).
    int width = windowWidth, height = windowHeight;
    const double pixels = static_cast<double>(windowWidth) * windowHeight;
    if (samples == 1 && scenePixelBudget > 0 && pixels > scenePixelBudget) {
        // The budget is an area and the scale applies to each side, hence the root: 1920 by 1080
        // with a budget of 518400 pixels gives a quarter of the area and so half of each side, 960
        // by 540. The lower bound may leave more pixels than the budget asks for.
        const double scale = std::max(MIN_SCENE_SCALE, std::sqrt(scenePixelBudget / pixels));
        width = std::max(1, static_cast<int>(std::lround(windowWidth * scale)));
        height = std::max(1, static_cast<int>(std::lround(windowHeight * scale)));
    }
    drawnToTarget = EnsureTarget(width, height);
    if (!drawnToTarget) {
        width = windowWidth;  // drawn straight into the window
        height = windowHeight;
    }
    // Kept for Resolve, which needs the size that was really drawn and not the window's.
    drawnWidth = width;
    drawnHeight = height;
    const GLuint target = drawnToTarget ? msaaFbo : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    // Clears obey the scissor and the depth mask, so both are reset before glClear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearColor(SKY_HORIZON[0], SKY_HORIZON[1], SKY_HORIZON[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (pending.hasCamera) {
        // Sent even without shadows, because the scene's batches read it; RenderShadows sends the
        // longer array again when it adds casters.
        UploadInstances();
        const bool shadowsOn = pending.shadowsOn;
        GLuint shadowMap = shadowsOn ? RenderShadows(pending.lightViewProjection) : 0;
        // Changes to the still casters are not followed while shadows are off, so the cache must
        // be redrawn whole when they return.
        if (!shadowsOn) cachedShadowValid = false;
        // RenderShadows leaves its own framebuffer and viewport bound.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width, height);

        // Decided before the first batch, since LitProgram picks its builds by it.
        filterInUse = pending.filterColors && BuildFilteredPrograms();
        glActiveTexture(GL_TEXTURE1);
        // Without shadows a depth texture is still bound, as the full lit build has a shadow
        // sampler in it.
        glBindTexture(GL_TEXTURE_2D, shadowMap ? shadowMap : cachedShadowTexture);
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // see Mesh.h: front faces run clockwise
        DrawBatches(opaqueBatches);
        // The sky fills only what no surface covered (it sits on the far plane).
        DrawSky();
        glEnable(GL_CULL_FACE);

        glEnable(GL_BLEND);
        // The alpha channel uses factors of its own, so an opaque target stays opaque: 0.4 drawn
        // over 1 gives 0.4 + 1 * 0.6 = 1. The colour factors would give 0.76.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent surfaces are still hidden by opaque ones but do not hide each other; their
        // order takes care of that.
        glDepthMask(GL_FALSE);
        DrawBatches(translucentBatches);
        stats.batches = static_cast<int>(opaqueBatches.size() + translucentBatches.size());
        stats.instances = static_cast<int>(opaqueItems.size() + translucentItems.size());

        // A label that does not face the camera can be seen from behind, and its quads should not
        // vanish there.
        glDisable(GL_CULL_FACE);
        DrawLabels(pending.view, pending.projection, pending.nearPlane);
        // The next frame's depth clear and other drawing expect the mask to be on.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    } else {
        DrawSky();
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::Resolve() {
    if (!drawnToTarget) return;
    // A second call without a new Draw does nothing.
    drawnToTarget = false;
    const int windowWidth = pending.width, windowHeight = pending.height;
    const int width = drawnWidth, height = drawnHeight;
    if (msaaColorTexture) {
        // (Only a multisampled target is a texture, and that is never drawn smaller.)
        ResolveTexture(width, height);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const bool stretched = width != windowWidth || height != windowHeight;
        // Filtered only when the sizes differ; at equal sizes the pixels are copied as they are.
        glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          stretched ? GL_LINEAR : GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- text labels -------------------------------------------------------------------------------

void SceneRenderer::BuildLabels(World& world, const Camera& camera, const Matrix4x4& view) {
    // Cleared before the checks, so an early return leaves no labels from the frame before for
    // DrawLabels.
    labelVertices.clear();
    const RenderRegistry* registry = world.TryGetModule<RenderRegistry>();
    ImFont* font = fonts ? fonts->LabelFont() : nullptr;
    if (!registry || !font || font->FontSize <= 0.0f) return;

    struct Pending {
        const TextLabel* label;
        float depth;
    };
    std::vector<Pending> visible;
    for (const TextLabel* label : registry->GetTextLabels()) {
        if (!label->IsVisible()) continue;
        // Depth along the view direction of the label's origin, which stands for the whole label
        // when they are sorted.
        visible.push_back({label, view.MultiplyPoint3x4(label->GetNode()->GetPosition()).z});
    }
    // Farther labels first: they blend under nearer ones.
    std::sort(visible.begin(), visible.end(),
              [](const Pending& a, const Pending& b) { return a.depth > b.depth; });

    const Quaternion cameraRotation = camera.GetNode()->GetRotation();
    for (const Pending& entry : visible) {
        const TextLabel& label = *entry.label;
        const Node& node = *label.GetNode();
        // Facing the camera replaces the node's rotation by the camera's but keeps its position
        // and scale.
        const Matrix4x4 model = label.faceCamera
                                    ? Matrix4x4::TRS(node.GetPosition(), cameraRotation, node.GetLossyScale())
                                    : node.GetLocalToWorldMatrix();
        const float scale = label.fontSize / font->FontSize;  // local units per atlas pixel
        const Vector3 lossy = node.GetLossyScale();
        // How far LABEL_VERTEX brings the label towards the eye: five text heights in world units,
        // so 2 units for a font size of 0.4 at scale 1. The largest scale axis counts.
        const float pull =
            label.fontSize * std::max({std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z)}) * 5.0f;
        const Color color = label.color;

        std::vector<std::string_view> lines;
        std::string_view text = label.text;
        // Splits at line breaks and keeps empty lines, a trailing one included: "a\n" gives "a"
        // and an empty line, and both take up height. The views point into label.text.
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        // The block is centred on the label's origin: two lines of 0.5 start at 0.5 above it.
        const float blockHeight = label.fontSize * static_cast<float>(lines.size());
        float lineTop = blockHeight * 0.5f;
        if (label.backgroundColor.a > 0.0f) {
            // The pill first, so the glyphs blend over it: around the widest line, with the
            // label's padding, its ends fully round.
            float widest = 0.0f;
            for (std::string_view line : lines)
                widest = std::max(widest, font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, line.data(),
                                                              line.data() + line.size())
                                                  .x *
                                              scale);
            const float pad = label.backgroundPadding * label.fontSize;
            const float halfHeight = blockHeight * 0.5f + pad;
            // Never narrower than high. The shader rounds the corners by the half height, so a
            // single digit gets a circle.
            const float halfWidth = std::max(widest * 0.5f + pad, halfHeight);
            // The glyphs of a left-aligned label start at 0 and those of a right-aligned one end
            // there, so the pill's edge sits one padding outside on that side.
            const float left = label.alignment == TextAlignment::Left    ? -pad
                               : label.alignment == TextAlignment::Right ? -widest - pad
                                                                         : -halfWidth;
            const float middleX = left + halfWidth;
            const Color& fill = label.backgroundColor;
            const float local[4][2] = {{-halfWidth, halfHeight},
                                       {halfWidth, halfHeight},
                                       {halfWidth, -halfHeight},
                                       {-halfWidth, -halfHeight}};
            // Corners 0 1 2 and 0 2 3, two triangles for each quad.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                const Vector3 p = model.MultiplyPoint3x4({middleX + local[k][0], local[k][1], 0.0f});
                // The second field is the position measured from the pill's centre and not an
                // atlas coordinate. The last one, the half size, is above 0 and so tells the
                // shader to draw a pill.
                labelVertices.push_back({{p.x, p.y, p.z},
                                         {local[k][0], local[k][1]},
                                         {fill.r, fill.g, fill.b, fill.a},
                                         pull,
                                         {halfWidth, halfHeight}});
            }
        }
        for (std::string_view line : lines) {
            const char* begin = line.data();
            const char* end = line.data() + line.size();
            const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, begin, end).x * scale;
            float pen = label.alignment == TextAlignment::Left    ? 0.0f
                        : label.alignment == TextAlignment::Right ? -width
                                                                  : -width * 0.5f;
            // NextCodepoint moves at least one byte even on broken text, so the loop ends.
            for (const char* p = begin; p < end;) {
                const unsigned int codepoint = NextCodepoint(p, end);
                const ImFontGlyph* glyph = font->FindGlyph(static_cast<ImWchar>(codepoint));
                if (!glyph) continue;
                if (glyph->Visible) {
                    const float x0 = pen + glyph->X0 * scale, x1 = pen + glyph->X1 * scale;
                    // Glyph boxes are measured downwards from the top of the line, while local y
                    // points up, hence the subtraction.
                    const float y0 = lineTop - glyph->Y0 * scale, y1 = lineTop - glyph->Y1 * scale;
                    const Vector3 corners[4] = {
                        model.MultiplyPoint3x4({x0, y0, 0}), model.MultiplyPoint3x4({x1, y0, 0}),
                        model.MultiplyPoint3x4({x1, y1, 0}), model.MultiplyPoint3x4({x0, y1, 0})};
                    const float uvs[4][2] = {{glyph->U0, glyph->V0},
                                             {glyph->U1, glyph->V0},
                                             {glyph->U1, glyph->V1},
                                             {glyph->U0, glyph->V1}};
                    for (int k : {0, 1, 2, 0, 2, 3}) {
                        // The zeros in the last field mark the quad as a glyph for the shader.
                        labelVertices.push_back({{corners[k].x, corners[k].y, corners[k].z},
                                                 {uvs[k][0], uvs[k][1]},
                                                 {color.r, color.g, color.b, color.a},
                                                 pull,
                                                 {0.0f, 0.0f}});
                    }
                }
                // Spaces are not visible and get no quad but still move the pen.
                pen += glyph->AdvanceX * scale;
            }
            lineTop -= label.fontSize;
        }
        ++stats.labels;
    }
}

// Draws all the labels in one call, in the order BuildLabels left them. Blending, depth and
// culling state come from Draw.
void SceneRenderer::DrawLabels(const Matrix4x4& view, const Matrix4x4& projection, float nearPlane) {
    if (labelVertices.empty() || !fonts) return;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(labelVertices.size() * sizeof(LabelVertex));
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer);
    // Grows as in UploadInstances, and the fresh storage below likewise leaves earlier draws their
    // data.
    if (bytes > labelCapacity) labelCapacity = std::max<GLsizeiptr>(bytes, labelCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, labelCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, labelVertices.data());
    labelProgram.Use();
    glUniformMatrix4fv(labelProgram.Uniform("view"), 1, GL_FALSE, &view.m[0][0]);
    glUniformMatrix4fv(labelProgram.Uniform("projection"), 1, GL_FALSE, &projection.m[0][0]);
    glUniform1f(labelProgram.Uniform("nearPlane"), nearPlane);
    // The step between atlas texels is needed only where the shader makes the outline itself; the
    // other build has no such uniform. The atlas size is held at 1 or more so that a missing atlas
    // does not divide by zero.
    if (!FontAtlas::OUTLINE_IN_TEXTURE)
        glUniform2f(labelProgram.Uniform("texel"), 1.0f / static_cast<float>(std::max(1, fonts->LabelWidth())),
                    1.0f / static_cast<float>(std::max(1, fonts->LabelHeight())));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fonts->LabelTexture());
    glBindVertexArray(labelVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(labelVertices.size()));
    ++stats.drawCalls;
}

}  // namespace Engine
