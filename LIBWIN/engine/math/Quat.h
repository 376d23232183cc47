// Quaternions: a turn by angle t about unit axis n is (n sin(t/2), cos(t/2)).
#pragma once

#include "LIBWIN/engine/math/Mat3.h"
#include "LIBWIN/engine/math/Vec3.h"

struct Quat {
    float x, y, z, w;

    Quat() = default;
    constexpr Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    Quat& Set(float ax, float ay, float az, float aw) {
        x = ax;
        y = ay;
        z = az;
        w = aw;
        return *this;
    }
    void Assign(const Quat& q) { *this = q; }
    float Length() const;
    // v x ToMat3() is v turned by this quaternion.
    Mat3 ToMat3() const;
};

inline float QuatDot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Hamilton product a x b.
inline Quat QuatMul(const Quat& a, const Quat& b) {
    return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// The frame operations' turn about unit axis n by 16-bit angle a, from the tables.
Quat TurnQuat(const Vec3& axis, int angle);

// Spherical interpolation without a sign flip; each unit of spins adds one
// extra full turn of the rotation.
void QuatSlerp(Quat& out, const Quat& q1, const Quat& q2, int spins, float t);
// The logarithm of q1^-1 q2 (vector part, w = 0), for spline tangents.
void QuatLogRelative(Quat& out, const Quat& q1, const Quat& q2);
