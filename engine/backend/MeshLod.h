#pragma once
// Coarse stand-ins for dense meshes drawn small: a software rasteriser pays per vertex, and a block
// a dozen pixels wide looks the same with a twentieth of its triangles.

#include <memory>

namespace Engine {

class Mesh;

class MeshLod {
public:
    /// Meshes with fewer vertices than this are always drawn as they are.
    static constexpr std::size_t MIN_VERTICES = 150;

    /// A simplified copy of `mesh` by vertex clustering on a grid of `cellsPerAxis` cubic cells
    /// along the longest side of its bounds: every cell's vertices merge into one position, kept
    /// smooth where their normals agree and split by facing where they do not (the edges of a
    /// rounded block), so neighbouring triangles stay joined. nullptr when the result would not be
    /// smaller or has no triangles left.
    static std::shared_ptr<const Mesh> Simplify(const Mesh& mesh, int cellsPerAxis);
};

}  // namespace Engine
