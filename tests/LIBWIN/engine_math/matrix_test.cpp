/*
 * Checks the 4 x 4 matrix code against results worked out by hand. Matrices are written row by row
 * and points are row vectors, so in a product the left matrix acts first and the translation sits
 * in the last row. FromRows builds the inputs and ExpectMatNear compares all 16 elements, with a
 * tolerance of 0 where the result must be exact or the matrix untouched.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/math/Vec3.h"

namespace {

Mat4 FromRows(std::initializer_list<float> values) {
    Mat4 m;
    int i = 0;
    for (float v : values) m.m[i++] = v;
    return m;
}

void ExpectMatNear(const Mat4& got, const Mat4& want, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], tolerance) << "element " << i;
}

class MatrixTest : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite.
    static void SetUpTestSuite() { BuildMathTables(); }
    // A well-conditioned placement-like matrix with a translation.
    const Mat4 general = FromRows({2, 1, 0, 0, -1, 3, 1, 0, 0.5f, 0, 4, 0, 7, -2, 5, 1});
};

TEST_F(MatrixTest, ProductAppliesLeftThenRight) {
    Mat4 a = Mat4::Identity();
    a.Translate(1, 2, 3);
    Mat4 b = Mat4::Identity();
    b.Scale(2, 2, 2);
    // v x A x B: translate first, then scale (which scales the translated point).
    const Vec4 p = Vec3MulMat4({1, 1, 1}, Mat4Mul(a, b));
    // (1, 1, 1) moves to (2, 3, 4) and doubles to (4, 6, 8). The other order would give (3, 4, 5).
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 6);
    EXPECT_FLOAT_EQ(p.z, 8);
}

TEST_F(MatrixTest, ProductOfKnownMatrices) {
    const Mat4 a = FromRows({1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 0, 0, 0, 1});
    const Mat4 b = FromRows({1, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1});
    ExpectMatNear(Mat4Mul(a, b), FromRows({5, 2, 0, 0, 2, 1, 3, 0, 4, 0, 1, 0, 1, 1, 1, 1}), 0.0f);
}

TEST_F(MatrixTest, ScaleLeavesTheTranslationRow) {
    Mat4 m = general;
    // Multiplying by a scale matrix would scale the translation too, but Scale changes only the
    // first three rows, so the position stays.
    m.Scale(2, 3, 4);
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(m.At(r, 0), general.At(r, 0) * 2);
        EXPECT_FLOAT_EQ(m.At(r, 1), general.At(r, 1) * 3);
        EXPECT_FLOAT_EQ(m.At(r, 2), general.At(r, 2) * 4);
    }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.At(3, c), general.At(3, c));
}

TEST_F(MatrixTest, RotateXQuarterTurn) {
    Mat4 m = Mat4::Identity();
    // Angles count 65536 to a full turn, so 16384 is 90 degrees and takes +y to +z.
    m.RotateX(16384);
    const Vec4 p = Vec3MulMat4({0, 1, 0}, m);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    EXPECT_NEAR(p.z, 1, 1e-6);
}

TEST_F(MatrixTest, DeterminantOfKnownMatrices) {
    Mat4 diag = Mat4::Identity();
    diag.Scale(2, 3, 4);
    EXPECT_FLOAT_EQ(diag.Determinant(), 24);
    // Row swap of the identity: -1.
    EXPECT_FLOAT_EQ(FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Determinant(), -1);
    // 2*(3*4 - 1*0) - 1*(-1*4 - 1*0.5) + 0 = 24 + 4.5
    EXPECT_FLOAT_EQ(general.Determinant(), 28.5f);
}

TEST_F(MatrixTest, InverseTimesMatrixIsIdentity) {
    const Mat4 inv = general.Inverse();
    ExpectMatNear(Mat4Mul(general, inv), Mat4::Identity(), 1e-5f);
    ExpectMatNear(Mat4Mul(inv, general), Mat4::Identity(), 1e-5f);
}

TEST_F(MatrixTest, SingularMatrixInvertsToIdentity) {
    // The second row is twice the first, so the determinant is 0 and there is no inverse to
    // return.
    const Mat4 singular = FromRows({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    ExpectMatNear(singular.Inverse(), Mat4::Identity(), 0.0f);
}

TEST_F(MatrixTest, FrustumWithEmptyExtentsLeavesTheMatrix) {
    struct Case {
        float l, r, b, t, n, f;
    };
    // Each case makes one extent zero in turn: width, height, then depth. Every one of them would
    // be a divisor.
    const Case cases[] = {{1, 1, -1, 1, 1, 10}, {-1, 1, 2, 2, 1, 10}, {-1, 1, -1, 1, 5, 5}};
    for (const Case& c : cases) {
        Mat4 m = general;
        m.Frustum(c.l, c.r, c.b, c.t, c.n, c.f);
        ExpectMatNear(m, general, 0.0f);
    }
}

TEST_F(MatrixTest, PerspectiveFovOfTheGameCamera) {
    Mat4 m = Mat4::Identity();
    // 10920 / 65536 of a turn is just under 60 degrees. The cotangent of half of it, 1.7326,
    // scales x, so the angle is the horizontal one, and y gets 4/3 of that.
    m.PerspectiveFov(10920, 4.0f / 3.0f, 1.0f, 100.0f);
    EXPECT_NEAR(m.At(0, 0), 1.7326f, 1e-4f);
    EXPECT_NEAR(m.At(1, 1), 2.3101f, 1e-4f);
    EXPECT_FLOAT_EQ(m.At(2, 2), 100.0f / 99.0f);
    EXPECT_FLOAT_EQ(m.At(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(m.At(3, 2), -100.0f / 99.0f);
    EXPECT_EQ(m.At(3, 3), 0.0f);
    EXPECT_EQ(m.At(0, 1), 0.0f);
    EXPECT_EQ(m.At(2, 0), 0.0f);
    // Near maps to depth 0 and far to depth 1.
    for (float z : {1.0f, 100.0f}) {
        const Vec4 p = Vec3MulMat4({0, 0, z}, m);
        EXPECT_NEAR(p.z / p.w, z == 1.0f ? 0.0f : 1.0f, 1e-6f);
    }
}

}  // namespace
