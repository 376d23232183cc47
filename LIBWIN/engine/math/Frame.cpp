/*
 * Moves and turns a placement in steps, rebuilding the axes with cross products after each turn so
 * that rounding errors do not build up and skew them.
 */
#include "LIBWIN/engine/math/Frame.h"

#include "LIBWIN/engine/math/Quat.h"

Mat4 Frame::ToMat4() const {
    Mat4 m;
    for (int r = 0; r < 3; ++r) {
        const Vec3& axis = axes.rows[r];
        m.At(r, 0) = axis.x;
        m.At(r, 1) = axis.y;
        m.At(r, 2) = axis.z;
        m.At(r, 3) = 0.0f;
    }
    m.At(3, 0) = position.x;
    m.At(3, 1) = position.y;
    m.At(3, 2) = position.z;
    m.At(3, 3) = 1.0f;
    return m;
}

void Frame::MoveForward(float d) {
    axes.MoveAlongForward(position, d);
}

void Frame::MoveRight(float d) {
    axes.MoveAlongRight(position, d);
}

void Frame::MoveUp(float d) {
    position.AddAssign(Vec3Scale(Up(), d));
}

void Frame::Rotate(int a1, int a2, int a3) {
    const int turns[3] = {a1, a2, a3};
    Mat3 r;
    for (int i = 0; i < 3; ++i) {
        if ((turns[i] & 0xFFFF) == 0) continue;
        // The axes stay unchanged until the loop ends, so all three turns are about the starting
        // axes, applied in the order right, up, forward.
        r = Mat3Mul(r, TurnQuat(axes.rows[i], turns[i]).ToMat3());
    }
    Vec3 forward = Vec3MulMat3(Forward(), r).Normalized();
    const Vec3 up = Vec3MulMat3(Up(), r);
    Vec3 right = Vec3Cross(up, forward).Normalized();
    Forward() = forward;
    Right() = right;
    Up() = Vec3Cross(forward, right);
}

void Frame::Yaw(int a) {
    const Mat3 m = TurnQuat(WorldUp, a).ToMat3();
    Forward() = Vec3MulMat3(Forward(), m).Normalized();
    // Forward must be updated first; the old right axis is the fallback when forward is parallel
    // to WorldUp.
    Right() = LevelRightAxis(Forward(), Right());
    Up() = Vec3Cross(Forward(), Right());
}
