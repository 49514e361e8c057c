#pragma once
// A small software rasteriser for tests: draws the triangles of mesh renderers, as the main camera
// sees them, into an owner buffer at window resolution (nearest surface wins per pixel), so a test
// can tell which object the player sees at each pixel and where the visible middle of an object is.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "engine/Camera.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Vector.h"

namespace QuorvelTest {

class ScreenRaster {
public:
    static constexpr int NONE = 0;  ///< owner of a pixel nothing covers

    ScreenRaster(int width, int height)
        : width(width),
          height(height),
          depth(static_cast<std::size_t>(width * height), std::numeric_limits<float>::infinity()),
          owner(static_cast<std::size_t>(width * height), NONE) {}

    /// Every triangle of the renderer's mesh (both faces), owned by `id`.
    void DrawRenderer(const Engine::Camera& camera, const Engine::MeshRenderer& renderer, int id) {
        const Engine::Mesh* mesh = renderer.GetMesh().get();
        if (!mesh) return;
        const Engine::Matrix4x4& model = renderer.GetNode()->GetLocalToWorldMatrix();
        std::vector<Engine::Vector3> screen;
        screen.reserve(mesh->positions.size());
        for (const Engine::Vector3& p : mesh->positions)
            screen.push_back(camera.WorldToScreenPoint(model.MultiplyPoint3x4(p)));
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
            DrawTriangle(screen[mesh->indices[i]], screen[mesh->indices[i + 1]], screen[mesh->indices[i + 2]],
                         camera.nearClipPlane, id);
    }

    /// A screen-aligned rectangle (pixels) at one depth, owned by `id`.
    void DrawRect(Engine::Vector2 min, Engine::Vector2 max, float z, int id) {
        for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(height, static_cast<int>(max.y) + 1);
             ++y)
            for (int x = std::max(0, static_cast<int>(min.x));
                 x < std::min(width, static_cast<int>(max.x) + 1); ++x)
                Plot(x, y, z, id);
    }

    /// A screen-aligned pill (pixels): the rectangle of halfWidth by halfHeight around centre with
    /// fully rounded ends, at one depth, owned by `id`.
    void DrawPill(Engine::Vector2 centre, float halfWidth, float halfHeight, float z, int id) {
        const float radius = halfHeight;
        const float straight = std::max(0.0f, halfWidth - radius);
        for (int y = std::max(0, static_cast<int>(centre.y - halfHeight));
             y < std::min(height, static_cast<int>(centre.y + halfHeight) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(centre.x - halfWidth));
                 x < std::min(width, static_cast<int>(centre.x + halfWidth) + 1); ++x) {
                const float dx =
                    std::max(0.0f, std::fabs(static_cast<float>(x) + 0.5f - centre.x) - straight);
                const float dy = static_cast<float>(y) + 0.5f - centre.y;
                if (dx * dx + dy * dy <= radius * radius) Plot(x, y, z, id);
            }
    }

    int OwnerAt(int x, int y) const { return owner[static_cast<std::size_t>(y * width + x)]; }

    /// What one owner shows: its pixel count, the sums of their coordinates and their bounds.
    struct Shown {
        int count = 0;
        double sumX = 0.0, sumY = 0.0;
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
    };
    /// What `id` shows (gathered for every owner in one pass over the buffer, then kept).
    const Shown& ShownOf(int id) const {
        if (!gathered) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int id = OwnerAt(x, y);
                    Shown& s = shown[id];
                    if (s.count == 0) {
                        s.minX = s.maxX = x;
                        s.minY = s.maxY = y;
                    }
                    ++s.count;
                    s.sumX += x;
                    s.sumY += y;
                    s.minX = std::min(s.minX, x);
                    s.maxX = std::max(s.maxX, x);
                    s.minY = std::min(s.minY, y);
                    s.maxY = std::max(s.maxY, y);
                }
            gathered = true;
        }
        static const Shown none;
        const auto it = shown.find(id);
        return it == shown.end() ? none : it->second;
    }
    int Count(int id) const { return ShownOf(id).count; }

    /// The pixel of `id` nearest to the centroid of all its pixels (its visible middle, which lies
    /// on the object even when what shows of it is not convex); false when none shows.
    bool VisibleMiddle(int id, Engine::Vector2& middle) const {
        const Shown& s = ShownOf(id);
        if (s.count == 0) return false;
        const double cx = s.sumX / s.count, cy = s.sumY / s.count;
        double best = std::numeric_limits<double>::infinity();
        for (int y = s.minY; y <= s.maxY; ++y)
            for (int x = s.minX; x <= s.maxX; ++x)
                if (OwnerAt(x, y) == id) {
                    const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d < best) {
                        best = d;
                        middle = {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                    }
                }
        return true;
    }

private:
    void Plot(int x, int y, float z, int id) {
        gathered = false;
        shown.clear();
        const std::size_t i = static_cast<std::size_t>(y * width + x);
        if (z < depth[i]) {
            depth[i] = z;
            owner[i] = id;
        }
    }

    void DrawTriangle(Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c, float nearPlane, int id) {
        // Only the ground reaches behind the camera; such triangles are left out whole.
        if (a.z <= nearPlane || b.z <= nearPlane || c.z <= nearPlane) return;
        const float area = Edge(a, b, c.x, c.y);
        if (std::fabs(area) < 1e-9f) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float wa = Edge(b, c, px, py) / area, wb = Edge(c, a, px, py) / area,
                            wc = Edge(a, b, px, py) / area;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                // Depth is interpolated as 1/z, which is linear on screen.
                const float inverse = wa / a.z + wb / b.z + wc / c.z;
                Plot(x, y, 1.0f / inverse, id);
            }
    }

    static float Edge(Engine::Vector3 a, Engine::Vector3 b, float x, float y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }

    int width, height;
    std::vector<float> depth;
    std::vector<int> owner;
    mutable std::map<int, Shown> shown;
    mutable bool gathered = false;
};

}  // namespace QuorvelTest
