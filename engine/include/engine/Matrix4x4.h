#pragma once
// Column-major 4x4 matrices (m[column][row]) for transforms and projections.

#include "engine/Quaternion.h"
#include "engine/Vector.h"

namespace Engine {

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    /// Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Left-handed perspective projection to clip space with z in -1..1; fovY in degrees.
    /// OpenGL's projection after a z flip: the camera looks along +z, near -> -1, far -> +1, clip w
    /// is the view depth.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    /// View matrix of a camera at `position` with `rotation` (looking along its +z): the inverse of
    /// TRS(position, rotation, 1).
    static Matrix4x4 View(Vector3 position, Quaternion rotation);
    /// Left-handed orthographic projection with the depth convention of Perspective.
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane);

    float Get(int row, int column) const { return m[column][row]; }
    void Set(int row, int column, float value) { m[column][row] = value; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;     ///< with perspective divide (no guard for w = 0)
    /// Affine part only.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
    }
    /// Linear part only.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    /// General inverse; the all-zero matrix when this one is singular (see Determinant).
    Matrix4x4 Inverse() const;
    float Determinant() const;  ///< computed in double, rounded to float
    Matrix4x4 Transpose() const;
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
};

}  // namespace Engine
