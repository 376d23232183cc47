/*
 * Builds, combines and inverts 4x4 matrices for row vectors, so the left factor of a product
 * applies first. Scale and RotateX change columns in place instead of forming a full product,
 * while Frustum builds its matrix and goes through Mat4Mul. Inverse rests on Determinant and
 * Adjugate, which share the signed minors from Cofactor.
 */
#include "LIBWIN/engine/math/Mat4.h"

#include <cmath>

#include "LIBWIN/engine/math/Angles.h"
#include "LIBWIN/engine/math/MathTables.h"

namespace {

constexpr Mat4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Below this magnitude of the determinant the inverse is not formed.
constexpr float kSingularDeterminant = 1e-5f;

// Determinant of the 3x3 minor that leaves out row r and column c.
float Minor(const Mat4& a, int r, int c) {
    // The indices that stay: leaving out row 1 gives rows 0, 2 and 3.
    int rows[3];
    int cols[3];
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != r) rows[k++] = i;
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != c) cols[k++] = i;
    auto e = [&](int i, int j) { return a.At(rows[i], cols[j]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

float Cofactor(const Mat4& a, int r, int c) {
    return ((r + c) % 2 == 0 ? 1.0f : -1.0f) * Minor(a, r, c);
}

}  // namespace

Mat4 Mat4::Identity() {
    return kIdentity;
}

void Mat4::SetIdentity() {
    *this = kIdentity;
}

// Equals a translation multiplied on the right as long as column 3 is (0, 0, 0, 1), so it belongs
// before a projection.
void Mat4::Translate(float x, float y, float z) {
    m[12] += x;
    m[13] += y;
    m[14] += z;
}

void Mat4::Scale(float sx, float sy, float sz) {
    for (int r = 0; r < 3; ++r) {
        At(r, 0) *= sx;
        At(r, 1) *= sy;
        At(r, 2) *= sz;
    }
}

void Mat4::RotateX(int a) {
    const float s = TableSin(a);
    const float c = TableCos(a);
    // Row 3 is included, so the translation turns too, unlike in Scale. Both new values need the
    // old y and z, hence the copies.
    for (int r = 0; r < 4; ++r) {
        const float y = At(r, 1);
        const float z = At(r, 2);
        At(r, 1) = y * c - z * s;
        At(r, 2) = z * c + y * s;
    }
}

float Mat4::Determinant() const {
    float det = 0.0f;
    for (int c = 0; c < 4; ++c) det += At(0, c) * Cofactor(*this, 0, c);
    return det;
}

Mat4 Mat4::Adjugate() const {
    Mat4 adj;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) adj.At(c, r) = Cofactor(*this, r, c);
    return adj;
}

Mat4 Mat4::Inverse() const {
    const float det = Determinant();
    // The limit is absolute, so small scales reach it: a uniform scale of 0.02 has determinant
    // 0.000008 and yields the identity.
    if (std::fabs(det) < kSingularDeterminant) return kIdentity;
    Mat4 inv = Adjugate();
    const float k = 1.0f / det;
    for (float& e : inv.m) e *= k;
    return inv;
}

void Mat4::Frustum(float l, float r, float b, float t, float n, float f) {
    if (r - l == 0.0f || t - b == 0.0f || f - n == 0.0f) return;
    Mat4 p{};
    p.At(0, 0) = 2.0f * n / (r - l);
    p.At(1, 1) = 2.0f * n / (t - b);
    // With w = z from element (2, 3), the depth after the divide runs from 0 to 1: z = n gives 0
    // and z = f gives f / f.
    p.At(2, 2) = f / (f - n);
    p.At(2, 3) = 1.0f;
    p.At(3, 2) = -(n * f) / (f - n);
    *this = Mat4Mul(*this, p);
}

void Mat4::PerspectiveFov(uint16_t fov, float aspect, float n, float f) {
    const float a = static_cast<float>(fov) * static_cast<float>(kRadiansPerAngleUnit) * 0.5f;
    const float c = std::cos(a);
    // A fov of 0 makes t 0, and Frustum then leaves the matrix unchanged.
    const float t = std::sin(a) / (c != 0.0f ? c : 1.0f);
    Frustum(-t, t, -t / aspect, t / aspect, n, f);
}

Mat4 Mat4Mul(const Mat4& a, const Mat4& b) {
    Mat4 p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.At(r, c) = a.At(r, 0) * b.At(0, c) + a.At(r, 1) * b.At(1, c) + a.At(r, 2) * b.At(2, c) +
                         a.At(r, 3) * b.At(3, c);
    return p;
}
