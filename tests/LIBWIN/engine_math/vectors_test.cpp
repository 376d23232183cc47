/*
 * Checks the vector and matrix helpers against results worked out by hand or in double precision.
 * The cases pin down the conventions that callers depend on: row vectors multiply from the left,
 * translation sits in the fourth row, and rows 0, 1 and 2 of a frame are right, up and forward.
 * Degenerate input, such as a zero vector or a vertical forward, must still give finite results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/math/Vec3.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectVecNear(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class VectorTest : public ::testing::Test {
  protected:
    // Runs once, before the first test of this fixture, so the tables are ready for whatever looks
    // them up.
    static void SetUpTestSuite() { BuildMathTables(); }
};

TEST_F(VectorTest, CrossFollowsTheRightHandRule) {
    ExpectVecNear(Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectVecNear(Vec3Cross({0, 1, 0}, {0, 0, 1}), {1, 0, 0});
    ExpectVecNear(Vec3Cross({2, 3, 4}, {5, 6, 7}), {3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5});
}

TEST_F(VectorTest, NormalizeGivesUnitLengthAndLeavesZeroFinite) {
    Vec3 v{3, 4, 12};
    v.Normalize();
    // The length is 13, since 9 + 16 + 144 = 169.
    ExpectVecNear(v, {3.0f / 13, 4.0f / 13, 12.0f / 13});

    Vec3 zero{0, 0, 0};
    zero.Normalize();
    EXPECT_TRUE(IsFinite(zero));
    // The zero tolerance demands exact zeros: dividing by the zero length would give NaN instead.
    ExpectVecNear(zero, {0, 0, 0}, 0.0f);
    ExpectVecNear(Vec3{0, 0, 0}.Normalized(), {0, 0, 0}, 0.0f);
}

TEST_F(VectorTest, RotateMatchesIndependentAxisRotations) {
    // Each case: an angle about one axis only, checked against the double-precision rotation.
    struct Case {
        int axis;
        int angle;
    };
    const Case cases[] = {{0, 16384}, {1, 16384}, {2, 16384}, {0, 5000}, {1, 40000}, {2, 65000}};
    const Vec3 v{0.3f, -1.2f, 2.5f};
    for (const Case& c : cases) {
        const double a = c.angle * 2.0 * kPi / 65536.0;
        const double s = std::sin(a), co = std::cos(a);
        Vec3 want = v;
        // Each formula reads from v, not from the partly built result, so both new components use
        // the unrotated values. A positive turn carries y to z about X, z to x about Y, and x to y
        // about Z.
        if (c.axis == 0) want = {v.x, float(co * v.y - s * v.z), float(s * v.y + co * v.z)};
        if (c.axis == 1) want = {float(co * v.x + s * v.z), v.y, float(-s * v.x + co * v.z)};
        if (c.axis == 2) want = {float(co * v.x - s * v.y), float(s * v.x + co * v.y), v.z};
        Vec3 got = v;
        got.Rotate(c.axis == 0 ? c.angle : 0, c.axis == 1 ? c.angle : 0, c.axis == 2 ? c.angle : 0);
        ExpectVecNear(got, want);
    }
    Vec3 forward{0, 0, 1};
    forward.Rotate(0, 16384, 0);
    ExpectVecNear(forward, {1, 0, 0});
}

TEST_F(VectorTest, RotateAppliesXThenYThenZ) {
    Vec3 v{0, 1, 0};
    v.Rotate(16384, 16384, 0);  // X: (0,1,0) -> (0,0,1); then Y: (0,0,1) -> (1,0,0)
    // The order shows in the result: Y first would leave (0,1,0) alone, and X would then end at
    // (0,0,1).
    ExpectVecNear(v, {1, 0, 0});
}

TEST_F(VectorTest, RowAndColumnProductsAreTransposes) {
    Mat3 m;
    m.rows[0] = {1, 2, 3};
    m.rows[1] = {4, 5, 6};
    m.rows[2] = {7, 8, 10};
    const Vec3 v{1, -2, 0.5f};
    // The first component runs down column 0: 1x1 - 2x4 + 0.5x7 = -3.5. The column product below
    // runs along row 0 instead and gives -1.5.
    ExpectVecNear(Vec3MulMat3(v, m), {1 - 8 + 3.5f, 2 - 10 + 4, 3 - 12 + 5});
    ExpectVecNear(Mat3MulVec3(m, v), {1 - 4 + 1.5f, 4 - 10 + 3, 7 - 16 + 5});
    ExpectVecNear(Mat3MulVec3(m, v), Vec3MulMat3(v, m.Transposed()));
}

TEST_F(VectorTest, Vec3MulMat4AddsTheTranslationRow) {
    Mat4 m;
    m.SetIdentity();
    m.Translate(10, 20, 30);
    const Vec4 p = Vec3MulMat4({1, 2, 3}, m);
    EXPECT_FLOAT_EQ(p.x, 11);
    EXPECT_FLOAT_EQ(p.y, 22);
    EXPECT_FLOAT_EQ(p.z, 33);
    // The point counts as having w = 1, which is why the translation is added in full.
    EXPECT_FLOAT_EQ(p.w, 1);
}

TEST_F(VectorTest, LerpEnds) {
    Vec3 out;
    Vec3Lerp({1, 2, 3}, {3, 6, 11}, 0.25f, out);
    ExpectVecNear(out, {1.5f, 3, 5});
}

TEST_F(VectorTest, NormalizeColumnsLeavesAZeroColumn) {
    Mat3 m;
    m.rows[0] = {3, 0, 0};
    m.rows[1] = {4, 0, 2};
    m.rows[2] = {0, 0, 0};
    m.NormalizeColumns();
    // Column 0 is (3, 4, 0) with length 5, giving 0.6 and 0.8. Column 1 has no length to divide by
    // and stays zero.
    ExpectVecNear(m.rows[0], {0.6f, 0, 0});
    ExpectVecNear(m.rows[1], {0.8f, 0, 1});
    ExpectVecNear(m.rows[2], {0, 0, 0});
}

TEST_F(VectorTest, OrthonormalizeKeepsRightLevel) {
    Mat3 m;
    m.rows[2] = {0, 3, 4};  // pitched forward, not unit
    m.Orthonormalize();
    // Forward keeps its direction and is only scaled by 1/5. Right is then world up x forward =
    // (0.8, 0, 0), scaled to unit length, and up is forward x right.
    ExpectVecNear(m.rows[2], {0, 0.6f, 0.8f});
    ExpectVecNear(m.rows[0], {1, 0, 0});
    ExpectVecNear(m.rows[1], {0, 0.8f, -0.6f});
}

TEST_F(VectorTest, OrthonormalizeOfAVerticalForwardStaysAFrame) {
    Mat3 m;
    m.rows[0] = {0, 0, -1};
    m.rows[2] = {0, 2, 0};
    m.Orthonormalize();
    for (const Vec3& row : m.rows) {
        ASSERT_TRUE(IsFinite(row));
        EXPECT_NEAR(row.Length(), 1.0f, 1e-6f);
    }
    // Forward is parallel to world up, so their cross product is zero and gives no right vector.
    // The right row set beforehand has to survive as the fallback.
    ExpectVecNear(m.rows[0], {0, 0, -1});
    EXPECT_NEAR(Vec3Dot(m.rows[0], m.rows[2]), 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3Dot(m.rows[1], m.rows[2]), 0.0f, 1e-6f);
}

TEST_F(VectorTest, MoveAlongAxes) {
    Mat3 m;
    m.rows[0] = {0, 0, -1};
    m.rows[2] = {1, 0, 0};
    Vec3 p{1, 1, 1};
    m.MoveAlongForward(p, 2);
    m.MoveAlongRight(p, 3);
    // (1,1,1) + 2 x (1,0,0) + 3 x (0,0,-1).
    ExpectVecNear(p, {3, 1, -2});
}

TEST_F(VectorTest, Mat3ToMat4AndBack) {
    Mat3 m;
    m.rows[0] = {1, 2, 3};
    m.rows[1] = {4, 5, 6};
    m.rows[2] = {7, 8, 9};
    const Mat4 big = m.ToMat4();
    // Rows lie one after another, four floats each; the added row and column are those of the
    // identity, so there is no translation.
    const float want[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(big.m[i], want[i]) << i;
    Mat3 back;
    back.SetFromMat4(big);
    for (int r = 0; r < 3; ++r) ExpectVecNear(back.rows[r], m.rows[r], 0.0f);
}

}  // namespace
