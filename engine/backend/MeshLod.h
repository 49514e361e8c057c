#pragma once
// Coarse stand-ins for dense meshes drawn small: a software rasteriser pays per vertex, and a block
// a dozen pixels wide looks the same with a twentieth of its triangles. The reduction and the
// triangle orders are meshoptimizer's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Mesh;

class MeshLod {
public:
    /// Meshes with fewer vertices than this are always drawn as they are.
    static constexpr std::size_t MIN_VERTICES = 150;

    struct Result {
        std::shared_ptr<const Mesh> mesh;  ///< nullptr: no smaller stand-in
        float error = 0.0f;                ///< how far the surface moved at most, mesh units
    };

    /// A simplified copy of `mesh` at the detail of `cellsPerAxis` steps along each side of its
    /// bounds (about 3 cellsPerAxis^2 triangles): meshoptimizer's edge collapses over the welded
    /// surface (seams between split vertices stay shut), or its sloppy simplifier where those stop
    /// early; each corner keeps the original vertex at its place whose normal fits its triangle.
    /// No mesh when the result would not be smaller, has no triangles left, or has a crack.
    static Result Simplify(const Mesh& mesh, int cellsPerAxis);
    /// Simplify at each detail of `cellsPerAxis` in turn (the same stand-ins), welding the mesh once.
    static std::vector<Result> SimplifyAll(const Mesh& mesh, const std::vector<int>& cellsPerAxis);

    /// `indices` of `mesh` reordered for the vertex cache and then against overdraw (the same
    /// triangles, each with its winding).
    static std::vector<std::uint32_t> OptimizedOrder(const Mesh& mesh);
};

}  // namespace Engine
