#pragma once
// Unit quaternions. Euler angles in degrees: the rotation of (x, y, z) applies z first, then x,
// then y, all about world axes; angles read back lie in 0..360.

#include "engine/Vector.h"

namespace Engine {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    /// Rotation of `degrees` about `axis` (normalised here); +90 about +y turns +z into +x.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Rotation of Euler angles (degrees), z then x then y.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    /// Rotation that turns +z onto forward and keeps +y as close to up as possible; identity for
    /// a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    /// Shortest rotation that turns direction `from` onto direction `to`; identity for a zero input.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    /// Unit quaternion of the same rotation; identity when q is (nearly) all zeros.
    static Quaternion Normalize(Quaternion q);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle between two rotations in degrees.
    static float Angle(Quaternion a, Quaternion b);
    /// Spherical blend, t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// Spherical blend along the shorter arc; t outside 0..1 extrapolates.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Turns from towards to by at most maxDegrees without overshooting; a negative step turns
    /// away, at most until the rotation opposite to `to`.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    /// Euler angles (degrees, each in 0..360) that give this rotation.
    Vector3 EulerAngles() const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
};

}  // namespace Engine
