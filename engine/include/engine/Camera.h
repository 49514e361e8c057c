#pragma once
// Cameras: a perspective view from a node, looking along the node's +z with its +y up. Screen
// points are window pixels with the origin at the top-left corner and y growing downwards; the
// screen is the window of the camera's world (World::ScreenWidth/ScreenHeight).

#include "engine/Behaviour.h"
#include "engine/Matrix4x4.h"
#include "engine/Ray.h"
#include "engine/Vector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;     ///< vertical field of view, degrees
    float nearClipPlane = 0.3f;    ///< world units in front of the camera
    float farClipPlane = 1000.0f;  ///< world units in front of the camera
    bool isMain = false;           ///< marks the scene's main camera
    /// Off-centre projection: moves the point the camera looks straight at from the screen's
    /// middle by this fraction of the screen's width (x, to the right) and height (y, upwards), so
    /// that content framed in one part of the screen is seen head-on rather than from aslant.
    /// (0.25, 0) puts the view's centre halfway between the middle and the right edge.
    Vector2 lensShift{0.0f, 0.0f};
    /// A 3 x 3 matrix (row by row) applied in linear RGB to the lit colors this camera draws, to
    /// preview how the scene looks to other eyes; used only while filterColors is set.
    std::array<float, 9> colorMatrix{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    bool filterColors = false;

    /// The first enabled camera marked main on an active node of the current world (in the order
    /// the cameras awoke); nullptr when there is none. Cheap: cameras keep a per-world list.
    static Camera* Main();
    /// Every camera of the current world that has awoken, in that order.
    static const std::vector<Camera*>& All();

    void Awake() override;
    void OnDestroy() override;
    bool WantsTransformEvents() const override { return true; }
    void OnTransformChanged() override;

    /// Enables `sleeper` again when this camera's node next moves (or when the camera goes): a
    /// behaviour that only follows the camera may disable itself while the camera stands still.
    /// `ticket` is kept by the caller: a sleeper still waiting is not listed twice.
    void WakeOnMove(Behaviour& sleeper, std::uint64_t& ticket);

    /// The ray from the near plane through a window pixel, direction normalised.
    Ray ScreenPointToRay(Vector2 screenPixel) const;
    /// Window pixel (x, y) of a world point, and z = its distance in front of the camera along the
    /// view direction (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The camera's view and projection as they are now, for projecting many points in a row: the
    /// same figures as WorldToScreenPoint, without building the matrices again for every point.
    struct ScreenProjection {
        Matrix4x4 view;
        Matrix4x4 projection;
        Vector2 size;
        /// WorldToScreenPoint of `world` as the camera stood when the projection was taken.
        Vector3 Project(Vector3 world) const;
    };
    /// Takes the projection of the camera's current pose, settings and screen size.
    ScreenProjection GetScreenProjection() const;
    /// The world point at window pixel (x, y) that lies `z` units in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;

    /// World to view space (camera at the origin looking along +z).
    Matrix4x4 ViewMatrix() const;
    /// View to clip space for a width / height aspect ratio (see Matrix4x4::Perspective).
    Matrix4x4 ProjectionMatrix(float aspect) const;
    /// Width / height of the screen this camera draws to.
    float Aspect() const;

private:
    void WakeSleepers();

    // The behaviours waiting for the camera to move. A copy of the camera starts with none, and
    // every list has a round number of its own, so a ticket names one camera's one list.
    struct Sleepers {
        std::vector<Handle<Behaviour>> list;
        std::uint64_t round;
        Sleepers();
        Sleepers(const Sleepers&) : Sleepers() {}
        Sleepers& operator=(const Sleepers&) { return *this; }
    };
    Sleepers sleepers;

    // The last view and projection worked out, with the very numbers they were made from: a tap
    // projects every pig of the deck, and the camera seldom moves between two calls.
    struct ViewCache {
        bool known = false;
        Vector3 position;
        Quaternion rotation;
        Matrix4x4 view;
    };
    struct ProjectionCache {
        bool known = false;
        float fieldOfView = 0.0f, nearPlane = 0.0f, farPlane = 0.0f, aspect = 0.0f;
        Vector2 lensShift;
        Matrix4x4 projection;
    };
    mutable ViewCache viewCache;
    mutable ProjectionCache projectionCache;

    Vector2 ScreenSize() const;
    /// View-space point at depth 1 under a window pixel.
    Vector3 ViewDirectionAt(Vector2 screenPixel) const;
};

}  // namespace Engine
