// One clipped, projected polygon as the rasteriser takes it: its corners on
// the screen with their depth, texture coordinates and light, and the
// material and tag its spans carry.
#pragma once

#include <cstdint>

class Material;

struct RasterVertex {
    float sx, sy, rhw, u, v, light;
};

struct RasterPolygon {
    static constexpr int kMaxCorners = 8;  // a triangle clipped by five planes

    RasterVertex corners[kMaxCorners];
    int32_t count = 0;  // no polygon below 3
    const Material* material = nullptr;
    uint16_t tag = 0;
};
