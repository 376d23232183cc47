// Software rasteriser behind the 3D device: draws pre-transformed, pre-lit
// vertices into a 16-bit colour target with an optional 16-bit z-buffer.
#pragma once

#include <cstdint>

namespace platform::raster {

// Same memory layout as D3DTLVERTEX.
struct Vertex {
    float sx, sy, sz, rhw;
    uint32_t diffuse;   // ARGB
    uint32_t specular;  // ARGB, alpha unused
    float tu, tv;
};

enum class PixelFormat : uint8_t { RGB565, RGB555, ARGB1555, ARGB4444 };

struct ColorTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes per row
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGB565;
};

struct DepthTarget {
    uint8_t* pixels = nullptr;  // 16-bit depth, 0 near .. 0xFFFF far
    int pitch = 0;
};

struct Texture {
    const uint8_t* texels = nullptr;  // 16-bit texels
    int pitch = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGB565;
    bool hasColorKey = false;
    uint16_t colorKey = 0;  // raw texel value that is transparent
};

// Values are Direct3D's own numbers so the device can pass states through.
enum class Shade : uint8_t { Flat = 1, Gouraud = 2, Phong = 3 };
enum class Cull : uint8_t { None = 1, CW = 2, CCW = 3 };
enum class Compare : uint8_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class Blend : uint8_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSat,
    BothSrcAlpha,
    BothInvSrcAlpha
};
enum class TextureBlend : uint8_t {
    Decal = 1,
    Modulate,
    DecalAlpha,
    ModulateAlpha,
    DecalMask,
    ModulateMask,
    Copy,
    Add
};
enum class Filter : uint8_t { Nearest = 1, Linear = 2 };
enum class Address : uint8_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 };
enum class Primitive : uint8_t {
    PointList = 1,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan
};

struct State {
    Shade shade = Shade::Gouraud;
    Cull cull = Cull::CCW;
    bool zEnable = true;
    bool zWrite = true;
    Compare zFunc = Compare::LessEqual;
    bool alphaBlend = false;
    Blend srcBlend = Blend::One;
    Blend destBlend = Blend::Zero;
    bool alphaTest = false;
    Compare alphaFunc = Compare::Always;
    uint8_t alphaRef = 0;
    const Texture* texture = nullptr;  // null: untextured
    TextureBlend textureBlend = TextureBlend::Modulate;
    bool perspective = true;
    bool specular = false;
    bool colorKey = false;  // colour-keyed texels are discarded when set and the texture has a key
    Filter magFilter = Filter::Nearest;
    Filter minFilter = Filter::Nearest;
    Address addressU = Address::Wrap;
    Address addressV = Address::Wrap;
};

// Draws count vertices as the given primitive. A count too small for one
// primitive draws nothing. Everything is clipped to the target's rectangle.
//
// How pixels are chosen and shaded:
// - Pixel centres are at (x + 0.5, y + 0.5); vertices are snapped to 1/16
//   pixel. Triangles follow the top-left rule, so an edge shared by two
//   triangles draws each of its pixels once.
// - Culling looks at the winding on screen (y down). Odd triangles of a strip
//   count with their order reversed, as Direct3D does.
// - Flat shading takes the colours of a triangle's first vertex: the first of
//   each list or strip triangle, vertex i + 1 of fan triangle i (0, i+1, i+2).
// - Depth is sz clamped to 0..1 times 65535, rounded, interpolated linearly on
//   screen. Colours (diffuse and specular) are interpolated linearly on
//   screen; u and v are perspective-correct from rhw when perspective is set.
// - Texture blends: Modulate, ModulateAlpha, Decal, Copy, DecalAlpha, Add;
//   DecalMask and ModulateMask act as Decal and Modulate. Border addressing
//   reads transparent black. Nearest or linear filter by whether the triangle
//   shows more (minification) or fewer texels than pixels; no mipmaps.
// - With linear filtering the colour key decides on the nearest texel; keyed
//   neighbours take that texel's colour, so no key colour bleeds into edges.
// - Lines are one pixel wide along their major axis, the last pixel left out;
//   a point covers the pixel that contains it.
// - Destination alpha reads as opaque on targets without alpha. No dithering.
// - A primitive with a non-finite vertex value, |sx| or |sy| over 2^22, |sz|
//   over 2^20 or (textured) |tu| or |tv| over 2^20, or (perspective-textured)
//   rhw <= 0 is skipped. A texture without texels or with a pitch under
//   2 * width draws as no texture; a depth target without pixels as none.
void Draw(const State& state, const ColorTarget& target, const DepthTarget* depth, Primitive primitive,
          const Vertex* vertices, int count);

// Same, with 16-bit indices into vertices (indices >= vertexCount are skipped).
void DrawIndexed(const State& state, const ColorTarget& target, const DepthTarget* depth, Primitive primitive,
                 const Vertex* vertices, int vertexCount, const uint16_t* indices, int indexCount);

}  // namespace platform::raster
