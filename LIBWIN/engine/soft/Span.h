// One row's part of a face on its way to a span writer.
#pragma once

#include <cstdint>

class Material;
class SoftRenderTarget;

struct Span {
    int32_t x0 = 0;     // first pixel
    int32_t x1 = 0;     // after the last pixel
    int32_t width = 0;  // truncated
    // Start values at pixel x0 and their per-pixel steps.
    float u = 0.0f, du = 0.0f;
    float v = 0.0f, dv = 0.0f;
    float z = 0.0f, dz = 0.0f;
    float light = 0.0f, dlight = 0.0f;
    int32_t textureShift = 0;  // log2 of the texture width
    int32_t textureMask = 0;   // width x height - 1
    const Material* material = nullptr;
    const uint8_t* texels = nullptr;
    SoftRenderTarget* target = nullptr;
    uint8_t paletteIndex = 0;  // the material's
    uint16_t tag = 0;          // the face's
    // Children in a row's span tree; null in every span a fill builds.
    Span* left = nullptr;
    Span* right = nullptr;
};
