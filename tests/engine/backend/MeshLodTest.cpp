#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "MeshLod.h"
#include "engine/Mesh.h"

using namespace Engine;

namespace {

/// Volume enclosed by the triangles, positive when their front faces look outwards.
float SignedVolume(const Mesh& mesh) {
    double sum = 0.0;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3 a = mesh.positions[mesh.indices[t]];
        const Vector3 b = mesh.positions[mesh.indices[t + 1]];
        const Vector3 c = mesh.positions[mesh.indices[t + 2]];
        sum += Vector3::Dot(a, Vector3::Cross(b - a, c - a)) / 6.0;
    }
    return static_cast<float>(sum);
}

/// Edges (between positions, not indices: split vertices share places) that do not have exactly
/// one partner running the other way; zero for a closed surface with consistent winding.
int OpenEdges(const Mesh& mesh) {
    auto key = [](Vector3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const auto from = key(mesh.positions[mesh.indices[t + e]]);
            const auto to = key(mesh.positions[mesh.indices[t + (e + 1) % 3]]);
            ++edges[{from, to}];
        }
    int open = 0;
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) ++open;
    }
    return open;
}

/// Edges (between positions) run more often one way than the other: each is a crack that shows
/// the background through the surface. A fold (an edge met twice each way) is no crack.
int Cracks(const Mesh& mesh) {
    auto key = [](Vector3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> balance;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const auto from = key(mesh.positions[mesh.indices[t + e]]);
            const auto to = key(mesh.positions[mesh.indices[t + (e + 1) % 3]]);
            balance[{std::min(from, to), std::max(from, to)}] += from < to ? 1 : -1;
        }
    return static_cast<int>(std::count_if(balance.begin(), balance.end(), [](const auto& e) { return e.second != 0; }));
}

struct LodCase {
    std::string label;
    std::shared_ptr<const Mesh> mesh;
    int cells;
    float volumeTolerance;  // fraction of the original volume the stand-in may lose or gain
};

// Named by its label: the default print shows the mesh pointer's bytes, a test name that changes
// from run to run.
void PrintTo(const LodCase& c, std::ostream* out) { *out << c.label; }

class MeshLodShape : public ::testing::TestWithParam<LodCase> {};

}  // namespace

TEST_P(MeshLodShape, IsSmallerClosedOutwardAndKeepsItsVolume) {
    const LodCase& c = GetParam();
    auto coarse = MeshLod::Simplify(*c.mesh, c.cells).mesh;
    ASSERT_NE(coarse, nullptr);
    EXPECT_LT(coarse->VertexCount(), c.mesh->VertexCount());
    EXPECT_LT(coarse->TriangleCount(), c.mesh->TriangleCount());
    EXPECT_EQ(OpenEdges(*coarse), 0);
    const float original = SignedVolume(*c.mesh);
    const float simplified = SignedVolume(*coarse);
    EXPECT_GT(simplified, 0.0f);
    EXPECT_NEAR(simplified, original, original * c.volumeTolerance);
    for (const Vector3& n : coarse->normals) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    // Never larger than the shape it stands in for.
    const float slack = 1e-4f;
    EXPECT_GE(coarse->bounds.min.x, c.mesh->bounds.min.x - slack);
    EXPECT_GE(coarse->bounds.min.y, c.mesh->bounds.min.y - slack);
    EXPECT_LE(coarse->bounds.max.x, c.mesh->bounds.max.x + slack);
    EXPECT_LE(coarse->bounds.max.z, c.mesh->bounds.max.z + slack);
}

INSTANTIATE_TEST_SUITE_P(Primitives, MeshLodShape,
                         ::testing::Values(LodCase{"RoundedCubeFine", Mesh::RoundedCube(0.2f), 12, 0.1f},
                                           LodCase{"RoundedCubeCoarse", Mesh::RoundedCube(0.12f), 3, 0.35f},
                                           LodCase{"SphereFine", Mesh::Sphere(), 8, 0.1f},
                                           LodCase{"SphereMiddle", Mesh::Sphere(), 6, 0.4f},
                                           LodCase{"CapsuleMiddle", Mesh::Capsule(), 6, 0.4f}),
                         [](const ::testing::TestParamInfo<LodCase>& info) { return info.param.label; });

TEST(MeshLod, FlatFacesOfABlockKeepTheirFacing) {
    // A coarse block is a box: each of its corners leans its normals (within 20 degrees) along the
    // axis of its face, so faces keep their flat light instead of a smooth blob shading.
    auto coarse = MeshLod::Simplify(*Mesh::RoundedCube(0.12f), 3).mesh;
    ASSERT_NE(coarse, nullptr);
    for (std::size_t t = 0; t < coarse->indices.size(); t += 3) {
        const Vector3 n = coarse->normals[coarse->indices[t]];
        const float largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
        EXPECT_GT(largest, 0.94f) << "triangle " << t / 3;
    }
}

TEST(MeshLod, EveryStandInOfTheLadderHasNoCrackAndIsSmallerOrThereIsNone) {
    for (const auto& mesh : {Mesh::RoundedCube(0.2f), Mesh::RoundedCube(0.12f), Mesh::Sphere(), Mesh::Capsule()})
        for (int cells : {16, 12, 8, 6, 4, 3, 2}) {
            const MeshLod::Result lod = MeshLod::Simplify(*mesh, cells);
            if (!lod.mesh) continue;
            EXPECT_EQ(Cracks(*lod.mesh), 0) << mesh->name << " at " << cells;
            EXPECT_LT(lod.mesh->TriangleCount(), mesh->TriangleCount()) << mesh->name << " at " << cells;
            EXPECT_GE(lod.error, 0.0f);
            EXPECT_LT(lod.error, mesh->bounds.Size().Magnitude()) << mesh->name << " at " << cells;
        }
    // The coarse end of a block's ladder reaches a box.
    const auto box = MeshLod::Simplify(*Mesh::RoundedCube(0.12f), 3).mesh;
    ASSERT_NE(box, nullptr);
    EXPECT_LE(box->TriangleCount(), 12u * 3u);
}

TEST(MeshLod, OptimizedOrderKeepsEveryTriangleAndItsWinding) {
    const auto mesh = Mesh::Sphere();
    const std::vector<std::uint32_t> order = MeshLod::OptimizedOrder(*mesh);
    auto triangles = [](const std::vector<std::uint32_t>& indices) {
        std::multiset<std::array<std::uint32_t, 3>> out;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            std::array<std::uint32_t, 3> tri{indices[t], indices[t + 1], indices[t + 2]};
            std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
            out.insert(tri);
        }
        return out;
    };
    EXPECT_EQ(triangles(order), triangles(mesh->indices));
}

TEST(MeshLod, LeavesSmallMeshesAlone) {
    EXPECT_EQ(MeshLod::Simplify(*Mesh::Cube(), 3).mesh, nullptr);
    EXPECT_EQ(MeshLod::Simplify(*Mesh::Quad(), 2).mesh, nullptr);
    EXPECT_EQ(MeshLod::Simplify(*Mesh::Sphere(), 0).mesh, nullptr);
}

TEST(MeshLod, ASmallPieceOfAComposedMeshIsReducedAtItsOwnScale) {
    // A pig's legs and tail: four leg spheres and three small ones for the tail, baked into one mesh.
    // Each piece keeps its own shape at the coarser steps instead of collapsing into a flat
    // patch of the whole mesh's grid.
    const auto sphere = Mesh::Sphere();
    struct Piece {
        Vector3 position, scale;
    };
    const std::vector<Piece> pieces = {{{-0.2f, 0.16f, -0.2f}, {0.2f, 0.22f, 0.2f}}, {{0.2f, 0.16f, -0.2f}, {0.2f, 0.22f, 0.2f}},
                                       {{-0.2f, 0.16f, 0.2f}, {0.2f, 0.22f, 0.2f}},  {{0.2f, 0.16f, 0.2f}, {0.2f, 0.22f, 0.2f}},
                                       {{0.0f, 0.62f, -0.44f}, {0.12f, 0.12f, 0.1f}}, {{0.05f, 0.7f, -0.47f}, {0.09f, 0.09f, 0.08f}},
                                       {{0.0f, 0.76f, -0.45f}, {0.07f, 0.07f, 0.06f}}};
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    for (const Piece& piece : pieces) {
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (std::size_t i = 0; i < sphere->positions.size(); ++i) {
            const Vector3 p = sphere->positions[i], n = sphere->normals[i];
            positions.push_back(piece.position + Vector3{p.x * piece.scale.x, p.y * piece.scale.y, p.z * piece.scale.z});
            normals.push_back(Vector3{n.x / piece.scale.x, n.y / piece.scale.y, n.z / piece.scale.z}.Normalized());
            uvs.push_back(sphere->uvs[i]);
        }
        for (std::uint32_t index : sphere->indices) indices.push_back(base + index);
    }
    const auto legs = Mesh::Create("Legs", positions, normals, uvs, indices);
    // The tail's largest sphere is 0.1 deep: a stand-in that flattens it is off by all of that.
    for (int cells : {8, 6}) {
        const MeshLod::Result lod = MeshLod::Simplify(*legs, cells);
        ASSERT_NE(lod.mesh, nullptr) << cells;
        EXPECT_EQ(Cracks(*lod.mesh), 0) << cells;
        EXPECT_LT(lod.mesh->TriangleCount(), legs->TriangleCount() / 20) << cells;
        EXPECT_LT(lod.error, 0.07f) << cells;
    }
}

namespace {

/// Distance from p to the triangle abc, the slow plain way: the plane when p projects inside,
/// else the nearest of the three edges.
double PlainDistance(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    auto segment = [](Vector3 q, Vector3 from, Vector3 to) {
        const Vector3 d = to - from;
        const double length = Vector3::Dot(d, d);
        const double s = length > 0.0 ? std::clamp(Vector3::Dot(q - from, d) / length, 0.0, 1.0) : 0.0;
        return (q - (from + d * static_cast<float>(s))).Magnitude();
    };
    const Vector3 n = Vector3::Cross(b - a, c - a);
    const double area = n.Magnitude();
    if (area > 0.0) {
        const Vector3 unit = n / static_cast<float>(area);
        const Vector3 q = p - unit * Vector3::Dot(p - a, unit);
        const bool inside = Vector3::Dot(Vector3::Cross(b - a, q - a), n) >= 0.0f &&
                            Vector3::Dot(Vector3::Cross(c - b, q - b), n) >= 0.0f &&
                            Vector3::Dot(Vector3::Cross(a - c, q - c), n) >= 0.0f;
        if (inside) return std::fabs(Vector3::Dot(p - a, unit));
    }
    return std::min({segment(p, a, b), segment(p, b, c), segment(p, c, a)});
}

/// How far the farthest vertex of `original` lies from the surface of `standIn`.
double FarthestVertex(const Mesh& original, const Mesh& standIn) {
    double farthest = 0.0;
    for (const Vector3& p : original.positions) {
        double nearest = 1e30;
        for (std::size_t t = 0; t + 2 < standIn.indices.size(); t += 3)
            nearest = std::min(nearest, PlainDistance(p, standIn.positions[standIn.indices[t]],
                                                      standIn.positions[standIn.indices[t + 1]],
                                                      standIn.positions[standIn.indices[t + 2]]));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

const std::vector<int> LADDER = {16, 12, 8, 6, 4, 3, 2};

}  // namespace

TEST(MeshLod, TheErrorIsHowFarTheFarthestVertexLiesFromTheStandIn) {
    for (const auto& mesh : {Mesh::RoundedCube(0.2f), Mesh::Sphere(), Mesh::Capsule()})
        for (int cells : LADDER) {
            const MeshLod::Result lod = MeshLod::Simplify(*mesh, cells);
            if (!lod.mesh) continue;
            EXPECT_NEAR(lod.error, FarthestVertex(*mesh, *lod.mesh), 1e-5 * mesh->bounds.Size().Magnitude())
                << mesh->name << " at " << cells;
        }
}

TEST(MeshLod, AllDetailsAtOnceGiveTheStandInsOfEachDetailAlone) {
    for (const auto& mesh : {Mesh::RoundedCube(0.12f), Mesh::Sphere(), Mesh::Cube()}) {
        const std::vector<MeshLod::Result> all = MeshLod::SimplifyAll(*mesh, LADDER);
        ASSERT_EQ(all.size(), LADDER.size());
        for (std::size_t i = 0; i < LADDER.size(); ++i) {
            const MeshLod::Result alone = MeshLod::Simplify(*mesh, LADDER[i]);
            ASSERT_EQ(all[i].mesh == nullptr, alone.mesh == nullptr) << mesh->name << " at " << LADDER[i];
            if (!alone.mesh) continue;
            EXPECT_EQ(all[i].error, alone.error) << mesh->name << " at " << LADDER[i];
            EXPECT_EQ(all[i].mesh->indices, alone.mesh->indices) << mesh->name << " at " << LADDER[i];
            EXPECT_EQ(all[i].mesh->positions.size(), alone.mesh->positions.size());
            for (std::size_t v = 0; v < alone.mesh->positions.size(); ++v) {
                EXPECT_EQ(all[i].mesh->positions[v], alone.mesh->positions[v]);
                EXPECT_EQ(all[i].mesh->normals[v], alone.mesh->normals[v]);
            }
        }
    }
}
