// 3x3 matrix of three row vectors; element (r, c) is rows[r] component c.
// In a placement the rows are the right, up and forward axes.
#pragma once

#include "LIBWIN/engine/math/Vec3.h"

struct Mat4;

struct Mat3 {
    Vec3 rows[3];

    Mat3() { SetIdentity(); }

    float& At(int r, int c) { return (&rows[r].x)[c]; }
    float At(int r, int c) const { return (&rows[r].x)[c]; }

    void SetIdentity();
    Mat3 Transposed() const;
    void Copy(const Mat3& from) { *this = from; }
    void Assign(const Mat3& from) { *this = from; }
    void CopyInto(Mat3& to) const { to = *this; }
    // The upper-left 3x3 of a Mat4.
    void SetFromMat4(const Mat4& m);
    // The rotation in rows 0 to 2, zeros in column 3 and row 3, element 15 = 1.
    Mat4 ToMat4() const;
    void FillMat4(Mat4& m) const;
    // Scales each column to unit length; a zero column is left unchanged.
    void NormalizeColumns();
    // p += forward row x d; p += right row x d.
    void MoveAlongForward(Vec3& p, float d) const;
    void MoveAlongRight(Vec3& p, float d) const;
    // Forward normalised, right level (WorldUp x forward), up = forward x right.
    void Orthonormalize();
};

Mat3 Mat3Mul(const Mat3& a, const Mat3& b);

// The level right axis for a forward axis: normalise(WorldUp x forward). When
// forward is vertical (or zero) that cross product has no direction; then the
// previous right axis is kept, made perpendicular to forward, so a frame never
// collapses.
Vec3 LevelRightAxis(const Vec3& forward, const Vec3& previousRight);
