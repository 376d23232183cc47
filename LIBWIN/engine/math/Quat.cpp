/*
 * Turns quaternions into matrices, builds them from an axis and a table angle, and interpolates
 * between them. QuatLogRelative supplies the tangents for splines through such rotations.
 */
#include "LIBWIN/engine/math/Quat.h"

#include <cmath>
#include <numbers>

#include "LIBWIN/engine/math/MathTables.h"

float Quat::Length() const {
    return std::sqrt(x * x + y * y + z * z + w * w);
}

// Expects unit length; other lengths would bring scale and shear into the rows.
Mat3 Quat::ToMat3() const {
    Mat3 m;
    m.rows[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
    m.rows[1] = {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
    m.rows[2] = {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)};
    return m;
}

Quat TurnQuat(const Vec3& axis, int angle) {
    // The angle is negated before halving, so the turn runs opposite to the sign of angle. An
    // angle of 0 wraps to 0 and gives (0, 0, 0, 1).
    const int half = ((65536 - angle) & 0xFFFF) >> 1;
    const float s = TableSin(half);
    return {axis.x * s, axis.y * s, axis.z * s, TableCos(half)};
}

void QuatSlerp(Quat& out, const Quat& q1, const Quat& q2, int spins, float t) {
    const float cosTheta = QuatDot(q1, q2);
    float k1;
    float k2;
    // Near-parallel inputs would divide by a sine close to 0, so they are blended linearly and
    // spins has no effect. This also keeps a cosine rounded above 1 away from acos.
    if (1.0f - std::fabs(cosTheta) < 1e-6f) {
        k1 = 1.0f - t;
        k2 = t;
    } else {
        const float theta = std::acos(cosTheta);
        const float phi = (static_cast<float>(spins) * std::numbers::pi_v<float> + theta) * t;
        const float sinTheta = std::sin(theta);
        k1 = std::sin(theta - phi) / sinTheta;
        k2 = std::sin(phi) / sinTheta;
    }
    out = {k1 * q1.x + k2 * q2.x, k1 * q1.y + k2 * q2.y, k1 * q1.z + k2 * q2.z, k1 * q1.w + k2 * q2.w};
}

void QuatLogRelative(Quat& out, const Quat& q1, const Quat& q2) {
    const float norm1 = QuatDot(q1, q1);
    const float length2 = q2.Length();
    // A zero quaternion has no inverse and no direction: no tangent.
    if (norm1 == 0.0f || length2 == 0.0f) {
        out = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    Quat inv{-q1.x, -q1.y, -q1.z, q1.w};
    if (norm1 != 1.0f) {
        const float k = 1.0f / norm1;
        inv = {inv.x * k, inv.y * k, inv.z * k, inv.w * k};
    }
    const Quat p = QuatMul(inv, q2);
    Vec3 v{p.x, p.y, p.z};
    const float c = QuatDot(q1, q2) / (std::sqrt(norm1) * length2);
    const float vLength = v.Length();
    // The arctangent takes the sign of c, so a negative c reverses v and yields the shorter turn:
    // c = -0.5 with vLength 0.866 gives -60 degrees.
    const float angle = c == 0.0f ? std::numbers::pi_v<float> / 2.0f : std::atan(vLength / c);
    if (vLength != 0.0f) v = Vec3Scale(v, angle / vLength);
    out = {v.x, v.y, v.z, 0.0f};
}
