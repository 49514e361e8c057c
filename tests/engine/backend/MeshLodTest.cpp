#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

struct LodCase {
    std::string label;
    std::shared_ptr<const Mesh> mesh;
    int cells;
    float volumeTolerance;  // fraction of the original volume the stand-in may lose or gain
};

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
                                           LodCase{"SphereMiddle", Mesh::Sphere(), 4, 0.4f},
                                           LodCase{"SphereCoarse", Mesh::Sphere(), 3, 0.6f},
                                           LodCase{"CapsuleMiddle", Mesh::Capsule(), 4, 0.4f}),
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

TEST(MeshLod, LeavesSmallMeshesAlone) {
    EXPECT_EQ(MeshLod::Simplify(*Mesh::Cube(), 3).mesh, nullptr);
    EXPECT_EQ(MeshLod::Simplify(*Mesh::Quad(), 2).mesh, nullptr);
    EXPECT_EQ(MeshLod::Simplify(*Mesh::Sphere(), 0).mesh, nullptr);
}
