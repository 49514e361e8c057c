#include "engine/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr double PI_D = 3.14159265358979323846;
constexpr double DEG_TO_RAD = PI_D / 180.0;
constexpr double RAD_TO_DEG = 180.0 / PI_D;

// Rotation matrix rows, computed in double so that angle extraction near gimbal lock is not
// swamped by single-precision noise.
struct Basis {
    double r[3][3];
};

Basis ToBasis(Quaternion q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0) {
        x /= n;
        y /= n;
        z /= n;
        w /= n;
    } else {
        w = 1.0;
    }
    Basis b;
    b.r[0][0] = 1.0 - 2.0 * (y * y + z * z);
    b.r[0][1] = 2.0 * (x * y - w * z);
    b.r[0][2] = 2.0 * (x * z + w * y);
    b.r[1][0] = 2.0 * (x * y + w * z);
    b.r[1][1] = 1.0 - 2.0 * (x * x + z * z);
    b.r[1][2] = 2.0 * (y * z - w * x);
    b.r[2][0] = 2.0 * (x * z - w * y);
    b.r[2][1] = 2.0 * (y * z + w * x);
    b.r[2][2] = 1.0 - 2.0 * (x * x + y * y);
    return b;
}

// Quaternion of an orthonormal basis given by its columns (Shepperd's method: branch on the
// largest diagonal term so the square root never sees a value near zero).
Quaternion FromColumns(Vector3 c0, Vector3 c1, Vector3 c2) {
    double m00 = c0.x, m10 = c0.y, m20 = c0.z;
    double m01 = c1.x, m11 = c1.y, m21 = c1.z;
    double m02 = c2.x, m12 = c2.y, m22 = c2.z;
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion::Normalize(Quaternion{static_cast<float>(x), static_cast<float>(y),
                                            static_cast<float>(z), static_cast<float>(w)});
}

float WrapDegrees(double degrees) {
    // Adding 0.0 turns -0 into +0. Angles read from a rotation lie within a turn already, where
    // fmod would give them back as they are.
    double d = (std::fabs(degrees) < 360.0 ? degrees : std::fmod(degrees, 360.0)) + 0.0;
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    // A tiny negative angle lands on 360 after wrapping and rounding to float.
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (len <= 0.0) return Identity();
    double half = degrees * DEG_TO_RAD * 0.5;
    double s = std::sin(half) / len;
    return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
            static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    double hx = x * DEG_TO_RAD * 0.5, hy = y * DEG_TO_RAD * 0.5, hz = z * DEG_TO_RAD * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz expanded, so the product is formed in double precision.
    double qx = cy * sx * cz + sy * cx * sz;
    double qy = sy * cx * cz - cy * sx * sz;
    double qz = cy * cx * sz - sy * sx * cz;
    double qw = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::EulerAngles() const {
    // R = Ry * Rx * Rz gives r[1][2] = -sin x, r[0][2] / r[2][2] = tan y, r[1][0] / r[1][1] = tan z.
    Basis b = ToBasis(*this);
    const auto& r = b.r;
    double cosX = std::sqrt(r[1][0] * r[1][0] + r[1][1] * r[1][1]);
    double ax = std::atan2(-r[1][2], cosX);
    double ay, az;
    if (cosX > 1e-7) {
        ay = std::atan2(r[0][2], r[2][2]);
        az = std::atan2(r[1][0], r[1][1]);
    } else {
        // Gimbal lock (x = +-90): y and z turn about the same axis, so put all of it into y.
        ay = std::atan2(-r[2][0], r[0][0]);
        az = 0.0;
    }
    return {WrapDegrees(ax * RAD_TO_DEG), WrapDegrees(ay * RAD_TO_DEG), WrapDegrees(az * RAD_TO_DEG)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    double d = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    if (d < -0.999999) {
        // Opposite directions: every axis perpendicular to `from` works; take the one closest to
        // world up, so that a half turn of +z stays upright (about y).
        Vector3 axis = Vector3::Up() - a * a.y;
        if (axis.SqrMagnitude() < 1e-12f) axis = Vector3::Right() - a * a.x;
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, static_cast<float>(1.0 + d)});
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 right = Vector3::Cross(up, f);
    float rightLen = right.Magnitude();
    if (rightLen <= 1e-6f * up.Magnitude() || rightLen == 0.0f) {
        // No usable up: the shortest turn from +z is still a valid rotation onto forward.
        return FromToRotation(Vector3::Forward(), f);
    }
    right = right / rightLen;
    Vector3 trueUp = Vector3::Cross(f, right);
    return FromColumns(right, trueUp, f);
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float n = std::sqrt(Dot(q, q));
    if (n < 1e-10f) return Identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // atan2 of the relative rotation keeps precision for small angles, where acos of the dot
    // product loses most of its digits.
    Quaternion d = Inverse(Normalize(a)) * Normalize(b);
    double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    double angle = 2.0 * std::atan2(v, std::fabs(double(d.w))) * RAD_TO_DEG;
    return static_cast<float>(angle);
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    double dot = Dot(a, b);
    // q and -q are the same rotation; take the shorter arc.
    if (dot < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    double wa, wb;
    if (dot > 0.9999995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(std::min(dot, 1.0));
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Normalize({static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                      static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return Normalize(to);
    float t = maxDegrees / angle;
    if (t >= 1.0f) return Normalize(to);
    // Moving away stops at the rotation opposite to `to` (180 degrees from it).
    t = std::max(t, 1.0f - 180.0f / angle);
    return SlerpUnclamped(from, to, t);
}

}  // namespace Engine
