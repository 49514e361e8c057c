#include "engine/Camera.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/Mathf.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace Engine {

namespace {
/// The cameras of one world, so that Main() needs no walk over the scene.
class CameraList : public WorldModule {
public:
    explicit CameraList(World&) {}
    std::vector<Camera*> cameras;
};
}  // namespace

void Camera::Awake() {
    if (World* world = GetWorld()) world->GetModule<CameraList>().cameras.push_back(this);
}

namespace {
std::uint64_t NextSleepRound() {
    static std::atomic<std::uint64_t> rounds{0};
    return rounds.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Camera::Sleepers::Sleepers() : round(NextSleepRound()) {}

void Camera::WakeOnMove(Behaviour& sleeper, std::uint64_t& ticket) {
    if (ticket == sleepers.round) return;
    ticket = sleepers.round;
    sleepers.list.emplace_back(&sleeper);
}

void Camera::OnTransformChanged() {
    if (!sleepers.list.empty()) WakeSleepers();
}

void Camera::WakeSleepers() {
    // A fresh round first: a sleeper woken here that rests again waits for the next move.
    sleepers.round = NextSleepRound();
    for (std::size_t i = 0; i < sleepers.list.size(); ++i)
        if (Behaviour* b = sleepers.list[i].Get()) b->SetEnabled(true);
    sleepers.list.clear();
}

void Camera::OnDestroy() {
    WakeSleepers();
    if (World* world = GetWorld()) {
        auto& list = world->GetModule<CameraList>().cameras;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// This is the live list, not a copy: creating or destroying a camera while looping over it
// invalidates the iterators.
const std::vector<Camera*>& Camera::All() {
    static const std::vector<Camera*> none;
    World* world = World::TryCurrent();
    return world ? world->GetModule<CameraList>().cameras : none;
}

// With several active main cameras, the one that woke first wins.
Camera* Camera::Main() {
    for (Camera* camera : All())
        if (camera->isMain && camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

Vector2 Camera::ScreenSize() const {
    const World* world = GetWorld();
    if (!world) world = World::TryCurrent();
    if (!world) return {540.0f, 960.0f};
    return {static_cast<float>(world->ScreenWidth()), static_cast<float>(world->ScreenHeight())};
}

float Camera::Aspect() const {
    Vector2 size = ScreenSize();
    return size.x / size.y;
}

namespace {
// Bit for bit, so that a cached matrix is only ever the one the same numbers would make (a NaN
// matches itself, and -0 does not match 0).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

Matrix4x4 Camera::ViewMatrix() const {
    const Node* node = GetNode();
    const Vector3 position = node->GetPosition();
    const Quaternion rotation = node->GetRotation();
    ViewCache& cache = viewCache;
    if (!cache.known || !SameBits(cache.position, position) || !SameBits(cache.rotation, rotation)) {
        cache.view = Matrix4x4::View(position, rotation);
        cache.position = position;
        cache.rotation = rotation;
        cache.known = true;
    }
    return cache.view;
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
    ProjectionCache& cache = projectionCache;
    if (cache.known && SameBits(cache.fieldOfView, fieldOfView) && SameBits(cache.nearPlane, nearClipPlane) &&
        SameBits(cache.farPlane, farClipPlane) && SameBits(cache.aspect, aspect) &&
        SameBits(cache.lensShift, lensShift))
        return cache.projection;
    Matrix4x4 projection = Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
    // Clip x and y gain a share of the depth (clip w), which moves every point by a constant in
    // normalized device coordinates (two units across the screen).
    projection.m[2][0] = 2.0f * lensShift.x;
    projection.m[2][1] = 2.0f * lensShift.y;
    cache = {true, fieldOfView, nearClipPlane, farClipPlane, aspect, lensShift, projection};
    return projection;
}

Vector3 Camera::ViewDirectionAt(Vector2 screenPixel) const {
    const Vector2 size = ScreenSize();
    const float ndcX = 2.0f * screenPixel.x / size.x - 1.0f - 2.0f * lensShift.x;
    const float ndcY = 1.0f - 2.0f * screenPixel.y / size.y - 2.0f * lensShift.y;
    const float tanHalf = std::tan(fieldOfView * Mathf::DEG2RAD * 0.5f);
    return {ndcX * tanHalf * (size.x / size.y), ndcY * tanHalf, 1.0f};
}

Ray Camera::ScreenPointToRay(Vector2 screenPixel) const {
    const Node* node = GetNode();
    const Quaternion rotation = node->GetRotation();
    const Vector3 view = ViewDirectionAt(screenPixel);
    Ray ray;
    ray.origin = node->GetPosition() + rotation * (view * nearClipPlane);
    ray.direction = (rotation * view).Normalized();
    return ray;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return GetScreenProjection().Project(world); }

Camera::ScreenProjection Camera::GetScreenProjection() const {
    ScreenProjection p;
    p.size = ScreenSize();
    p.view = ViewMatrix();
    p.projection = ProjectionMatrix(p.size.x / p.size.y);
    return p;
}

Vector3 Camera::ScreenProjection::Project(Vector3 world) const {
    const Vector4 clip = projection * (view * Vector4{world.x, world.y, world.z, 1.0f});
    // Clip w is the view depth; a point in the camera's own plane has no projection and lands at
    // infinity, as it would on any real lens.
    const float ndcX = clip.x / clip.w;
    const float ndcY = clip.y / clip.w;
    return {(ndcX + 1.0f) * 0.5f * size.x, (1.0f - ndcY) * 0.5f * size.y, clip.w};
}

// Undoes WorldToScreenPoint: screen.z is the depth along the view axis, not the distance from the
// camera. Depth 0 gives the camera's position for every pixel.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Node* node = GetNode();
    return node->GetPosition() + node->GetRotation() * (ViewDirectionAt({screen.x, screen.y}) * screen.z);
}

}  // namespace Engine
