#include "engine/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/Log.h"
#include "engine/Mathf.h"

namespace Engine {

namespace {

std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// Collects vertices and triangles; every triangle is turned so that its front face (clockwise
// corners, Cross(b - a, c - a)) agrees with its vertex normals, and slivers of zero area (the
// collapsed quads at a sphere's poles) are dropped.
struct MeshBuilder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t AddVertex(Vector3 position, Vector3 normal, Vector2 uv) {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (face.SqrMagnitude() < 1e-14f) return;
        Vector3 normalSum = normals[a] + normals[b] + normals[c];
        if (Vector3::Dot(face, normalSum) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }

    /// Quads between consecutive rows of a grid of `rows` x `columns` vertices starting at `first`.
    void AddGrid(std::uint32_t first, int rows, int columns) {
        for (int i = 0; i + 1 < rows; ++i)
            for (int j = 0; j + 1 < columns; ++j) {
                auto at = [&](int r, int c) { return first + static_cast<std::uint32_t>(r * columns + c); };
                AddQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }

    std::shared_ptr<const Mesh> Build(std::string name) {
        return Mesh::Create(std::move(name), std::move(positions), std::move(normals), std::move(uvs),
                            std::move(indices));
    }
};

// One side of a unit cube: outward normal n and the side's own right (u) and up (v) as seen from
// outside, so that uv (0, 0) lands on the bottom-left corner of the picture on that side.
struct CubeFace {
    Vector3 n, u, v;
};

constexpr CubeFace CUBE_FACES[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

#ifdef __EMSCRIPTEN__
// A page is drawn by phones and, without a GPU, by the CPU, which pays for every vertex and
// triangle: rounder than its pixels need, no more.
constexpr int SPHERE_SEGMENTS = 16;    // around the y axis
constexpr int SPHERE_RINGS = 12;       // pole to pole
constexpr int BEVEL_STEPS = 2;         // per 45 degrees of a rounded edge, on each of the two faces
#else
constexpr int SPHERE_SEGMENTS = 24;    // around the y axis
constexpr int SPHERE_RINGS = 16;       // pole to pole
constexpr int BEVEL_STEPS = 4;         // per 45 degrees of a rounded edge, on each of the two faces
#endif

std::shared_ptr<const Mesh> BuildCube() {
    MeshBuilder b;
    for (const CubeFace& f : CUBE_FACES) {
        std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < 2; ++s) {
                Vector3 p = f.n * 0.5f + f.u * (s - 0.5f) + f.v * (t - 0.5f);
                b.AddVertex(p, f.n, {static_cast<float>(s), static_cast<float>(t)});
            }
        b.AddGrid(first, 2, 2);
    }
    return b.Build("Cube");
}

// A cube surface point p maps to the rounded surface through the inner box of half size h:
// inner = p clamped to the box, and the surface lies at radius r from inner along p - inner. Flat
// parts keep one quad; each rounded band gets vertices at equal angles (h + r tan(angle)).
std::shared_ptr<const Mesh> BuildRoundedCube(float bevel, std::string name) {
    const float r = bevel;
    const float h = 0.5f - r;
    std::vector<float> coords;
    for (int j = BEVEL_STEPS; j >= 1; --j)
        coords.push_back(-(h + r * std::tan(j * (Mathf::PI / 4.0f) / BEVEL_STEPS)));
    coords.push_back(-h);
    if (h > 1e-6f) coords.push_back(h);
    for (int j = 1; j <= BEVEL_STEPS; ++j) coords.push_back(h + r * std::tan(j * (Mathf::PI / 4.0f) / BEVEL_STEPS));
    coords.front() = -0.5f;   // exact, so neighbouring faces share their edge points bit for bit
    coords.back() = 0.5f;
    const int n = static_cast<int>(coords.size());

    MeshBuilder b;
    for (const CubeFace& f : CUBE_FACES) {
        std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
        for (int ti = 0; ti < n; ++ti)
            for (int si = 0; si < n; ++si) {
                float s = coords[si], t = coords[ti];
                Vector3 p = f.n * 0.5f + f.u * s + f.v * t;
                Vector3 inner{Mathf::Clamp(p.x, -h, h), Mathf::Clamp(p.y, -h, h), Mathf::Clamp(p.z, -h, h)};
                Vector3 normal = (p - inner).Normalized();
                b.AddVertex(inner + normal * r, normal, {s + 0.5f, t + 0.5f});
            }
        b.AddGrid(first, n, n);
    }
    return b.Build(std::move(name));
}

// Rows of vertex rings around the y axis, from the top down; each ring repeats its first vertex
// at the seam so uvs can run from 0 to 1.
struct Ring {
    float y;        // height of the ring
    float radius;   // distance from the y axis
    float ny;       // y component of the normal; the rest of the unit normal points outwards
    float v;        // texture coordinate along the height
};

void AddRings(MeshBuilder& b, const std::vector<Ring>& rings) {
    std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
    for (const Ring& ring : rings) {
        float horizontal = std::sqrt(std::max(0.0f, 1.0f - ring.ny * ring.ny));
        for (int j = 0; j <= SPHERE_SEGMENTS; ++j) {
            float angle = 2.0f * Mathf::PI * static_cast<float>(j) / SPHERE_SEGMENTS;
            float cx = std::cos(angle), cz = std::sin(angle);
            Vector3 position{cx * ring.radius, ring.y, cz * ring.radius};
            Vector3 normal{cx * horizontal, ring.ny, cz * horizontal};
            b.AddVertex(position, normal.Normalized(), {static_cast<float>(j) / SPHERE_SEGMENTS, ring.v});
        }
    }
    b.AddGrid(first, static_cast<int>(rings.size()), SPHERE_SEGMENTS + 1);
}

// Ring of a sphere of radius 0.5 at polar angle theta (0 at the top), its centre raised by lift.
Ring SphereRing(float theta, float lift, float v) {
    // Poles exactly on the axis: sin(pi) in floats is not zero.
    float s = (theta <= 0.0f || theta >= Mathf::PI) ? 0.0f : std::sin(theta);
    float c = theta <= 0.0f ? 1.0f : (theta >= Mathf::PI ? -1.0f : std::cos(theta));
    return {lift + 0.5f * c, 0.5f * s, c, v};
}

std::shared_ptr<const Mesh> BuildSphere() {
    std::vector<Ring> rings;
    for (int i = 0; i <= SPHERE_RINGS; ++i) {
        float theta = Mathf::PI * static_cast<float>(i) / SPHERE_RINGS;
        rings.push_back(SphereRing(theta, 0.0f, 1.0f - static_cast<float>(i) / SPHERE_RINGS));
    }
    MeshBuilder b;
    AddRings(b, rings);
    return b.Build("Sphere");
}

std::shared_ptr<const Mesh> BuildCapsule() {
    const int half = SPHERE_RINGS / 2;
    std::vector<Ring> rings;
    for (int i = 0; i <= half; ++i) {
        float theta = 0.5f * Mathf::PI * static_cast<float>(i) / half;
        Ring ring = SphereRing(theta, 0.5f, 0.0f);
        ring.v = (ring.y + 1.0f) * 0.5f;
        rings.push_back(ring);
    }
    for (int i = 0; i <= half; ++i) {
        float theta = 0.5f * Mathf::PI * (1.0f + static_cast<float>(i) / half);
        Ring ring = SphereRing(theta, -0.5f, 0.0f);
        ring.v = (ring.y + 1.0f) * 0.5f;
        rings.push_back(ring);
    }
    MeshBuilder b;
    AddRings(b, rings);
    return b.Build("Capsule");
}

std::shared_ptr<const Mesh> BuildCylinder() {
    MeshBuilder b;
    AddRings(b, {{1.0f, 0.5f, 0.0f, 1.0f}, {-1.0f, 0.5f, 0.0f, 0.0f}});
    for (float side : {1.0f, -1.0f}) {
        Vector3 normal{0, side, 0};
        std::uint32_t centre = b.AddVertex({0, side, 0}, normal, {0.5f, 0.5f});
        std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
        for (int j = 0; j < SPHERE_SEGMENTS; ++j) {
            float angle = 2.0f * Mathf::PI * static_cast<float>(j) / SPHERE_SEGMENTS;
            float x = 0.5f * std::cos(angle), z = 0.5f * std::sin(angle);
            b.AddVertex({x, side, z}, normal, {0.5f + x, 0.5f + z});
        }
        for (int j = 0; j < SPHERE_SEGMENTS; ++j)
            b.AddTriangle(centre, first + static_cast<std::uint32_t>(j),
                          first + static_cast<std::uint32_t>((j + 1) % SPHERE_SEGMENTS));
    }
    return b.Build("Cylinder");
}

std::shared_ptr<const Mesh> BuildPlane() {
    constexpr int CELLS = 10;
    constexpr float SIZE = 10.0f;
    MeshBuilder b;
    for (int i = 0; i <= CELLS; ++i)
        for (int j = 0; j <= CELLS; ++j) {
            float u = static_cast<float>(j) / CELLS, v = static_cast<float>(i) / CELLS;
            b.AddVertex({(u - 0.5f) * SIZE, 0.0f, (v - 0.5f) * SIZE}, Vector3::Up(), {u, v});
        }
    b.AddGrid(0, CELLS + 1, CELLS + 1);
    return b.Build("Plane");
}

std::shared_ptr<const Mesh> BuildQuad() {
    MeshBuilder b;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 2; ++s)
            b.AddVertex({s - 0.5f, t - 0.5f, 0.0f}, Vector3::Back(), {static_cast<float>(s), static_cast<float>(t)});
    b.AddGrid(0, 2, 2);
    return b.Build("Quad");
}

}  // namespace

Mesh::Mesh() : id(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      indices(other.indices),
      bounds(other.bounds),
      id(NextMeshId()) {}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = positions.front(), hi = positions.front();
    for (const Vector3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds = {lo, hi};
}

std::shared_ptr<const Mesh> Mesh::Create(std::string name, std::vector<Vector3> positions,
                                         std::vector<Vector3> normals, std::vector<Vector2> uvs,
                                         std::vector<std::uint32_t> indices) {
    if (normals.size() != positions.size() || uvs.size() != positions.size()) {
        Log::Error("Mesh '" + name + "': " + std::to_string(positions.size()) + " positions but " +
                   std::to_string(normals.size()) + " normals and " + std::to_string(uvs.size()) + " uvs");
        return nullptr;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': index count " + std::to_string(indices.size()) +
                   " is not a multiple of three");
        return nullptr;
    }
    for (std::uint32_t index : indices)
        if (index >= positions.size()) {
            Log::Error("Mesh '" + name + "': index " + std::to_string(index) + " is out of range (" +
                       std::to_string(positions.size()) + " vertices)");
            return nullptr;
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    mesh->positions = std::move(positions);
    mesh->normals = std::move(normals);
    mesh->uvs = std::move(uvs);
    mesh->indices = std::move(indices);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Cube() {
    static const std::shared_ptr<const Mesh> mesh = BuildCube();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::RoundedCube(float bevel) {
    bevel = std::isnan(bevel) ? 0.0f : Mathf::Clamp(bevel, 0.0f, 0.5f);
    if (bevel <= 0.0f) return Cube();
    static std::map<float, std::shared_ptr<const Mesh>> cache;
    auto& slot = cache[bevel];
    if (!slot) {
        char name[48];
        std::snprintf(name, sizeof name, "RoundedCube %g", static_cast<double>(bevel));
        slot = BuildRoundedCube(bevel, name);
    }
    return slot;
}

std::shared_ptr<const Mesh> Mesh::Sphere() {
    static const std::shared_ptr<const Mesh> mesh = BuildSphere();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Cylinder() {
    static const std::shared_ptr<const Mesh> mesh = BuildCylinder();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Capsule() {
    static const std::shared_ptr<const Mesh> mesh = BuildCapsule();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Plane() {
    static const std::shared_ptr<const Mesh> mesh = BuildPlane();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Quad() {
    static const std::shared_ptr<const Mesh> mesh = BuildQuad();
    return mesh;
}

}  // namespace Engine
