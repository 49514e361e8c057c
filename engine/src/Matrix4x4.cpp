#include "engine/Matrix4x4.h"

#include <cmath>
#include <cstring>

namespace Engine {

namespace {

constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;

// Perspective starts from this because its m[3][3] has to be 0: any other value would be added to
// clip w, which must equal the view depth alone.
Matrix4x4 Zero() {
    Matrix4x4 r;
    for (auto& column : r.m)
        for (float& value : column) value = 0.0f;
    return r;
}

// Cofactors of the 2x2 minors, shared between the determinant and the adjugate.
struct Minors {
    double a[16];  // row-major copy
    // s holds the minors of rows 0 and 1, c those of rows 2 and 3, both in the column pair order
    // 01, 02, 03, 12, 13, 23.
    double s[6], c[6];
};

Minors ComputeMinors(const Matrix4x4& mat) {
    Minors n;
    // Indices swap here: m is column first, the copy is row first, so a[3] is m[3][0], the x
    // translation.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) n.a[row * 4 + col] = mat.m[col][row];
    const double* a = n.a;
    n.s[0] = a[0] * a[5] - a[4] * a[1];
    n.s[1] = a[0] * a[6] - a[4] * a[2];
    n.s[2] = a[0] * a[7] - a[4] * a[3];
    n.s[3] = a[1] * a[6] - a[5] * a[2];
    n.s[4] = a[1] * a[7] - a[5] * a[3];
    n.s[5] = a[2] * a[7] - a[6] * a[3];
    n.c[5] = a[10] * a[15] - a[14] * a[11];
    n.c[4] = a[9] * a[15] - a[13] * a[11];
    n.c[3] = a[9] * a[14] - a[13] * a[10];
    n.c[2] = a[8] * a[15] - a[12] * a[11];
    n.c[1] = a[8] * a[14] - a[12] * a[10];
    n.c[0] = a[8] * a[13] - a[12] * a[9];
    return n;
}

double DeterminantOf(const Minors& n) {
    // Laplace expansion along the top two rows: each s is paired with the c of the two remaining
    // columns, so s[0] (columns 0, 1) meets c[5] (columns 2, 3).
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

}  // namespace

// Scale acts first, then rotation, then translation, since each scale factor multiplies a whole
// column. The quaternion must have unit length, or the columns pick up extra scale and shear. For
// 90 degrees about y (y = w = 0.7071) column 0 becomes (0, 0, -1), which is where local +x ends
// up.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    Matrix4x4 r;
    r.m[0][0] = (1.0f - 2.0f * (y * y + z * z)) * scale.x;
    r.m[0][1] = (2.0f * (x * y + w * z)) * scale.x;
    r.m[0][2] = (2.0f * (x * z - w * y)) * scale.x;
    r.m[0][3] = 0.0f;
    r.m[1][0] = (2.0f * (x * y - w * z)) * scale.y;
    r.m[1][1] = (1.0f - 2.0f * (x * x + z * z)) * scale.y;
    r.m[1][2] = (2.0f * (y * z + w * x)) * scale.y;
    r.m[1][3] = 0.0f;
    r.m[2][0] = (2.0f * (x * z + w * y)) * scale.z;
    r.m[2][1] = (2.0f * (y * z - w * x)) * scale.z;
    r.m[2][2] = (1.0f - 2.0f * (x * x + y * y)) * scale.z;
    r.m[2][3] = 0.0f;
    r.m[3][0] = position.x;
    r.m[3][1] = position.y;
    r.m[3][2] = position.z;
    r.m[3][3] = 1.0f;
    return r;
}

// OpenGL's projection with view z negated: the camera looks along +z, the near plane maps to
// clip z = -w (NDC -1) and the far plane to clip z = +w (NDC +1), and clip w is the view depth.
// View x stays right and y up, so no mirroring happens between view space and the screen.
Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const double f = 1.0 / std::tan(fovYDegrees * DEG_TO_RAD * 0.5);
    const double depth = double(farPlane) - nearPlane;
    Matrix4x4 r = Zero();
    r.m[0][0] = static_cast<float>(f / aspect);
    r.m[1][1] = static_cast<float>(f);
    // With near 1 and far 3 this is 2 and m[3][2] is -3: depth 1 gives clip z -1 over w 1, depth 3
    // gives 3 over 3. Near and far must differ, or depth is zero.
    r.m[2][2] = static_cast<float>((double(farPlane) + nearPlane) / depth);
    r.m[2][3] = 1.0f;
    r.m[3][2] = static_cast<float>(-2.0 * farPlane * nearPlane / depth);
    return r;
}

Matrix4x4 Matrix4x4::View(Vector3 position, Quaternion rotation) {
    // The inverse of a rigid transform: transposed rotation, translation rotated back.
    Matrix4x4 rot = TRS(Vector3::Zero(), Quaternion::Normalize(rotation), Vector3::One());
    // Transposing inverts the matrix only because the quaternion was normalized and the scale is
    // one.
    Matrix4x4 r = rot.Transpose();
    Vector3 t = r.MultiplyVector(position);
    // A point maps to R^T * p - R^T * position. An unrotated camera at z = -10 gets +10 here, so
    // the world origin lies 10 units in front of it.
    r.m[3][0] = -t.x;
    r.m[3][1] = -t.y;
    r.m[3][2] = -t.z;
    return r;
}

// Same depth convention as Perspective: view z = near -> -1, view z = far -> +1.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane) {
    // Only the diagonal and the translation are written; the rest, m[3][3] included, keeps its
    // default-constructed value. For left 0 and right 4 the x scale is 0.5 and the offset -1, so 0
    // maps to -1 and 4 to +1.
    Matrix4x4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = 2.0f / (farPlane - nearPlane);
    r.m[3][0] = -(right + left) / (right - left);
    r.m[3][1] = -(top + bottom) / (top - bottom);
    r.m[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // A column of the product is the sum of this matrix's columns weighted by the other's column,
    // four rows side by side; each row adds its products in the order k = 0..3 from 0, as a
    // row-by-row sum would, so the result is the same to the bit.
    using Float4 = float __attribute__((vector_size(16)));
    Float4 columns[4];
    std::memcpy(columns, m, sizeof columns);
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        Float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) sum += columns[k] * o.m[col][k];
        std::memcpy(r.m[col], &sum, sizeof sum);
    }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // The perspective divide needs w other than zero; under Perspective that rules out points at
    // view depth 0.
    return Vector3{r.x, r.y, r.z} / r.w;
}

float Matrix4x4::Determinant() const { return static_cast<float>(DeterminantOf(ComputeMinors(*this))); }

Matrix4x4 Matrix4x4::Inverse() const {
    const Minors n = ComputeMinors(*this);
    const double det = DeterminantOf(n);
    // Only an exactly zero or non-finite determinant counts as singular. Callers get the zero
    // matrix, which sends every point to the origin in MultiplyPoint3x4, rather than infinities.
    if (det == 0.0 || !std::isfinite(det)) return Zero();
    const double inv = 1.0 / det;
    const double* a = n.a;
    const double* s = n.s;
    const double* c = n.c;
    double b[16];  // row-major inverse
    // Adjugate over determinant: columns 0 and 1 of the inverse are built from the c minors,
    // columns 2 and 3 from the s minors.
    b[0] = (a[5] * c[5] - a[6] * c[4] + a[7] * c[3]) * inv;
    b[1] = (-a[1] * c[5] + a[2] * c[4] - a[3] * c[3]) * inv;
    b[2] = (a[13] * s[5] - a[14] * s[4] + a[15] * s[3]) * inv;
    b[3] = (-a[9] * s[5] + a[10] * s[4] - a[11] * s[3]) * inv;
    b[4] = (-a[4] * c[5] + a[6] * c[2] - a[7] * c[1]) * inv;
    b[5] = (a[0] * c[5] - a[2] * c[2] + a[3] * c[1]) * inv;
    b[6] = (-a[12] * s[5] + a[14] * s[2] - a[15] * s[1]) * inv;
    b[7] = (a[8] * s[5] - a[10] * s[2] + a[11] * s[1]) * inv;
    b[8] = (a[4] * c[4] - a[5] * c[2] + a[7] * c[0]) * inv;
    b[9] = (-a[0] * c[4] + a[1] * c[2] - a[3] * c[0]) * inv;
    b[10] = (a[12] * s[4] - a[13] * s[2] + a[15] * s[0]) * inv;
    b[11] = (-a[8] * s[4] + a[9] * s[2] - a[11] * s[0]) * inv;
    b[12] = (-a[4] * c[3] + a[5] * c[1] - a[6] * c[0]) * inv;
    b[13] = (a[0] * c[3] - a[1] * c[1] + a[2] * c[0]) * inv;
    b[14] = (-a[12] * s[3] + a[13] * s[1] - a[14] * s[0]) * inv;
    b[15] = (a[8] * s[3] - a[9] * s[1] + a[10] * s[0]) * inv;
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.m[col][row] = static_cast<float>(b[row * 4 + col]);
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) r.m[col][row] = m[row][col];
    return r;
}

}  // namespace Engine
