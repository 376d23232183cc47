/*
 * Implements 3x3 matrices whose rows are the right, up and forward axes when used as an
 * orientation. Vectors multiply from the left, as rows, so a product applies its left factor
 * first. Rebuilding an orientation starts from forward, derives a level right axis from it and
 * gets up from the two.
 */
#include "LIBWIN/engine/math/Mat3.h"

#include <cmath>

#include "LIBWIN/engine/math/Mat4.h"

void Mat3::SetIdentity() {
    rows[0] = {1.0f, 0.0f, 0.0f};
    rows[1] = {0.0f, 1.0f, 0.0f};
    rows[2] = {0.0f, 0.0f, 1.0f};
}

Mat3 Mat3::Transposed() const {
    Mat3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.At(r, c) = At(c, r);
    return t;
}

void Mat3::SetFromMat4(const Mat4& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) At(r, c) = m.At(r, c);
}

Mat4 Mat3::ToMat4() const {
    Mat4 m;
    FillMat4(m);
    return m;
}

void Mat3::FillMat4(Mat4& m) const {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m.At(r, c) = At(r, c);
        m.At(r, 3) = 0.0f;
    }
    m.At(3, 0) = 0.0f;
    m.At(3, 1) = 0.0f;
    m.At(3, 2) = 0.0f;
    m.At(3, 3) = 1.0f;
}

void Mat3::NormalizeColumns() {
    for (int c = 0; c < 3; ++c) {
        const float length = std::sqrt(At(0, c) * At(0, c) + At(1, c) * At(1, c) + At(2, c) * At(2, c));
        // A zero column has no direction; it stays zero instead of causing a division by zero.
        if (length == 0.0f) continue;
        const float k = 1.0f / length;
        for (int r = 0; r < 3; ++r) At(r, c) *= k;
    }
}

void Mat3::MoveAlongForward(Vec3& p, float d) const {
    p.AddAssign(Vec3Scale(rows[2], d));
}

void Mat3::MoveAlongRight(Vec3& p, float d) const {
    p.AddAssign(Vec3Scale(rows[0], d));
}

void Mat3::Orthonormalize() {
    rows[2].Normalize();
    rows[0] = LevelRightAxis(rows[2], rows[0]);
    rows[1] = Vec3Cross(rows[2], rows[0]);
}

Mat3 Mat3Mul(const Mat3& a, const Mat3& b) {
    Mat3 p;
    for (int r = 0; r < 3; ++r) p.rows[r] = Vec3MulMat3(a.rows[r], b);
    return p;
}

Vec3 LevelRightAxis(const Vec3& forward, const Vec3& previousRight) {
    // Below this squared length the cross product carries no usable direction.
    constexpr float kDegenerate = 1e-12f;
    Vec3 right = Vec3Cross(WorldUp, forward);
    if (right.LengthSquared() > kDegenerate) return right.Normalized();
    // With forward along WorldUp no level axis can be derived, so the previous right axis is kept,
    // less its part along forward. The subtraction is exact only for a forward of unit length.
    right = Vec3Sub(previousRight, Vec3Scale(forward, Vec3Dot(previousRight, forward)));
    if (right.LengthSquared() > kDegenerate) return right.Normalized();
    // Nothing to keep either: any axis perpendicular to forward will do.
    right = Vec3Cross(forward, Vec3{0.0f, 0.0f, 1.0f});
    if (right.LengthSquared() > kDegenerate) return right.Normalized();
    // Reached, for instance, when both arguments are zero; the caller still gets a unit axis.
    return Vec3{1.0f, 0.0f, 0.0f};
}
