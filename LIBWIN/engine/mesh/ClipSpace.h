// What the meshes, the line and the camera share on the way from clip space
// to the screen: the six outcodes of the view volume, the way back to view
// space for clipping, the screen mapping and the colour bytes of the
// pre-lit vertices.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/mesh/ScreenVertex.h"

// One bit per plane of the view volume, in the order of the camera's planes.
enum ClipOutCode : uint32_t {
    kOutLeft = 0x01,
    kOutRight = 0x02,
    kOutTop = 0x04,
    kOutBottom = 0x08,
    kOutNear = 0x10,
    kOutFar = 0x20,
    kOutAll = 0x3F,
};

// The planes a clip-space point lies outside of.
inline uint32_t ClassifyClip(const Vec4& c) {
    uint32_t code = 0;
    if (c.x < -c.w) code |= kOutLeft;
    if (c.x > c.w) code |= kOutRight;
    if (c.y > c.w) code |= kOutTop;
    if (c.y < -c.w) code |= kOutBottom;
    if (c.z < 0.0f) code |= kOutNear;
    if (c.z > c.w) code |= kOutFar;
    return code;
}

// The view-space position of a clip-space point: x, y, z of (x, y, z, w) times
// the inverse projection.
inline Vec3 ClipToView(const Vec4& c, const Mat4& inverseProjection) {
    const float* m = inverseProjection.m;
    return Vec3(c.x * m[0] + c.y * m[4] + c.z * m[8] + c.w * m[12],
                c.x * m[1] + c.y * m[5] + c.z * m[9] + c.w * m[13],
                c.x * m[2] + c.y * m[6] + c.z * m[10] + c.w * m[14]);
}

// rhw, sx, sy and sz of a vertex from its clip position, for a target of the
// given half sizes (the projected flag is left to the caller).
inline void MapToScreen(ScreenVertex& s, float halfWidth, float halfHeight) {
    s.rhw = 1.0f / s.clip.w;
    s.sx = (s.clip.x * s.rhw + 1.0f) * halfWidth;
    s.sy = (1.0f - s.clip.y * s.rhw) * halfHeight;
    s.sz = s.clip.z * s.rhw;
}

// A colour channel of 0 to 1 as a byte of a Direct3D colour; values outside
// the range stay inside the byte.
inline uint32_t ColourByte(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<uint32_t>(scaled);
}
