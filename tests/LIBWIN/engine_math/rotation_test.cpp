/*
 * Checks rotations held as quaternions and as frames, and the easing curve. Quaternions are
 * compared with a separate axis-and-angle formula. Frames are turned in steps of 1/65536 of a turn
 * and then tested for unit length, right angles and handedness. The math tables are built once
 * before the rotation tests, while the easing tests run without that step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "LIBWIN/engine/math/EaseCurve.h"
#include "LIBWIN/engine/math/Frame.h"
#include "LIBWIN/engine/math/MathTables.h"
#include "LIBWIN/engine/math/Quat.h"

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectVecNear(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

void ExpectOrthonormal(const Frame& f) {
    // Lengths and dot products alone would also accept a mirrored frame, which is why the cross
    // product is checked as well.
    for (const Vec3& axis : f.axes.rows) EXPECT_NEAR(axis.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vec3Dot(f.Right(), f.Up()), 0.0f, 1e-5f);
    EXPECT_NEAR(Vec3Dot(f.Right(), f.Forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(Vec3Dot(f.Up(), f.Forward()), 0.0f, 1e-5f);
    // Right-handed in this engine's sense: up = forward x right.
    ExpectVecNear(Vec3Cross(f.Forward(), f.Right()), f.Up());
}

// Rodrigues' rotation of v by angle about a unit axis, in double precision.
Vec3 RotateAbout(const Vec3& v, const Vec3& n, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double d = double(n.x) * v.x + double(n.y) * v.y + double(n.z) * v.z;
    const Vec3 cross = Vec3Cross(n, v);
    return {float(v.x * c + cross.x * s + n.x * d * (1 - c)),
            float(v.y * c + cross.y * s + n.y * d * (1 - c)),
            float(v.z * c + cross.z * s + n.z * d * (1 - c))};
}

// The parts hold the sine and cosine of half the angle. The axis must have length 1, or the result
// is not a unit quaternion.
Quat FromAxisAngle(const Vec3& n, double angle) {
    const double s = std::sin(angle / 2);
    return {float(n.x * s), float(n.y * s), float(n.z * s), float(std::cos(angle / 2))};
}

class RotationTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildMathTables(); }
};

TEST_F(RotationTest, QuatToMat3TurnsRowVectors) {
    struct Case {
        Vec3 axis;
        double angle;
    };
    const float k = 1.0f / std::sqrt(3.0f);
    // The list includes a skew axis, a negative angle and a half turn, where w is practically 0.
    const Case cases[] = {{{1, 0, 0}, kPi / 2}, {{0, 1, 0}, kPi / 2},    {{0, 0, 1}, 0.3},
                          {{k, k, k}, 2.0},     {{0, 0.6f, 0.8f}, -1.1}, {{1, 0, 0}, kPi}};
    const Vec3 v{0.5f, -1.5f, 2.0f};
    for (const Case& c : cases) {
        const Mat3 m = FromAxisAngle(c.axis, c.angle).ToMat3();
        ExpectVecNear(Vec3MulMat3(v, m), RotateAbout(v, c.axis, c.angle));
    }
}

TEST_F(RotationTest, FrameQuarterTurnsAboutItsOwnAxes) {
    Frame f;
    f.position = {1, 2, 3};
    // The second angle turns about the frame's own up axis, and a positive quarter turn takes
    // forward from +z to -x. Below, the first angle lifts forward to +y and the third tips up over
    // to +x.
    f.Rotate(0, 16384, 0);
    ExpectVecNear(f.Forward(), {-1, 0, 0});
    ExpectOrthonormal(f);
    ExpectVecNear(f.position, {1, 2, 3}, 0.0f);

    Frame g;
    g.Rotate(16384, 0, 0);
    ExpectVecNear(g.Forward(), {0, 1, 0});
    ExpectOrthonormal(g);

    Frame h;
    h.Rotate(0, 0, 16384);
    ExpectVecNear(h.Up(), {1, 0, 0});
    ExpectOrthonormal(h);
}

TEST_F(RotationTest, FrameRotateWithZeroAnglesChangesNothing) {
    Frame f;
    f.Rotate(0, 65536, 0);  // tested as 16 bits: a full turn is no turn
    ExpectVecNear(f.Forward(), {0, 0, 1}, 0.0f);
    ExpectVecNear(f.Right(), {1, 0, 0}, 0.0f);
}

TEST_F(RotationTest, FrameStaysOrthonormalOverManySteps) {
    Frame f;
    // Rounding errors add up over 2000 turns, so the frame stays within 1e-5 only if Rotate keeps
    // its axes square and of unit length.
    for (int i = 0; i < 2000; ++i) f.Rotate(37, -113, 251);
    ExpectOrthonormal(f);
}

TEST_F(RotationTest, YawKeepsRightLevelWhateverThePitch) {
    Frame f;
    f.Rotate(-6000, 0, 0);  // pitch
    // Yaw turns about the vertical rather than the frame's own up. After a pitch the two differ,
    // and a turn about the tilted up would give Right a y part.
    f.Yaw(9000);
    EXPECT_NEAR(f.Right().y, 0.0f, 1e-6f);
    ExpectOrthonormal(f);
}

TEST_F(RotationTest, YawOfAVerticalFrameStaysAFrame) {
    Frame f;
    // Forward is now parallel to the vertical, so their cross product has no length and cannot
    // supply a right axis.
    f.Rotate(16384, 0, 0);  // forward straight up
    f.Yaw(4000);
    // The sum is not finite if any of the three parts is not, so one check covers the whole axis.
    for (const Vec3& axis : f.axes.rows) ASSERT_TRUE(std::isfinite(axis.x + axis.y + axis.z));
    ExpectOrthonormal(f);
}

TEST_F(RotationTest, FrameToMat4PlacesPoints) {
    Frame f;
    f.Rotate(0, 16384, 0);
    f.position = {10, 0, 0};
    // 10 less 2 along -x puts the frame at 8. A point one unit ahead in the frame's own space then
    // lands at 7.
    f.MoveForward(2);  // forward is -x now
    ExpectVecNear(f.position, {8, 0, 0});
    const Vec4 p = Vec3MulMat4({0, 0, 1}, f.ToMat4());
    EXPECT_NEAR(p.x, 7, 1e-5);
    EXPECT_NEAR(p.w, 1, 0);
}

TEST_F(RotationTest, SlerpOfEqualQuaternionsIsThatQuaternion) {
    const Quat q = FromAxisAngle({0, 1, 0}, 0.7);
    Quat out;
    // The angle between equal quaternions is 0, and so is its sine, which the usual slerp formula
    // divides by.
    QuatSlerp(out, q, q, 0, 0.37f);
    EXPECT_NEAR(out.x, q.x, 1e-6);
    EXPECT_NEAR(out.y, q.y, 1e-6);
    EXPECT_NEAR(out.w, q.w, 1e-6);
}

TEST_F(RotationTest, SlerpHalfwayAndWithASpin) {
    const Quat a{0, 0, 0, 1};
    const Quat b = FromAxisAngle({0, 0, 1}, kPi / 2);
    Quat out;
    QuatSlerp(out, a, b, 0, 0.5f);
    const Quat half = FromAxisAngle({0, 0, 1}, kPi / 4);
    EXPECT_NEAR(out.z, half.z, 1e-6);
    EXPECT_NEAR(out.w, half.w, 1e-6);
    // One spin: the end is the same rotation reached through one more full turn (-b).
    QuatSlerp(out, a, b, 1, 1.0f);
    EXPECT_NEAR(out.z, -b.z, 1e-5);
    EXPECT_NEAR(out.w, -b.w, 1e-5);
}

TEST_F(RotationTest, LogRelativeIsHalfTheAngleAboutTheAxis) {
    const Vec3 n{0, 0.6f, 0.8f};
    const Quat q1{0, 0, 0, 1};
    const Quat q2 = FromAxisAngle(n, 1.2);
    Quat out;
    QuatLogRelative(out, q1, q2);
    // A turn of 1.2 gives the axis times 0.6, here (0, 0.36, 0.48), with w left at 0.
    ExpectVecNear({out.x, out.y, out.z}, Vec3Scale(n, 0.6f));
    EXPECT_EQ(out.w, 0.0f);
    // Relative to itself: no turn.
    QuatLogRelative(out, q2, q2);
    ExpectVecNear({out.x, out.y, out.z}, {0, 0, 0});
}

TEST_F(RotationTest, LogRelativeOfAZeroQuaternionIsZero) {
    // The 9s show that the result is written even when one input is zero and has no inverse.
    Quat out{9, 9, 9, 9};
    QuatLogRelative(out, {0, 0, 0, 0}, {0, 0, 0, 1});
    ExpectVecNear({out.x, out.y, out.z}, {0, 0, 0}, 0.0f);
    QuatLogRelative(out, {0, 0, 0, 1}, {0, 0, 0, 0});
    ExpectVecNear({out.x, out.y, out.z}, {0, 0, 0}, 0.0f);
}

TEST(EaseCurveTest, NoEaseIsTheIdentity) {
    for (float t : {0.0f, 0.1f, 0.5f, 0.99f, 1.0f}) EXPECT_EQ(EaseCurve(t, 0, 0), t);
}

TEST(EaseCurveTest, HalfEaseBothEnds) {
    // The first half is the parabola 2t², so 0.3 gives 0.18. The second half is its mirror image,
    // so 0.7 gives 0.82, and the two meet at 0.5.
    for (float t : {0.0f, 0.1f, 0.3f, 0.49f}) EXPECT_NEAR(EaseCurve(t, 0.5f, 0.5f), 2 * t * t, 1e-6f);
    for (float t : {0.5f, 0.7f, 0.9f, 1.0f})
        EXPECT_NEAR(EaseCurve(t, 0.5f, 0.5f), 1 - 2 * (1 - t) * (1 - t), 1e-6f);
    // Eases adding up to more than 1 are scaled down to that.
    EXPECT_NEAR(EaseCurve(0.3f, 1.0f, 1.0f), EaseCurve(0.3f, 0.5f, 0.5f), 1e-6f);
}

TEST(EaseCurveTest, OneSidedEaseReachesBothEnds) {
    struct Case {
        float a, b;
    };
    // One ease is 0 in each case, so a piece of the curve has no length and must not be divided
    // by. The last case eases over the whole range.
    const Case cases[] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.3f, 0.0f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseCurve(0.0f, c.a, c.b), 0.0f, 1e-6f) << c.a << " " << c.b;
        EXPECT_NEAR(EaseCurve(1.0f, c.a, c.b), 1.0f, 1e-6f) << c.a << " " << c.b;
        // Monotonic and continuous across the pieces.
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float v = EaseCurve(i / 100.0f, c.a, c.b);
            ASSERT_TRUE(std::isfinite(v));
            EXPECT_GE(v, previous);
            // The average step is 0.01, so the limit leaves room for the steeper parts but catches
            // a jump where two pieces meet.
            EXPECT_LE(v - previous, 0.03f);
            previous = v;
        }
    }
}

}  // namespace
