/*
 * Runs the built-in meshes through one set of geometric checks, driven by a table that gives each
 * shape's expected size and volume. The checks cover matching arrays, valid indices, unit normals
 * and triangle winding, and for closed shapes also that the surface has no hole and encloses about
 * the right volume. Separate tests cover the sharing of mesh instances, the shape of bevels and
 * spheres, and the rejection of bad data by Mesh::Create.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Mesh.h"

using namespace Engine;

namespace {

struct PrimitiveCase {
    std::string label;
    // Takes no arguments, so a shape that needs one is wrapped in a small function below.
    std::shared_ptr<const Mesh> (*make)();
    bool closed;          // encloses a volume around the origin (convex)
    Vector3 size;         // expected bounds size
    float volume;         // analytic volume of the ideal shape (closed ones only)
};

std::shared_ptr<const Mesh> RoundedCubeTenth() { return Mesh::RoundedCube(0.1f); }
std::shared_ptr<const Mesh> OctagonalCylinder() { return Mesh::Cylinder(8); }

// Cube of side 1 minus what a bevel of radius r cuts from its 12 edges and 8 corners.
constexpr float ROUNDED_CUBE_VOLUME =
    1.0f - 12.0f * 0.8f * 0.01f * (1.0f - 3.14159265f / 4.0f) - 0.001f * (8.0f - 4.0f * 3.14159265f / 3.0f);
constexpr float PI_F = 3.14159265f;

// Volumes are those of the ideal shapes. The capsule, for example, is a cylinder of radius 0.5 and
// height 1 between two half spheres: about 0.785 + 0.524 = 1.309.
const PrimitiveCase PRIMITIVES[] = {
    {"Cube", &Mesh::Cube, true, {1, 1, 1}, 1.0f},
    {"RoundedCube", &RoundedCubeTenth, true, {1, 1, 1}, ROUNDED_CUBE_VOLUME},
    {"Sphere", &Mesh::Sphere, true, {1, 1, 1}, 4.0f / 3.0f * PI_F * 0.125f},
    {"Cylinder", &Mesh::Cylinder, true, {1, 2, 1}, PI_F * 0.25f * 2.0f},
    // A regular octagon of circumradius 0.5 (area 2 r^2 sqrt 2), two high.
    {"CylinderOfEightSides", &OctagonalCylinder, true, {1, 2, 1}, 2.0f * 0.25f * 1.41421356f * 2.0f},
    {"Capsule", &Mesh::Capsule, true, {1, 2, 1}, PI_F * 0.25f * 1.0f + 4.0f / 3.0f * PI_F * 0.125f},
    {"Plane", &Mesh::Plane, false, {10, 0, 10}, 0.0f},
    {"Quad", &Mesh::Quad, false, {1, 1, 0}, 0.0f},
};

class PrimitiveMesh : public ::testing::TestWithParam<PrimitiveCase> {};

}  // namespace

TEST_P(PrimitiveMesh, HasMatchingAttributesAndValidIndices) {
    auto mesh = GetParam().make();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->VertexCount(), 0u);
    EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_EQ(mesh->uvs.size(), mesh->positions.size());
    ASSERT_GT(mesh->indices.size(), 0u);
    EXPECT_EQ(mesh->indices.size() % 3, 0u);
    // Stops at the first bad index, since the index is what the other tests use to read positions
    // and normals.
    for (std::uint32_t index : mesh->indices) ASSERT_LT(index, mesh->VertexCount());
    for (const Vector2& uv : mesh->uvs) {
        EXPECT_GE(uv.x, -1e-6f);
        EXPECT_LE(uv.x, 1.0f + 1e-6f);
        EXPECT_GE(uv.y, -1e-6f);
        EXPECT_LE(uv.y, 1.0f + 1e-6f);
    }
    const Vector3 size = mesh->bounds.Size();
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-4f);
    EXPECT_NEAR(mesh->bounds.Center().Magnitude(), 0.0f, 1e-4f);
}

TEST_P(PrimitiveMesh, NormalsAreUnitAndPointOutward) {
    auto mesh = GetParam().make();
    for (std::size_t i = 0; i < mesh->VertexCount(); ++i) {
        EXPECT_NEAR(mesh->normals[i].Magnitude(), 1.0f, 1e-4f) << "vertex " << i;
        if (GetParam().closed) {
            // In a convex shape around the origin an outward normal makes a positive dot product
            // with its position. The flat meshes contain the origin in their own plane, where that
            // product would be 0, so they are left out.
            EXPECT_GT(Vector3::Dot(mesh->normals[i], mesh->positions[i]), 0.0f) << "vertex " << i;
        }
    }
}

// Front faces run clockwise seen from outside: Cross(b - a, c - a) agrees with the normals, and
// for a closed surface the signed volume of its triangles is positive and close to the shape's.
TEST_P(PrimitiveMesh, TrianglesFaceOutwardAndCloseTheSurface) {
    auto mesh = GetParam().make();
    Vector3 areaSum;
    double volume = 0.0;
    for (std::size_t t = 0; t < mesh->TriangleCount(); ++t) {
        std::uint32_t ia = mesh->indices[3 * t], ib = mesh->indices[3 * t + 1], ic = mesh->indices[3 * t + 2];
        Vector3 a = mesh->positions[ia], b = mesh->positions[ib], c = mesh->positions[ic];
        Vector3 face = Vector3::Cross(b - a, c - a);
        Vector3 normals = mesh->normals[ia] + mesh->normals[ib] + mesh->normals[ic];
        // The strict comparison also rejects triangles without area, whose cross product is zero.
        ASSERT_GT(Vector3::Dot(face, normals), 0.0f) << "triangle " << t;
        // Each cross product is a vector of twice the triangle's area along its normal. Over a
        // closed surface these cancel out, so a remainder means a missing or doubled triangle.
        areaSum += face;
        // Signed volume of the tetrahedron between the origin and this triangle. Added over a
        // closed surface with outward faces, these give the enclosed volume.
        volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
    }
    if (!GetParam().closed) return;
    EXPECT_NEAR(areaSum.Magnitude(), 0.0f, 1e-3f) << "surface has a hole";
    // Flat facets only approximate a curved surface, so 3 percent is allowed: about 0.016 for the
    // sphere's 0.524.
    EXPECT_NEAR(volume, GetParam().volume, GetParam().volume * 0.03);
}

// The label becomes part of the test's name, so labels must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveMesh, ::testing::ValuesIn(PRIMITIVES),
                         [](const auto& info) { return info.param.label; });

TEST(Mesh, PrimitivesAreSharedInstances) {
    // These compare shared pointers, so equality means the same object and not merely equal
    // geometry.
    EXPECT_EQ(Mesh::Cube(), Mesh::Cube());
    EXPECT_EQ(Mesh::Sphere(), Mesh::Sphere());
    EXPECT_EQ(Mesh::RoundedCube(0.1f), Mesh::RoundedCube(0.1f));
    EXPECT_NE(Mesh::RoundedCube(0.1f), Mesh::RoundedCube(0.2f));
    // With no bevel the result is the plain cube's own instance, and 24 sides give the default
    // cylinder's.
    EXPECT_EQ(Mesh::RoundedCube(0.0f), Mesh::Cube());
    EXPECT_EQ(Mesh::Cylinder(8), Mesh::Cylinder(8));
    EXPECT_EQ(Mesh::Cylinder(24), Mesh::Cylinder());
    // Two triangles a side around, one a side in each cap.
    for (int sides : {3, 8, 24}) EXPECT_EQ(Mesh::Cylinder(sides)->TriangleCount(), 4u * sides) << sides;
    EXPECT_NE(Mesh::Cube()->GetId(), Mesh::Sphere()->GetId());
}

TEST(Mesh, RoundedCubeCornersSitOnTheBevelSphere) {
    // The largest bevel, 0.5, leaves no flat part: the shape becomes a sphere of radius 0.5.
    for (float bevel : {0.05f, 0.2f, 0.5f}) {
        auto mesh = Mesh::RoundedCube(bevel);
        float farthest = 0.0f;
        for (const Vector3& p : mesh->positions) {
            farthest = std::fmax(farthest, p.Magnitude());
            EXPECT_LE(std::fabs(p.x), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(p.z), 0.5f + 1e-5f);
        }
        // A corner is part of a sphere whose centre lies 0.5 - bevel along each axis. Its farthest
        // point is on the diagonal: for bevel 0.2, 0.3 * 1.732 + 0.2 = 0.72.
        EXPECT_NEAR(farthest, (0.5f - bevel) * std::sqrt(3.0f) + bevel, 1e-4f) << "bevel " << bevel;
    }
}

TEST(Mesh, SpherePointsLieOnRadiusHalf) {
    for (const Vector3& p : Mesh::Sphere()->positions) EXPECT_NEAR(p.Magnitude(), 0.5f, 1e-5f);
}

TEST(Mesh, CreateRejectsInconsistentData) {
    const std::vector<Vector3> three{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const std::vector<Vector3> normals(3, Vector3::Back());
    const std::vector<Vector2> uvs(3);
    LogCapture log;
    // With three vertices the highest valid index is 2, so 3 is just past the end. The next two
    // calls fail for an incomplete triangle and for one normal against three positions.
    EXPECT_EQ(Mesh::Create("badIndex", three, normals, uvs, {0, 1, 3}), nullptr);
    EXPECT_EQ(Mesh::Create("partial", three, normals, uvs, {0, 1}), nullptr);
    EXPECT_EQ(Mesh::Create("fewNormals", three, {Vector3::Back()}, uvs, {0, 1, 2}), nullptr);
    // Each rejected mesh logs one error, besides returning null.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);

    auto ok = Mesh::Create("tri", three, normals, uvs, {0, 1, 2});
    ASSERT_NE(ok, nullptr);
    // The bounds are not passed in: Create works them out from the positions.
    EXPECT_EQ(ok->bounds.max, (Vector3{1, 1, 0}));
}
