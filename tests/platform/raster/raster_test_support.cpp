/*
 * Supplies 16-bit colour and depth buffers that can be read back pixel by pixel, along with
 * vertices, states and colour conversions for the tests. A test usually takes PlainState, changes
 * a few fields, draws through DrawRect or passes Target and Depth to Draw, and then reads the
 * canvas. The targets and textures handed out hold raw pointers into vectors, so the Canvas or
 * TextureImage must outlive them.
 */
#include "raster_test_support.h"

#include <algorithm>

namespace platform::raster::testing {

Canvas::Canvas(int width, int height, uint16_t clearColor, uint16_t clearDepth)
    : width_(width), height_(height), stride_(width + 2 * kGuard) {
    // The band lies on all four sides: an 8 by 8 canvas has a stride of 24 and 576 entries per
    // buffer.
    const size_t size = static_cast<size_t>(stride_) * (height + 2 * kGuard);
    color_.assign(size, kGuardColor);
    depth_.assign(size, kGuardDepth);
    // Clearing comes after the guard values were assigned everywhere, since it overwrites just the
    // inner part.
    FillColor(clearColor);
    FillDepth(clearDepth);
}

ColorTarget Canvas::Target(PixelFormat format) {
    ColorTarget t;
    t.pixels = reinterpret_cast<uint8_t*>(&color_[Index(0, 0)]);
    // The pitch is in bytes and spans the guard columns too, so a step down from any pixel lands
    // in the same column: 48 bytes for a width of 8.
    t.pitch = stride_ * 2;
    t.width = width_;
    t.height = height_;
    t.format = format;
    return t;
}

DepthTarget Canvas::Depth() {
    DepthTarget d;
    d.pixels = reinterpret_cast<uint8_t*>(&depth_[Index(0, 0)]);
    d.pitch = stride_ * 2;
    return d;
}

// Coordinates are not checked; just outside the canvas this returns a guard value.
uint16_t Canvas::Color(int x, int y) const {
    return color_[Index(x, y)];
}
uint16_t Canvas::DepthAt(int x, int y) const {
    return depth_[Index(x, y)];
}
void Canvas::SetColor(int x, int y, uint16_t value) {
    color_[Index(x, y)] = value;
}

void Canvas::FillColor(uint16_t value) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) color_[Index(x, y)] = value;
    }
}

void Canvas::FillDepth(uint16_t value) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) depth_[Index(x, y)] = value;
    }
}

bool Canvas::GuardIntact() const {
    for (int y = -kGuard; y < height_ + kGuard; ++y) {
        for (int x = -kGuard; x < width_ + kGuard; ++x) {
            if (x >= 0 && y >= 0 && x < width_ && y < height_) continue;
            if (color_[Index(x, y)] != kGuardColor || depth_[Index(x, y)] != kGuardDepth) return false;
        }
    }
    return true;
}

int Canvas::CountColor(uint16_t value) const {
    int n = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) n += color_[Index(x, y)] == value ? 1 : 0;
    }
    return n;
}

Vertex V(float x, float y, float z, uint32_t diffuse, float u, float v, float rhw, uint32_t specular) {
    return Vertex{x, y, z, rhw, diffuse, specular, u, v};
}

// Fields not set here, such as the alpha test and the filters, keep the defaults of State.
State PlainState() {
    State s;
    s.cull = Cull::None;
    s.zEnable = false;
    s.zWrite = false;
    s.specular = false;
    s.texture = nullptr;
    s.shade = Shade::Gouraud;
    s.alphaBlend = false;
    return s;
}

// Drops the low bits, so 200 becomes 25 in red. Inputs must be at most 255: a green of 256 would
// set a red bit.
uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

uint32_t Red8(uint16_t p) {
    // Multiplying by 33 and shifting right by 2 repeats the top bits in the low ones, so 31
    // becomes 255 and 0 stays 0.
    return ((p >> 11) * 0x21u) >> 2;
}
uint32_t Green8(uint16_t p) {
    // The six-bit form of the same step: 63 * 65 is 4095, and shifted by 4 it gives 255.
    return (((p >> 5) & 0x3Fu) * 0x41u) >> 4;
}
uint32_t Blue8(uint16_t p) {
    return ((p & 0x1Fu) * 0x21u) >> 2;
}

Texture TextureImage::Describe(PixelFormat format) const {
    Texture t;
    t.texels = reinterpret_cast<const uint8_t*>(texels.data());
    t.pitch = width * 2;
    t.width = width;
    t.height = height;
    t.format = format;
    return t;
}

void DrawRect(const State& state, Canvas& canvas, float x0, float y0, float x1, float y1, float z,
              uint32_t diffuse, bool withDepth) {
    const Vertex quad[4] = {V(x0, y0, z, diffuse, 0, 0), V(x1, y0, z, diffuse, 1, 0),
                            V(x1, y1, z, diffuse, 1, 1), V(x0, y1, z, diffuse, 0, 1)};
    DepthTarget depth = canvas.Depth();
    Draw(state, canvas.Target(), withDepth ? &depth : nullptr, Primitive::TriangleFan, quad, 4);
}

}  // namespace platform::raster::testing
