// Three-component vector (row vector convention: a point is transformed as v x M).
#pragma once

#include <cmath>

struct Vec4 {
    float x, y, z, w;
};

struct Vec3 {
    float x, y, z;

    // Left uninitialised on purpose: the engine fills its arrays itself.
    Vec3() = default;
    constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    void Set(float ax, float ay, float az) {
        x = ax;
        y = ay;
        z = az;
    }
    void Assign(const Vec3& v) { *this = v; }
    void AssignFromVec4(const Vec4& v) {
        x = v.x;
        y = v.y;
        z = v.z;
    }
    void AddAssign(const Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void AddXYZ(float ax, float ay, float az) {
        x += ax;
        y += ay;
        z += az;
    }
    // v <- v * (1/s); the caller guarantees s != 0.
    void DivAssign(float s) {
        const float k = 1.0f / s;
        x *= k;
        y *= k;
        z *= k;
    }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    // A zero vector has no direction and is left as it is (stays finite).
    void Normalize();
    Vec3 Normalized() const;
    // Turns the vector about X, then Y, then Z by 16-bit angles (table values).
    void Rotate(int ax, int ay, int az);
};

// The world's up direction.
inline constexpr Vec3 WorldUp{0.0f, 1.0f, 0.0f};

struct Mat3;
struct Mat4;

inline Vec3 Vec3Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Vec3Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Vec3Negate(const Vec3& v) {
    return {-v.x, -v.y, -v.z};
}
inline Vec3 Vec3Scale(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline Vec3 ScalarTimesVec3(float s, const Vec3& v) {
    return {s * v.x, s * v.y, s * v.z};
}
inline float Vec3Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// out = a + (b - a) * t
inline void Vec3Lerp(const Vec3& a, const Vec3& b, float t, Vec3& out) {
    out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Row vector v x M.
Vec3 Vec3MulMat3(const Vec3& v, const Mat3& m);
// M x v as a column: component i = dot(row i, v).
Vec3 Mat3MulVec3(const Mat3& m, const Vec3& v);
// (x, y, z, 1) x M.
Vec4 Vec3MulMat4(const Vec3& v, const Mat4& m);
