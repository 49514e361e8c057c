#pragma once
// Triangle meshes: vertex attributes and indices, shared read-only between renderers.
//
// Conventions every mesh follows (the renderer relies on them):
//   - positions and normals are in the node's local space (left-handed, y up, z forward);
//   - normals are unit length and point out of the surface;
//   - a triangle's front face is the side from which its three corners run CLOCKWISE, which in
//     this left-handed space is the side Cross(b - a, c - a) points to. Projection keeps the
//     on-screen turn of the corners (negating view z for a GL projection does not change screen
//     x and y), so OpenGL culls back faces with glFrontFace(GL_CW);
//   - uvs have (0, 0) at the bottom-left of an image and (1, 1) at its top-right;
//   - every index is below the vertex count, and there are three per triangle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vector.h"

namespace Engine {

class Mesh {
public:
    /// Axis-aligned box around every position (zero-sized at the origin for an empty mesh).
    struct Bounds {
        Vector3 min;   ///< smallest x, y and z
        Vector3 max;   ///< largest x, y and z
        Vector3 Center() const { return (min + max) * 0.5f; }
        Vector3 Size() const { return max - min; }
        Vector3 Extents() const { return (max - min) * 0.5f; }
    };

    Mesh();
    /// Copies the data; the copy gets an id of its own.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;          ///< one per position
    std::vector<Vector2> uvs;              ///< one per position
    std::vector<std::uint32_t> indices;    ///< three per triangle
    Bounds bounds;                         ///< computed by Create and RecalculateBounds

    /// Process-unique id, so a renderer can key its GPU buffers by mesh without address reuse.
    std::uint64_t GetId() const { return id; }
    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    /// Sets bounds to the box around the positions.
    void RecalculateBounds();

    /// A shared read-only mesh from raw data (bounds computed here). Logs an error and returns
    /// nullptr when the attribute counts differ, the index count is not a multiple of three or an
    /// index is out of range.
    static std::shared_ptr<const Mesh> Create(std::string name, std::vector<Vector3> positions,
                                              std::vector<Vector3> normals, std::vector<Vector2> uvs,
                                              std::vector<std::uint32_t> indices);

    // ---- primitives (built once, then the same shared instance on every call) -------------------
    /// Cube of side 1 centred on the origin; 4 own vertices per face so edges stay sharp.
    static std::shared_ptr<const Mesh> Cube();
    /// Cube of side 1 centred on the origin whose edges and corners are rounded with radius
    /// `bevel` (clamped to 0..0.5; 0 gives Cube()). One shared instance per bevel value.
    static std::shared_ptr<const Mesh> RoundedCube(float bevel);
    /// Sphere of diameter 1 centred on the origin, poles on the y axis.
    static std::shared_ptr<const Mesh> Sphere();
    /// Cylinder of diameter 1 and height 2 (y from -1 to 1), flat caps.
    static std::shared_ptr<const Mesh> Cylinder();
    /// The same cylinder with `sides` (clamped to 3..256) instead of 24 around its axis, the first
    /// at +x: a thin part (a roller) needs fewer. One shared instance per count.
    static std::shared_ptr<const Mesh> Cylinder(int sides);
    /// Capsule of diameter 1 and total height 2 along y: hemispheres centred at y = -0.5 and 0.5.
    static std::shared_ptr<const Mesh> Capsule();
    /// Flat 10 x 10 square in the x-z plane centred on the origin, facing up (+y), 10 x 10 cells.
    static std::shared_ptr<const Mesh> Plane();
    /// Flat 1 x 1 square in the x-y plane centred on the origin, facing -z (towards a camera that
    /// looks along +z at it).
    static std::shared_ptr<const Mesh> Quad();

private:
    std::uint64_t id;
};

}  // namespace Engine
