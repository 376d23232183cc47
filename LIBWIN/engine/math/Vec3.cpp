/*
 * Normalises and turns vectors and multiplies them by 3x3 and 4x4 matrices. Rotate reads the angle
 * tables, so BuildMathTables has to come first.
 */
#include "LIBWIN/engine/math/Vec3.h"

#include <cmath>

#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/MathTables.h"

void Vec3::Normalize() {
    const float length = Length();
    // Keeps DivAssign's rule that the divisor is not 0.
    if (length > 0.0f) DivAssign(length);
}

Vec3 Vec3::Normalized() const {
    Vec3 copy = *this;
    copy.Normalize();
    return copy;
}

// Each turn works on the result of the one before, so the order matters. With ay = 16384, a
// quarter turn, (0, 0, 1) becomes (1, 0, 0).
void Vec3::Rotate(int ax, int ay, int az) {
    float s = TableSin(ax);
    float c = TableCos(ax);
    const float y1 = c * y - s * z;
    const float z1 = s * y + c * z;
    y = y1;
    z = z1;

    s = TableSin(ay);
    c = TableCos(ay);
    const float x2 = c * x + s * z;
    const float z2 = -s * x + c * z;
    x = x2;
    z = z2;

    s = TableSin(az);
    c = TableCos(az);
    const float x3 = c * x - s * y;
    const float y3 = s * x + c * y;
    x = x3;
    y = y3;
}

Vec3 Vec3MulMat3(const Vec3& v, const Mat3& m) {
    const Vec3& r0 = m.rows[0];
    const Vec3& r1 = m.rows[1];
    const Vec3& r2 = m.rows[2];
    return {v.x * r0.x + v.y * r1.x + v.z * r2.x, v.x * r0.y + v.y * r1.y + v.z * r2.y,
            v.x * r0.z + v.y * r1.z + v.z * r2.z};
}

// For a matrix with orthonormal rows this undoes Vec3MulMat3.
Vec3 Mat3MulVec3(const Mat3& m, const Vec3& v) {
    return {Vec3Dot(m.rows[0], v), Vec3Dot(m.rows[1], v), Vec3Dot(m.rows[2], v)};
}

// No divide by w takes place; the caller gets w for clipping and projection.
Vec4 Vec3MulMat4(const Vec3& v, const Mat4& m) {
    const float* e = m.m;
    return {v.x * e[0] + v.y * e[4] + v.z * e[8] + e[12], v.x * e[1] + v.y * e[5] + v.z * e[9] + e[13],
            v.x * e[2] + v.y * e[6] + v.z * e[10] + e[14], v.x * e[3] + v.y * e[7] + v.z * e[11] + e[15]};
}
