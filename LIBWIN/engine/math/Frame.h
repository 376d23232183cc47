// An object's placement: axes (rows right, up, forward) and a position.
#pragma once

#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/Vec3.h"

struct Frame {
    Mat3 axes;      // identity after construction
    Vec3 position;  // set by the owner

    Vec3& Right() { return axes.rows[0]; }
    Vec3& Up() { return axes.rows[1]; }
    Vec3& Forward() { return axes.rows[2]; }
    const Vec3& Right() const { return axes.rows[0]; }
    const Vec3& Up() const { return axes.rows[1]; }
    const Vec3& Forward() const { return axes.rows[2]; }

    // Rows right, up, forward with w 0, then the position with w 1.
    Mat4 ToMat4() const;
    // position += forward, right or up axis x d.
    void MoveForward(float d);
    void MoveRight(float d);
    void MoveUp(float d);
    // Turns about the frame's own right (a1), up (a2) and forward (a3) axes.
    void Rotate(int a1, int a2, int a3);
    // Turns about WorldUp, keeping the right axis level.
    void Yaw(int a);
};
