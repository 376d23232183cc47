// 4x4 matrix, row-major (element (r, c) at index 4r + c), row vectors, the
// translation in the last row.
#pragma once

#include <cstdint>

// Left uninitialised by default; SetIdentity copies the identity.
struct Mat4 {
    float m[16];

    float& At(int r, int c) { return m[4 * r + c]; }
    float At(int r, int c) const { return m[4 * r + c]; }

    void SetIdentity();
    void Assign(const Mat4& from) { *this = from; }
    // Adds to elements 12, 13, 14.
    void Translate(float x, float y, float z);
    // Multiplies columns 0, 1, 2 of rows 0 to 2; the translation row is not scaled.
    void Scale(float sx, float sy, float sz);
    // this <- this x Rx(a), with the table values of a.
    void RotateX(int a);
    float Determinant() const;
    // Transposed cofactors.
    Mat4 Adjugate() const;
    // adjugate / det; a matrix with abs(det) < 1e-5 has no usable inverse and
    // yields the identity.
    Mat4 Inverse() const;
    // this <- this x P; unchanged when r - l, t - b or f - n is 0.
    void Frustum(float l, float r, float b, float t, float n, float f);
    // Horizontal field of view in angle units; aspect = width / height.
    void PerspectiveFov(uint16_t fov, float aspect, float n, float f);

    static Mat4 Identity();
};

Mat4 Mat4Mul(const Mat4& a, const Mat4& b);
