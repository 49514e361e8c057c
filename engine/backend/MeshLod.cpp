#include "MeshLod.h"

#ifdef QUORVEL_HAS_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/Mesh.h"

namespace Engine {

namespace {
// Overdraw ordering may make the vertex cache this much worse for fewer pixels shaded twice.
constexpr float OVERDRAW_THRESHOLD = 1.05f;
// Vertices this close, as a share of the mesh's largest side, are one place to the simplifier.
constexpr float WELD_SHARE = 1e-5f;

// A corner whose best original normal leans less than this (cosine) towards its triangle's
// takes the triangle's own normal.
constexpr float SMOOTH_COSINE = 0.64f;  // about 50 degrees

/// The closest of the 26 directions to the faces, edges and corners of a cube.
int Facing(Vector3 n) {
    int best = 0, index = 0;
    float bestDot = -2.0f;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0) continue;
                const float dot = Vector3::Dot(
                    n, Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}.Normalized());
                if (dot > bestDot) {
                    bestDot = dot;
                    best = index;
                }
                ++index;
            }
    return best;
}

/// Distance from p to the triangle abc (closest point by regions, as in Ericson's Real-Time
/// Collision Detection, 5.1.5).
float DistanceToTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return (p - a).Magnitude();
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return (p - b).Magnitude();
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return (p - (a + ab * (d1 / (d1 - d3)))).Magnitude();
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return (p - c).Magnitude();
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return (p - (a + ac * (d2 / (d2 - d6)))).Magnitude();
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).Magnitude();
    const float denominator = 1.0f / (va + vb + vc);
    return (p - (a + ab * (vb * denominator) + ac * (vc * denominator))).Magnitude();
}

struct CellHash {
    std::size_t operator()(const std::tuple<long, long, long>& cell) const {
        const auto [x, y, z] = cell;
        return static_cast<std::size_t>(x) * 73856093u ^ static_cast<std::size_t>(y) * 19349663u ^
               static_cast<std::size_t>(z) * 83492791u;
    }
};

/// Whether every edge of the triangles is met as often one way as the other: no crack lets the
/// background through (a fold where two collapses met may stay; at a few pixels it shows nothing).
bool IsWatertight(const std::vector<std::uint32_t>& indices) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t a = indices[t + e], b = indices[t + (e + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
        }
    for (const auto& [edge, balance] : edges)
        if (balance != 0) return false;
    return true;
}

}  // namespace

#ifdef QUORVEL_HAS_MESHOPTIMIZER
namespace {

/// What every stand-in of one mesh is made from: the places its vertices weld to, its triangles
/// over those places, and those triangles piece by piece.
struct Welded {
    std::vector<Vector3> places;
    std::vector<std::uint32_t> shadow;
    std::map<std::uint32_t, std::vector<std::uint32_t>> pieces;  // one vertex of a piece -> its triangles
};

/// False when `mesh` has no stand-in at any detail (too few vertices or triangles, or no size).
bool Weld(const Mesh& mesh, Welded& out) {
    const std::size_t count = mesh.positions.size();
    if (count < MeshLod::MIN_VERTICES || mesh.indices.size() < 3) return false;
    const Vector3 size = mesh.bounds.Size();
    if (!(std::max({size.x, size.y, size.z}) > 0.0f)) return false;
    const std::size_t stride = sizeof(Vector3);
    // Vertices split at a seam (of normals or texture coordinates) are one place to the simplifier,
    // so the surface it collapses is closed and no crack opens along a seam; places closer than a
    // hundred-thousandth of the mesh's size (a seam closed by sin(2 pi)) count as one.
    const float step = std::max({size.x, size.y, size.z}) * WELD_SHARE;
    std::vector<Vector3>& welded = out.places;
    welded.resize(count);
    {
        // Each vertex takes the place of the first one seen within `step` (looked for in the 27
        // grid cells around it, so that two near places never fall apart at a cell's edge).
        std::unordered_map<std::tuple<long, long, long>, std::vector<std::uint32_t>, CellHash> grid;
        grid.reserve(count);
        auto cellOf = [step](float v) { return static_cast<long>(std::floor(v / step)); };
        for (std::uint32_t i = 0; i < count; ++i) {
            const Vector3 p = mesh.positions[i];
            const long cx = cellOf(p.x), cy = cellOf(p.y), cz = cellOf(p.z);
            bool found = false;
            for (long dx = -1; dx <= 1 && !found; ++dx)
                for (long dy = -1; dy <= 1 && !found; ++dy)
                    for (long dz = -1; dz <= 1 && !found; ++dz) {
                        const auto it = grid.find({cx + dx, cy + dy, cz + dz});
                        if (it == grid.end()) continue;
                        for (std::uint32_t first : it->second)
                            if ((mesh.positions[first] - p).SqrMagnitude() <= step * step) {
                                welded[i] = welded[first];
                                found = true;
                                break;
                            }
                    }
            if (!found) {
                welded[i] = p;
                grid[{cx, cy, cz}].push_back(i);
            }
        }
    }
    const float* positions = &welded[0].x;
    std::vector<std::uint32_t>& shadow = out.shadow;
    shadow.resize(mesh.indices.size());
    meshopt_generateShadowIndexBuffer(shadow.data(), mesh.indices.data(), mesh.indices.size(), positions, count,
                                      sizeof(Vector3), stride);
    // Collapses never join two pieces (a pig's legs are four spheres): each is reduced on its own.
    std::vector<std::uint32_t> pieceOf(count);
    for (std::uint32_t v = 0; v < count; ++v) pieceOf[v] = v;
    auto root = [&pieceOf](std::uint32_t v) {
        while (pieceOf[v] != v) v = pieceOf[v] = pieceOf[pieceOf[v]];
        return v;
    };
    for (std::size_t t = 0; t + 2 < shadow.size(); t += 3)
        for (int k = 1; k < 3; ++k) pieceOf[root(shadow[t + k])] = root(shadow[t]);
    auto& pieces = out.pieces;
    for (std::size_t t = 0; t + 2 < shadow.size(); t += 3)
        pieces[root(shadow[t])].insert(pieces[root(shadow[t])].end(), shadow.begin() + t, shadow.begin() + t + 3);
    return true;
}

/// The stand-in of `mesh` at `cellsPerAxis` (MeshLod::Simplify) from its welded places.
MeshLod::Result Reduce(const Mesh& mesh, const Welded& weld, int cellsPerAxis) {
    const std::size_t count = mesh.positions.size();
    const std::size_t stride = sizeof(Vector3);
    const std::vector<Vector3>& welded = weld.places;
    const std::vector<std::uint32_t>& shadow = weld.shadow;
    const auto& pieces = weld.pieces;
    // Six sides of cellsPerAxis^2 squares, half a triangle each; the triangle count is the goal and the
    // error only what the collapses cost on the way.
    const std::size_t cells = static_cast<std::size_t>(cellsPerAxis);
    const std::size_t target = std::min(mesh.indices.size(), 3 * cells * cells * 3);
    // One piece at a time: each gets its share of the goal, as many triangles as it had of the
    // whole.
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> local(count, ~0u);
    for (const auto& [piece, pieceIndices] : pieces) {
        const std::size_t share =
            std::max<std::size_t>(12, target * pieceIndices.size() / mesh.indices.size() / 3 * 3);
        // The piece on its own vertices: the simplifiers size their grids and errors by the
        // vertices they are given, and a pig's tail must be reduced at its own scale, not at the
        // scale of the whole pig (where its every vertex would fall into one cell).
        // (In the mesh's own vertex order, which the simplifiers' choices follow.)
        // A mesh of one piece keeps all its vertices.
        std::vector<std::uint32_t> global(pieceIndices), pieceLocal(pieceIndices.size());
        if (pieces.size() == 1) {
            global.resize(count);
            for (std::uint32_t v = 0; v < count; ++v) global[v] = v;
        }
        std::sort(global.begin(), global.end());
        global.erase(std::unique(global.begin(), global.end()), global.end());
        for (std::size_t v = 0; v < global.size(); ++v) local[global[v]] = static_cast<std::uint32_t>(v);
        for (std::size_t k = 0; k < pieceIndices.size(); ++k) pieceLocal[k] = local[pieceIndices[k]];
        std::vector<Vector3> piecePositions(global.size());
        for (std::size_t v = 0; v < global.size(); ++v) piecePositions[v] = welded[global[v]];
        const float* at = &piecePositions[0].x;
        std::vector<std::uint32_t> kept(pieceLocal.size());
        kept.resize(meshopt_simplify(kept.data(), pieceLocal.data(), pieceLocal.size(), at, global.size(), stride,
                                     share, 1.0f, 0, nullptr));
        // Collapses that keep the topology stop early on shapes built of many patches (a rounded
        // block); there the sloppy simplifier (cells merged, topology free) is taken when it leaves
        // no crack.
        if (kept.size() > 2 * share) {
            std::vector<std::uint32_t> sloppy(pieceLocal.size());
            sloppy.resize(meshopt_simplifySloppy(sloppy.data(), pieceLocal.data(), pieceLocal.size(), at,
                                                 global.size(), stride, share, 1.0f, nullptr));
            if (!sloppy.empty() && IsWatertight(sloppy)) kept = std::move(sloppy);
        }
        for (std::uint32_t v : kept) indices.push_back(global[v]);
        for (std::uint32_t v : global) local[v] = ~0u;
    }
    // A collapse can leave a triangle twice over the same three places: once is enough.
    {
        std::set<std::array<std::uint32_t, 3>> seen;
        std::size_t out = 0;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            std::array<std::uint32_t, 3> tri{indices[t], indices[t + 1], indices[t + 2]};
            std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
            if (!seen.insert(tri).second) continue;
            for (int k = 0; k < 3; ++k) indices[out + k] = indices[t + k];
            out += 3;
        }
        indices.resize(out);
    }
    // A stand-in with a fold or a crack is no stand-in: a finer one is drawn instead.
    if (indices.empty() || indices.size() >= mesh.indices.size() || !IsWatertight(indices)) return {};

    // Each corner takes, of the vertices at its place, the one whose normal leans most along its
    // triangle's: a crease keeps its split normals, a smooth place its one normal. Where none leans
    // within about 50 degrees (a box's corner standing in for a rounded one) the corner gets the
    // face's own normal, in a vertex shared by the corners of that place that face the same way.
    const bool hasNormals = mesh.normals.size() == count;
    const bool hasUvs = mesh.uvs.size() == count;
    std::vector<std::uint32_t> place(count, ~0u);
    for (std::size_t t = 0; t < mesh.indices.size(); ++t) place[mesh.indices[t]] = shadow[t];
    std::vector<std::vector<std::uint32_t>> atPlace(count);
    for (std::uint32_t v = 0; v < count; ++v)
        if (place[v] != ~0u) atPlace[place[v]].push_back(v);
    std::vector<Vector3> keptPositions, keptNormals;
    std::vector<Vector2> keptUvs;
    std::map<std::pair<std::uint32_t, int>, std::uint32_t> made;  // (vertex, facing or -1) -> kept vertex
    auto keep = [&](std::uint32_t v, int facing, Vector3 normal) {
        auto [it, added] = made.emplace(std::make_pair(v, facing), static_cast<std::uint32_t>(keptPositions.size()));
        if (added) {
            keptPositions.push_back(mesh.positions[v]);
            keptNormals.push_back(facing < 0 ? (hasNormals ? mesh.normals[v] : Vector3{0, 1, 0}) : normal);
            keptUvs.push_back(hasUvs ? mesh.uvs[v] : Vector2{});
        }
        return it->second;
    };
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vector3 a = welded[indices[t]], b = welded[indices[t + 1]], c = welded[indices[t + 2]];
        Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
        if (hasNormals) {
            Vector3 outward;
            for (int k = 0; k < 3; ++k)
                for (std::uint32_t v : atPlace[indices[t + k]]) outward += mesh.normals[v];
            if (Vector3::Dot(face, outward) < 0.0f) face = face * -1.0f;
        }
        for (int k = 0; k < 3; ++k) {
            std::uint32_t& corner = indices[t + k];
            float best = -2.0f;
            std::uint32_t chosen = corner;
            for (std::uint32_t v : atPlace[corner]) {
                const float lean = hasNormals ? Vector3::Dot(mesh.normals[v], face) : 1.0f;
                if (lean > best) {
                    best = lean;
                    chosen = v;
                }
            }
            corner = best >= SMOOTH_COSINE ? keep(chosen, -1, {}) : keep(chosen, Facing(face), face);
        }
    }
    if (keptPositions.size() >= count) return {};
    meshopt_optimizeVertexCache(indices.data(), indices.data(), indices.size(), keptPositions.size());
    meshopt_optimizeOverdraw(indices.data(), indices.data(), indices.size(), &keptPositions[0].x,
                             keptPositions.size(), stride, OVERDRAW_THRESHOLD);
    // The shape error: how far the farthest original vertex lies from the stand-in's surface. A
    // vertex within the error found so far cannot raise it, so its search stops at the first
    // triangle that near. Neighbouring vertices lie near the same triangles, and triangles near in
    // the (vertex cache) order lie near each other: the search starts at the triangle nearest to
    // the vertex before and goes outwards from it, both ways, which mostly ends it within a few.
    auto distanceTo = [&](const Vector3& p, std::size_t t) {
        return DistanceToTriangle(p, keptPositions[indices[t]], keptPositions[indices[t + 1]],
                                  keptPositions[indices[t + 2]]);
    };
    // A triangle whose bounding sphere lies farther than the nearest one found is passed over: it
    // cannot be nearer (the margin, far above rounding, keeps the result what testing it gives).
    const std::size_t triangles = indices.size() / 3;
    struct Sphere {
        Vector3 center;
        float radius = 0.0f;
    };
    std::vector<Sphere> spheres(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const Vector3 a = keptPositions[indices[t * 3]], b = keptPositions[indices[t * 3 + 1]],
                      c = keptPositions[indices[t * 3 + 2]];
        const Vector3 center = (a + b + c) / 3.0f;
        spheres[t] = {center, std::sqrt(std::max({(a - center).SqrMagnitude(), (b - center).SqrMagnitude(),
                                                  (c - center).SqrMagnitude()}))};
    }
    const Vector3 size = mesh.bounds.Size();
    const float margin = std::max({size.x, size.y, size.z}) * 1e-5f;
    float error = 0.0f;
    std::size_t hint = 0;
    for (const Vector3& p : mesh.positions) {
        const std::size_t from = hint;
        float nearest = distanceTo(p, from * 3);
        for (std::size_t step = 1; step < triangles && nearest > error; ++step) {
            // from + 1, from - 1, from + 2, ...: each triangle once, wrapping at the ends.
            const std::size_t offset = (step + 1) / 2;
            const std::size_t t = step % 2 ? (from + offset) % triangles : (from + triangles - offset) % triangles;
            const float reach = nearest + margin + spheres[t].radius;
            if ((p - spheres[t].center).SqrMagnitude() > reach * reach) continue;
            const float d = distanceTo(p, t * 3);
            if (d < nearest) {
                nearest = d;
                hint = t;
            }
        }
        error = std::max(error, nearest);
    }
    return {Mesh::Create(mesh.name + " lod" + std::to_string(cellsPerAxis), std::move(keptPositions),
                         std::move(keptNormals), std::move(keptUvs), std::move(indices)),
            error};
}

}  // namespace

MeshLod::Result MeshLod::Simplify(const Mesh& mesh, int cellsPerAxis) {
    Welded weld;
    if (cellsPerAxis < 1 || !Weld(mesh, weld)) return {};
    return Reduce(mesh, weld, cellsPerAxis);
}

std::vector<MeshLod::Result> MeshLod::SimplifyAll(const Mesh& mesh, const std::vector<int>& cellsPerAxis) {
    std::vector<Result> results(cellsPerAxis.size());
    Welded weld;
    if (!Weld(mesh, weld)) return results;
    for (std::size_t i = 0; i < cellsPerAxis.size(); ++i)
        if (cellsPerAxis[i] >= 1) results[i] = Reduce(mesh, weld, cellsPerAxis[i]);
    return results;
}

std::vector<std::uint32_t> MeshLod::OptimizedOrder(const Mesh& mesh) {
    std::vector<std::uint32_t> indices = mesh.indices;
    const std::size_t count = mesh.positions.size();
    if (indices.size() < 3 || count == 0) return indices;
    meshopt_optimizeVertexCache(indices.data(), indices.data(), indices.size(), count);
    meshopt_optimizeOverdraw(indices.data(), indices.data(), indices.size(), &mesh.positions[0].x, count,
                             sizeof(Vector3), OVERDRAW_THRESHOLD);
    return indices;
}
#else
// Built without meshoptimizer (the browser build): meshes are drawn as they are.
MeshLod::Result MeshLod::Simplify(const Mesh&, int) { return {}; }
std::vector<MeshLod::Result> MeshLod::SimplifyAll(const Mesh&, const std::vector<int>& cellsPerAxis) {
    return std::vector<Result>(cellsPerAxis.size());
}
std::vector<std::uint32_t> MeshLod::OptimizedOrder(const Mesh& mesh) { return mesh.indices; }
#endif

}  // namespace Engine
