#pragma once
// Coarse stand-ins for dense meshes drawn small: a software rasteriser pays per vertex, and a block
// a dozen pixels wide looks the same with a twentieth of its triangles.

#include <cstddef>
#include <memory>

namespace Engine {

class Mesh;

class MeshLod {
public:
    /// Meshes with fewer vertices than this are always drawn as they are.
    static constexpr std::size_t MIN_VERTICES = 150;

    struct Result {
        std::shared_ptr<const Mesh> mesh;  ///< nullptr: no smaller stand-in
        float error = 0.0f;                ///< farthest any surface point moved along its normal, mesh units
    };

    /// A simplified copy of `mesh` by vertex clustering on a grid of `cellsPerAxis` cells along
    /// each side of its bounds: every cell's vertices merge into one position, kept smooth where
    /// their normals agree and split by facing where they do not (the edges of a rounded block),
    /// so neighbouring triangles stay joined. No mesh when the result would not be smaller or has
    /// no triangles left.
    static Result Simplify(const Mesh& mesh, int cellsPerAxis);
};

}  // namespace Engine
