#pragma once
// The 3D pass of the windowed app on OpenGL 3.3 core: every visible MeshRenderer seen from the main
// camera, instanced per mesh and texture, lit by the main directional light with a PCF-filtered
// shadow map, translucent surfaces after opaque ones back to front, world-space text labels, over
// a sky gradient, into a 4x multisampled target resolved onto the window's framebuffer.

#include "Gl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "GlProgram.h"
#include "GpuTextures.h"
#include "MeshLod.h"
#include "engine/Color.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector.h"

namespace Engine {

class Camera;
class FontAtlas;
class Mesh;
class MeshRenderer;
class TextLabel;
class Texture2D;
class World;

class SceneRenderer {
public:
    /// Figures of the last Render call.
    struct Stats {
        int drawCalls = 0;      ///< glDraw* calls, shadow pass included
        int instances = 0;      ///< mesh instances drawn in the colour pass
        int batches = 0;        ///< instanced colour-pass draws
        int labels = 0;         ///< text labels drawn
        int shadowRedraws = 0;  ///< 1 when the cached shadows of still casters were redrawn whole
        int shadowPatches = 0;  ///< 1 when only the part of them around changed casters was redrawn
        long triangles = 0;     ///< triangles submitted, shadow pass included
        std::uint64_t signature = 0;  ///< hash of what was drawn: equal frames look alike
    };

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds shaders and GL objects (a GL 3.3 context must be current). `fonts` (may be null)
    /// supplies the glyph atlas of text labels and must outlive the renderer. `driverResolve`: the
    /// multisampled pass goes to the window by the driver's blit, not by the renderer's program.
    bool Init(FontAtlas* fonts, int samples, bool driverResolve = false);
    /// Draws the world's scene and resolves it into framebuffer 0 of `width` x `height` pixels
    /// (Prepare, Draw and Resolve in a row).
    void Render(World& world, int width, int height);
    /// The CPU half of Render: gathers what the frame shows and its signature (LastStats), no GL
    /// drawing; Draw then draws it.
    void Prepare(World& world, int width, int height);
    /// The GL half of Render, for what the last Prepare gathered: draws it into the scene's own
    /// target (or framebuffer 0 when it has none).
    void Draw();
    /// Puts what the last Draw drew into framebuffer 0 (a multisampled target is averaged).
    void Resolve();
    const Stats& LastStats() const { return stats; }

    static constexpr int SHADOW_MAP_SIZE = 1024;
    /// The shadow map where the rasteriser runs on the CPU: a quarter of the texels to copy and
    /// fill each frame, for softer shadow edges.
    static constexpr int SOFTWARE_SHADOW_MAP_SIZE = 512;
    /// The most pixels a rasteriser on the CPU draws the scene at with one sample (a 540 x 960
    /// window's scene is drawn at 405 x 720 and stretched); the UI keeps the window's pixels.
    static constexpr double SOFTWARE_SCENE_PIXELS = 405.0 * 720.0;
    /// The scene is never drawn at less than this fraction of the window's width and height.
    static constexpr double MIN_SCENE_SCALE = 0.5;
    /// Settings for a rasteriser that runs on the CPU (WebGL drawn in software), which pays for
    /// every texel and pixel it touches; before Init.
    void SetSoftwareRaster(bool software);

private:
    /// Coarser stand-ins, by cells per axis of MeshLod::Simplify, finest first.
    static constexpr int LOD_LEVELS = 7;
    static constexpr int LOD_CELLS[LOD_LEVELS] = {16, 12, 8, 6, 4, 3, 2};
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        std::size_t vertexCount = 0;
        std::weak_ptr<const Mesh> source;
        float diameter = 0.0f;                         // of the bounds, mesh units
        std::shared_ptr<const Mesh> lods[LOD_LEVELS];  // kept alive here; made on first need
        float lodError[LOD_LEVELS] = {};               // mesh units (MeshLod::Result::error)
        bool lodsMade = false;
    };
    /// What a surface asks of the lit shader: a build of it for each leaves out what the others do.
    enum class Surface : std::uint8_t { Shadowed, Unshadowed, Unlit };
    static constexpr int SURFACE_KINDS = 3;
    /// One mesh instance as the shaders read it: the model matrix's top three rows, the colour
    /// as bytes, emission rgb and w = flags (1 receives shadows, 2 unlit) + smoothness * 0.99.
    struct Instance {
        float rows[12];
        std::uint8_t color[4];
        float extra[4];
    };
    struct Item {
        const MeshRenderer* renderer;
        GpuMesh* mesh;
        GLuint texture;
        float depth;   // view depth of the bounds centre, for back-to-front sorting
        float pixels;  // projected diameter of the bounds on screen
        bool moving;   // its transform changed since the previous frame (shadow casters)
        Surface surface;
    };
    struct Batch {
        GpuMesh* mesh;
        GLuint texture;
        int first;  // index into the frame's instance array
        int count;
        float largest;  // projected size of its largest item
        Surface surface;
    };
    struct LabelVertex {
        float position[3];
        float uv[2];
        float color[4];
        float pull;      // world units the depth test moves it towards the eye
        float shape[2];  // a pill's half width and half height (uv then spans them); 0 for a glyph
    };

    bool EnsureTarget(int width, int height);
    bool MakeShadowMap(GLuint& texture, GLuint& fbo) const;
    void Gather(World& world, const Camera& camera, const Matrix4x4& view, int width, int height);
    bool FitLight(Vector3 lightDirection, Matrix4x4& lightViewProjection, float& texel);
    GLuint RenderShadows(const Matrix4x4& lightViewProjection);
    /// A rectangle of shadow-map texels, [x0, x1) x [y0, y1); empty when x0 >= x1.
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
        void Add(const TexelRect& other);
        bool Overlaps(const TexelRect& other) const;
        long Area() const { return IsEmpty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    };
    /// What the cached shadow map holds of one still caster.
    struct CachedCaster {
        std::uint64_t stamp = 0;
        const GpuMesh* mesh = nullptr;
        TexelRect rect;
        std::uint64_t seen = 0;  // the last update that found it still
    };
    /// The most rectangles RectsAdd keeps: each is one copy a frame.
    static constexpr std::size_t MAX_STALE_RECTS = 32;
    /// Adds `rect` to `rects`, merging rectangles whose union wastes little, and the two that waste
    /// least while there are more than MAX_STALE_RECTS: what they cover only ever grows.
    static void RectsAdd(std::vector<TexelRect>& rects, const TexelRect& rect);
    /// The shadow-map texels that `item` can darken under `lightViewProjection`.
    TexelRect ShadowRectOf(const Item& item, const Matrix4x4& lightViewProjection) const;
    /// Draws `list` into `fbo`; with a `scissor` only there (cleared first when `clear`).
    void DrawShadowBatches(const std::vector<Batch>& list, GLuint fbo, bool clear,
                           const Matrix4x4& lightViewProjection, const TexelRect* scissor = nullptr);
    void UploadInstances();
    void ReleaseTarget();
    /// Builds the resolve program for `resolveSamples` samples when it is not built for them yet.
    bool BuildResolveProgram();
    /// Averages the multisampled color texture into framebuffer 0 (desktop GL; the browser blits).
    void ResolveTexture(int width, int height);
    GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
    /// The coarsest of `gpu`'s stand-ins whose shape error stays within `maxErrorPixels` when the
    /// mesh spans `pixels` on screen (`gpu` itself when none does).
    GpuMesh* Lod(GpuMesh* gpu, float pixels, float maxErrorPixels);
    void EvictUnused();
    static std::vector<int> LodCells();
    /// Makes the stand-ins of every dense mesh this frame's lists hold that has none yet, on
    /// several threads.
    void MakeLods();
    void BindInstances(GpuMesh& mesh, int first);
    void DrawSky();
    void DrawBatches(const std::vector<Batch>& list);
    void BuildLabels(World& world, const Camera& camera, const Matrix4x4& view);
    void DrawLabels(const Matrix4x4& view, const Matrix4x4& projection, float nearPlane);
    static void AppendBatches(const std::vector<Item>& items, std::vector<Instance>& instances,
                              std::vector<Batch>& out);
    static void BindSamplers(const GlProgram& program);
    /// Builds one lit program the first time it is asked for; false when it cannot be had.
    bool BuildLitProgram(bool filtered, bool textured, Surface surface);
    /// Builds the color preview's lit programs the first time a camera asks for them; false when
    /// they cannot be had (the scene is then drawn unfiltered).
    bool BuildFilteredPrograms();
    /// The lit program for a batch this frame (textured or not, its surface, with the color preview
    /// or not), its uniforms set for this frame; the full build when the lean one cannot be had.
    const GlProgram& LitProgram(bool textured, Surface surface);
    void SetFrameUniforms(const GlProgram& program) const;

    FontAtlas* fonts = nullptr;
    struct LitBuild {
        GlProgram program;
        bool tried = false, usable = false;
        std::uint64_t uniformsFrame = 0;  // the frame its uniforms were last set for
    };
    LitBuild litBuilds[2][2][SURFACE_KINDS];  // [color preview][textured][surface]
    GlProgram shadowProgram, skyProgram, labelProgram;
    bool filteredBuilt = false, filteredUsable = false, filterInUse = false;
    GLuint emptyVao = 0;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    GLuint labelVao = 0, labelBuffer = 0;
    GLsizeiptr labelCapacity = 0;
    int shadowMapSize = SHADOW_MAP_SIZE;                  // texels a side
    double scenePixelBudget = 0;                          // 0: the scene has the window's pixels
    GLuint shadowFbo = 0, shadowTexture = 0;              // this frame's shadows
    GLuint cachedShadowFbo = 0, cachedShadowTexture = 0;  // still casters only
    // Where this frame's map differs from the cached one (the moving casters drawn into it, the
    // cache's own changes since): only these are copied again, not the whole map.
    std::vector<TexelRect> staleRects;
    bool shadowTextureSynced = false;  // false: it may differ anywhere and is copied whole
    std::uint64_t cachedShadowSignature = 0;  // of the light's matrix the cached map was drawn with
    bool cachedShadowValid = false;
    std::unordered_map<std::uint64_t, CachedCaster> cachedCasters;  // caster id -> what the map holds
    std::uint64_t shadowUpdates = 0;
    Vector3 shadowBoxLo, shadowBoxHi, shadowBoxDirection;  // the light's box in its view space
    std::unordered_map<std::uint64_t, std::uint64_t> previousStamps, currentStamps;  // caster id -> stamp
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint msaaColorTexture = 0;  // in place of msaaColor where our own program resolves it
    GlProgram resolveProgram;
    GLint resolveSamples = 0;     // what the driver made of the sample count asked for
    GLint resolveBuiltFor = -1;   // the sample count resolveProgram averages
    bool resolveFailed = false;   // asked for, or no texture or program to be had: the driver resolves
    bool drawnToTarget = false;   // Draw drew into the target and Resolve has not shown it yet
    int drawnWidth = 0, drawnHeight = 0;  // the size Draw drew at (below the window's on a budget)
    int targetWidth = 0, targetHeight = 0;
    int samples = 4;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    GpuTextures textures{true};
    std::vector<Instance> instances;
    std::vector<Item> opaqueItems, translucentItems, shadowItems;
    std::vector<Batch> opaqueBatches, translucentBatches, shadowBatches;
    std::vector<LabelVertex> labelVertices;
    std::uint64_t frame = 0;
    Stats stats;
    // What Prepare gathered for Draw.
    struct Pending {
        int width = 0, height = 0;
        bool hasCamera = false;
        Matrix4x4 view, projection, viewProjection, lightViewProjection;
        Vector3 cameraPosition, lightDirection;
        float nearPlane = 0.1f;
        Color lightColor = Color::White();
        float lightIntensity = 1.0f;
        float shadowStrength = 0.55f;
        float shadowTexel = 0.0f;
        bool shadowsOn = false;
        bool filterColors = false;
        std::array<float, 9> colorMatrix{};
    } pending;
};

}  // namespace Engine
