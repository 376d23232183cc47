// Small colour and depth targets with a guard band around them, and
// helpers to build vertices and states for the rasteriser tests.
#pragma once

#include <cstdint>
#include <vector>

#include "rasterizer.h"

namespace platform::raster::testing {

constexpr uint16_t kGuardColor = 0xDEAD;
constexpr uint16_t kGuardDepth = 0xBEEF;

class Canvas {
  public:
    Canvas(int width, int height, uint16_t clearColor = 0, uint16_t clearDepth = 0xFFFF);

    ColorTarget Target(PixelFormat format = PixelFormat::RGB565);
    DepthTarget Depth();
    uint16_t Color(int x, int y) const;
    uint16_t DepthAt(int x, int y) const;
    void SetColor(int x, int y, uint16_t value);
    void FillColor(uint16_t value);
    void FillDepth(uint16_t value);
    // True when nothing outside the target was written.
    bool GuardIntact() const;
    int CountColor(uint16_t value) const;
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    static constexpr int kGuard = 8;
    int Index(int x, int y) const { return (y + kGuard) * stride_ + x + kGuard; }
    int width_, height_, stride_;
    std::vector<uint16_t> color_, depth_;
};

// A vertex at (x, y) with depth z, opaque white, no specular.
Vertex V(float x, float y, float z = 0.5f, uint32_t diffuse = 0xFFFFFFFF, float u = 0, float v = 0,
         float rhw = 1, uint32_t specular = 0);

// No culling, no depth, no texture, no specular, Gouraud, opaque.
State PlainState();

uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b);
// 8-bit channels of a 565 pixel, widened as the rasteriser widens them.
uint32_t Red8(uint16_t p);
uint32_t Green8(uint16_t p);
uint32_t Blue8(uint16_t p);

// Texels as rows of raw 16-bit values.
struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint16_t> texels;
    Texture Describe(PixelFormat format = PixelFormat::RGB565) const;
};

// Two triangles covering the axis-aligned rectangle, uv 0..1 across it.
void DrawRect(const State& state, Canvas& canvas, float x0, float y0, float x1, float y1, float z = 0.5f,
              uint32_t diffuse = 0xFFFFFFFF, bool withDepth = false);

}  // namespace platform::raster::testing
