#include "MeshLod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/Mesh.h"

namespace Engine {

namespace {

// Where a cell's normals spread wider than this (cosine to their mean), it keeps one vertex per
// facing instead of one smooth vertex.
constexpr float SMOOTH_COSINE = 0.64f;  // about 50 degrees

/// The closest of the 26 directions to the faces, edges and corners of a cube.
int Facing(Vector3 n) {
    int best = 0;
    float bestDot = -2.0f;
    int index = 0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (x == 0 && y == 0 && z == 0) continue;
                const Vector3 d =
                    Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}.Normalized();
                const float dot = Vector3::Dot(n, d);
                if (dot > bestDot) {
                    bestDot = dot;
                    best = index;
                }
                ++index;
            }
    return best;
}

}  // namespace

MeshLod::Result MeshLod::Simplify(const Mesh& mesh, int cellsPerAxis) {
    const std::size_t count = mesh.positions.size();
    if (count < MIN_VERTICES || cellsPerAxis < 1 || mesh.indices.empty()) return {};
    const Vector3 size = mesh.bounds.Size();
    if (!(std::max({size.x, size.y, size.z}) > 0.0f)) return {};
    // Cells split each side of the bounds alike, so long shapes (capsules, trays) keep as many
    // cells along their length as across.
    const float cells = static_cast<float>(cellsPerAxis);
    const int last = cellsPerAxis - 1;

    // 1. cells
    std::vector<int> cellOf(count);
    std::map<std::tuple<int, int, int>, int> cellIndex;
    auto cellAlong = [&](float v, float lo, float extent) {
        if (!(extent > 0.0f)) return 0;
        return std::clamp(static_cast<int>(std::floor((v - lo) / extent * cells)), 0, last);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 p = mesh.positions[i];
        const auto key = std::make_tuple(cellAlong(p.x, mesh.bounds.min.x, size.x),
                                         cellAlong(p.y, mesh.bounds.min.y, size.y),
                                         cellAlong(p.z, mesh.bounds.min.z, size.z));
        auto [it, added] = cellIndex.emplace(key, static_cast<int>(cellIndex.size()));
        cellOf[i] = it->second;
    }
    const std::size_t used = cellIndex.size();
    std::vector<Vector3> cellPosition(used), cellNormal(used);
    std::vector<Vector2> cellUv(used);
    std::vector<int> cellCount(used, 0);
    const bool hasNormals = mesh.normals.size() == count;
    const bool hasUvs = mesh.uvs.size() == count;
    for (std::size_t i = 0; i < count; ++i) {
        const int c = cellOf[i];
        cellPosition[c] += mesh.positions[i];
        if (hasNormals) cellNormal[c] += mesh.normals[i];
        if (hasUvs) cellUv[c] += mesh.uvs[i];
        ++cellCount[c];
    }
    std::vector<bool> smooth(used, true);
    for (std::size_t c = 0; c < used; ++c) {
        cellPosition[c] = cellPosition[c] / static_cast<float>(cellCount[c]);
        cellUv[c] = cellUv[c] / static_cast<float>(cellCount[c]);
        cellNormal[c] = cellNormal[c].Normalized();
    }
    if (hasNormals)
        for (std::size_t i = 0; i < count; ++i)
            if (Vector3::Dot(mesh.normals[i], cellNormal[cellOf[i]]) < SMOOTH_COSINE)
                smooth[cellOf[i]] = false;

    // 2. output vertices: one per smooth cell, one per (cell, facing) elsewhere
    std::map<std::pair<int, int>, std::uint32_t> vertexIndex;
    std::vector<std::uint32_t> remap(count);
    std::vector<Vector3> normalSum;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    for (std::size_t i = 0; i < count; ++i) {
        const int c = cellOf[i];
        const int facing = smooth[c] || !hasNormals ? -1 : Facing(mesh.normals[i]);
        auto [it, added] =
            vertexIndex.emplace(std::make_pair(c, facing), static_cast<std::uint32_t>(positions.size()));
        if (added) {
            positions.push_back(cellPosition[c]);
            uvs.push_back(cellUv[c]);
            normalSum.push_back({});
        }
        normalSum[it->second] += hasNormals ? mesh.normals[i] : Vector3{0, 1, 0};
        remap[i] = it->second;
    }
    std::vector<Vector3> normals(positions.size());
    for (std::size_t v = 0; v < positions.size(); ++v) {
        normals[v] = normalSum[v].Normalized();
        if (normals[v] == Vector3::Zero()) normals[v] = {0, 1, 0};
    }

    // 3. triangles between three different cells survive, once each
    std::vector<std::uint32_t> indices;
    std::set<std::array<std::uint32_t, 3>> seen;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (cellOf[a] == cellOf[b] || cellOf[b] == cellOf[c] || cellOf[a] == cellOf[c]) continue;
        std::array<std::uint32_t, 3> tri{remap[a], remap[b], remap[c]};
        // Rotate so the smallest index leads: the same triangle in the same winding compares equal.
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        if (!seen.insert(tri).second) continue;
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    if (indices.empty()) return {};

    // 4. only the vertices the triangles use
    std::vector<std::uint32_t> compact(positions.size(), UINT32_MAX);
    std::vector<Vector3> keptPositions, keptNormals;
    std::vector<Vector2> keptUvs;
    for (std::uint32_t& index : indices) {
        if (compact[index] == UINT32_MAX) {
            compact[index] = static_cast<std::uint32_t>(keptPositions.size());
            keptPositions.push_back(positions[index]);
            keptNormals.push_back(normals[index]);
            keptUvs.push_back(uvs[index]);
        }
        index = compact[index];
    }
    if (keptPositions.size() >= count) return {};
    // Sliding within a flat face changes nothing on screen; moving off it does.
    float error = 0.0f;
    if (hasNormals)
        for (std::size_t i = 0; i < count; ++i)
            error = std::max(
                error, std::fabs(Vector3::Dot(cellPosition[cellOf[i]] - mesh.positions[i], mesh.normals[i])));
    return {Mesh::Create(mesh.name + " lod" + std::to_string(cellsPerAxis), std::move(keptPositions),
                         std::move(keptNormals), std::move(keptUvs), std::move(indices)),
            error};
}

}  // namespace Engine
