// Everything a span writer needs: the targets and the draw's states turned
// into plain numbers, and the current primitive's attribute planes.
#pragma once

#include <cstdint>

#include "pixel_layout.h"
#include "rasterizer.h"

namespace platform::raster {

enum class DepthMode : uint8_t { None, Test, TestWrite };

// Blend factor pairs with their own span writers; Generic covers the rest.
enum class BlendMode : uint8_t { Opaque, Add, SrcAlphaAdd, AlphaLerp, Generic };

// How texel and diffuse combine. Modulate also covers ModulateAlpha, Decal
// and Copy: the setup forces the diffuse inputs those ignore to white.
enum class TexCombine : uint8_t { Modulate, DecalAlpha, Add };

// An attribute as a linear function of the pixel index: value at the
// centre of pixel (x, y) is base + dx * x + dy * y.
struct Plane {
    double base = 0.0, dx = 0.0, dy = 0.0;
    double At(double x, double y) const { return base + dx * x + dy * y; }
};

// Colour channels are interpolated as signed fixed point with this many
// fraction bits; kColorBias keeps rounding from dipping below 0.
constexpr int kColorFraction = 20;
constexpr int32_t kColorBias = 1 << 13;

enum ColorChannel {
    kDiffuseA,
    kDiffuseR,
    kDiffuseG,
    kDiffuseB,
    kSpecularR,
    kSpecularG,
    kSpecularB,
    kChannels
};

struct SpanContext {
    // Targets.
    uint8_t* color = nullptr;
    int colorPitch = 0;
    int width = 0;
    uint8_t* depth = nullptr;
    int depthPitch = 0;
    PixelLayout targetLayout;

    // Draw states.
    uint32_t depthMask = 0;  // bit 0: pass when less, bit 1: equal, bit 2: greater
    uint32_t alphaMask = 7;  // same for the alpha test against alphaRef
    uint32_t alphaRef = 0;
    int32_t colorKey = -1;  // raw texel value to discard, -1 for none
    TexCombine combine = TexCombine::Modulate;
    Blend srcBlend = Blend::One;
    Blend destBlend = Blend::Zero;

    // Texture.
    const uint8_t* texels = nullptr;
    int texPitch = 0;
    int texWidth = 0;
    int texHeight = 0;
    Address addressU = Address::Wrap;
    Address addressV = Address::Wrap;
    PixelLayout texLayout;

    // Current primitive: planes and their per-pixel steps in fixed point.
    Plane z;  // depth * 65535 + 0.5
    Plane channel[kChannels];
    Plane u, v;  // texels (affine), or texels * q (perspective)
    Plane q;     // rhw, scaled so the primitive's largest is 1
    int64_t zStep = 0;
    int32_t channelStep[kChannels] = {};
    int64_t uStep = 0, vStep = 0;  // texels << 16
};

using SpanFunction = void (*)(const SpanContext& context, int y, int xBegin, int xEnd);

struct SpanVariant {
    bool textured = false;
    bool perspective = false;
    bool bilinear = false;
    bool fastTexture = false;  // RGB565 texture, power-of-two sizes, rows packed, wrapped on both axes
    bool rgb565Target = true;
    bool simd = false;  // the eight-pixel writer (where the machine has it)
    bool specular = false;
    DepthMode depth = DepthMode::None;
    BlendMode blend = BlendMode::Opaque;
};

// One per texturing class, each in its own file to spread the instantiations.
SpanFunction SelectUntexturedSpan(const SpanVariant& variant);
SpanFunction SelectAffineSpan(const SpanVariant& variant);
SpanFunction SelectPerspectiveSpan(const SpanVariant& variant);

}  // namespace platform::raster
