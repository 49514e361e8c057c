/*
 * Pins down the conventions of Matrix4x4: column-major storage, products that apply the right-hand
 * factor first, a camera looking along +z and clip depth running from -1 to 1. Expected values are
 * worked out by hand or reached by a second route, such as quaternion and vector operations or a
 * plain loop. Results that carry rounding go through two helpers with a tolerance, exact
 * comparisons serve where no rounding is expected, and the product test compares bits.
 */
#include "engine/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Vector4;

namespace {

// The tolerance applies to each component on its own, not to the length of the difference. A NaN
// in any component fails.
void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A tolerance of 0 asks for equal values, though +0 and -0 still count as equal.
void ExpectMatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-4f) {
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_NEAR(actual.Get(row, col), expected.Get(row, col), tolerance)
                << "row " << row << " col " << col;
}

// Turns about all three axes and scales each axis differently, so a swapped axis or a wrong order
// of factors changes the result. No scale is zero, so the matrix can be inverted.
Matrix4x4 SampleTransform() {
    return Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(30, -50, 70), {2, 0.5f, 3});
}

}  // namespace

TEST(Matrix4x4, IsColumnMajorWithTranslationInTheLastColumn) {
    Matrix4x4 t = Matrix4x4::TRS({4, 5, 6}, Quaternion::Identity(), Vector3::One());
    // The first index of m is the column and the second the row, the reverse of Get(row, col):
    // m[3][0] and Get(0, 3) are the same entry.
    EXPECT_EQ(t.m[3][0], 4.0f);
    EXPECT_EQ(t.m[3][1], 5.0f);
    EXPECT_EQ(t.m[3][2], 6.0f);
    EXPECT_EQ(t.Get(0, 3), 4.0f);
    EXPECT_EQ(t.GetPosition(), Vector3(4, 5, 6));
    Matrix4x4 tt = t.Transpose();
    EXPECT_EQ(tt.Get(3, 0), 4.0f);
    EXPECT_EQ(tt.Get(0, 3), 0.0f);
}

TEST(Matrix4x4, TRSScalesThenRotatesThenTranslates) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // (1, 0, 0) scaled to (2, 0, 0), turned onto (0, 0, -2), moved to (1, 2, 1).
    ExpectVectorNear(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1});
    // For an affine matrix w comes out as 1, so the full point transform with its divide by w must
    // agree with the 3x4 one.
    ExpectVectorNear(m.MultiplyPoint({1, 0, 0}), {1, 2, 1});
    // A direction is scaled and turned but not moved, so the (1, 2, 3) translation is missing from
    // the result.
    ExpectVectorNear(m.MultiplyVector({1, 0, 0}), {0, 0, -2});

    Vector3 position{1, -2, 3}, scale{2, 0.5f, 3};
    Quaternion rotation = Quaternion::Euler(30, -50, 70);
    Matrix4x4 sample = SampleTransform();
    // The zero vector leaves only the translation, while the other points also exercise scale and
    // rotation.
    for (Vector3 p : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 7), Vector3::Zero()})
        ExpectVectorNear(sample.MultiplyPoint(p), position + rotation * Vector3::Scale(scale, p));
}

TEST(Matrix4x4, ProductComposesRightToLeft) {
    Matrix4x4 a = SampleTransform();
    // With a turn and an uneven scale of its own, b does not commute with a, so a product taken in
    // the wrong order would fail.
    Matrix4x4 b = Matrix4x4::TRS({-5, 0, 2}, Quaternion::AngleAxis(40, {1, 1, 1}), {1, 2, 1});
    Vector3 p{0.5f, -1, 2};
    ExpectVectorNear((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)));
    ExpectMatrixNear(a * Matrix4x4::Identity(), a, 0.0f);
    Vector4 v = a * Vector4{p.x, p.y, p.z, 1};
    ExpectVectorNear({v.x, v.y, v.z}, a.MultiplyPoint3x4(p));
    EXPECT_FLOAT_EQ(v.w, 1.0f);
}

TEST(Matrix4x4, InverseUndoesAffineAndProjectiveMatrices) {
    // The perspective matrices have a bottom row other than (0, 0, 0, 1), so an inverse that
    // assumed an affine matrix would fail on them. The orthographic box is off centre, which gives
    // it a translation to undo as well.
    const Matrix4x4 matrices[] = {
        SampleTransform(),
        Matrix4x4::Perspective(60, 1.5f, 0.3f, 100),
        Matrix4x4::Perspective(60, 1.5f, 0.3f, 100) *
            Matrix4x4::View({1, 2, -10}, Quaternion::Euler(20, 30, 0)),
        Matrix4x4::Orthographic(-3, 5, -2, 4, 0.1f, 50),
    };
    for (const Matrix4x4& m : matrices) {
        ExpectMatrixNear(m * m.Inverse(), Matrix4x4::Identity());
        ExpectMatrixNear(m.Inverse() * m, Matrix4x4::Identity());
    }
    Vector3 p{3, -1, 4};
    ExpectVectorNear(SampleTransform().Inverse().MultiplyPoint(SampleTransform().MultiplyPoint(p)), p);
}

TEST(Matrix4x4, SingularMatrixHasZeroDeterminantAndZeroInverse) {
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 3 * 4 = 24.
    EXPECT_NEAR(Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4}).Determinant(), 24.0f,
                1e-4f);
    // A y scale of 0 flattens space onto a plane, which nothing can undo. The rule is that Inverse
    // then returns all zeros, not the infinities or NaNs that dividing by a zero determinant would
    // give.
    Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::Identity(), {1, 0, 1});
    EXPECT_EQ(flat.Determinant(), 0.0f);
    Matrix4x4 inverse = flat.Inverse();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(inverse.Get(row, col), 0.0f);
}

TEST(Matrix4x4, ViewIsTheInverseOfTheCameraPose) {
    Vector3 position{3, 4, -5};
    Quaternion rotation = Quaternion::Euler(25, -60, 10);
    Matrix4x4 view = Matrix4x4::View(position, rotation);
    // The pose is built with unit scale because a view is made from position and rotation alone.
    ExpectMatrixNear(view, Matrix4x4::TRS(position, rotation, Vector3::One()).Inverse());
    // A point two units in front of the camera lies on its +z axis.
    ExpectVectorNear(view.MultiplyPoint(position + rotation * Vector3(0, 0, 2)), {0, 0, 2});
}

TEST(Matrix4x4, PerspectiveLooksAlongPlusZWithDepthMinusOneToOne) {
    const float nearPlane = 0.5f, farPlane = 200.0f, aspect = 2.0f;
    Matrix4x4 p = Matrix4x4::Perspective(90, aspect, nearPlane, farPlane);
    ExpectVectorNear(p.MultiplyPoint({0, 0, nearPlane}), {0, 0, -1});
    ExpectVectorNear(p.MultiplyPoint({0, 0, farPlane}), {0, 0, 1});
    // With a 90 degree vertical view the top edge at depth d is at height d, the right edge at d * aspect.
    ExpectVectorNear(p.MultiplyPoint({0, 10, 10}), {0, 1, p.MultiplyPoint({0, 0, 10}).z});
    // At depth 10 with aspect 2 the right edge lies at x = 10 * 2 = 20, which must land on 1.
    EXPECT_NEAR(p.MultiplyPoint({20, 0, 10}).x, 1.0f, 1e-5f);
    // Clip w is the view depth, so points behind the camera get a negative w.
    EXPECT_FLOAT_EQ((p * Vector4{1, 2, 7, 1}).w, 7.0f);
    EXPECT_LT((p * Vector4{0, 0, -3, 1}).w, 0.0f);
}

TEST(Matrix4x4, OrthographicMapsTheBoxOntoTheCube) {
    Matrix4x4 o = Matrix4x4::Orthographic(-3, 5, -2, 4, 1, 11);
    ExpectVectorNear(o.MultiplyPoint({-3, -2, 1}), {-1, -1, -1});
    ExpectVectorNear(o.MultiplyPoint({5, 4, 11}), {1, 1, 1});
    // The middle of the box is ((-3 + 5) / 2, (-2 + 4) / 2, (1 + 11) / 2) = (1, 1, 6), and it maps
    // to the origin.
    ExpectVectorNear(o.MultiplyPoint({1, 1, 6}), {0, 0, 0});
}

// Scene transforms are chained products: a product must give every bit of the textbook sum (each
// entry's four products added in order from zero), so that positions come out the same whichever
// way it is computed: signed zeros and infinities included, NaN where the sum gives NaN.
TEST(Matrix4x4, ProductIsTheOrderedRowByColumnSumToTheBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Mixes zeros of both signs with negative scales, so that some products in the sums are -0.
    Matrix4x4 negativeZeros = Matrix4x4::TRS({-0.0f, 0.0f, -0.0f}, Quaternion::Identity(), {-1, 1, -1});
    negativeZeros.m[0][1] = -0.0f;
    const Matrix4x4 samples[] = {
        SampleTransform(),
        Matrix4x4::TRS({-7.25f, 1e-8f, 3e7f}, Quaternion::Euler(-10, 200, 33), {1e-3f, -4, 0.7f}),
        negativeZeros,
        Matrix4x4::TRS({inf, 0, 1}, Quaternion::Identity(), Vector3::One()),
        Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(5, 6, 7), {nan, 1, 1}),
        Matrix4x4::Perspective(60.0f, 0.5625f, 0.1f, 100.0f),
    };
    // Runs over ordered pairs, each sample with itself included, since left * right and right *
    // left are different sums.
    for (std::size_t a = 0; a < std::size(samples); ++a)
        for (std::size_t b = 0; b < std::size(samples); ++b) {
            const Matrix4x4& left = samples[a];
            const Matrix4x4& right = samples[b];
            const Matrix4x4 product = left * right;
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) {
                    // Starting from +0 matters: four products of -0 added to it give +0, whereas a
                    // sum begun with the first product would give -0.
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k) sum += left.m[k][row] * right.m[col][k];
                    // (A NaN's sign and payload depend on operand order, which no one reads.)
                    const bool same = std::isnan(sum) ? std::isnan(product.m[col][row])
                                                      : std::memcmp(&product.m[col][row], &sum, sizeof sum) == 0;
                    // The byte comparison tells -0 from +0, which == would treat as equal. NaN
                    // needs its own branch because it compares unequal even to itself.
                    EXPECT_TRUE(same)
                        << "samples " << a << " x " << b << ", row " << row << " col " << col << ": "
                        << product.m[col][row] << " against " << sum;
                }
        }
}
