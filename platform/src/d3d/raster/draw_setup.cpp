/*
 * Checks a draw's colour target, turns its render states into the numbers and span writers used
 * for shading, and converts vertices to plane values. PrepareDraw must succeed first: it fills the
 * DrawSetup whose flags VertexUsable and AttributesOf read. VertexUsable is the gate before
 * AttributesOf, which relies on finite values and, with perspective, a positive rhw.
 * SetConstantPlanes loads one set of attributes into the context held by that setup.
 */
#include "draw_setup.h"

#include <cmath>

namespace platform::raster {

namespace {

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The result has one bit per passing outcome: 1 for less, 2 for equal, 4 for greater. LessEqual is
// 4, giving 3 (less or equal); NotEqual is 6, giving 5 (less or greater).
uint32_t CompareMask(Compare compare) {
    const auto value = static_cast<uint32_t>(compare);
    return (value >= 1 && value <= 8) ? value - 1 : 7;  // unknown values behave as Always
}

// The two Both modes set the whole pair and override destBlend. Folding must come before the
// matching: on a target without alpha, DestAlpha with InvDestAlpha becomes One with Zero and is
// classed as opaque. src and dest are filled even when blending is off.
BlendMode ClassifyBlend(const State& state, const PixelLayout& target, Blend& src, Blend& dest) {
    src = state.srcBlend;
    dest = state.destBlend;
    if (src == Blend::BothSrcAlpha) src = Blend::SrcAlpha, dest = Blend::InvSrcAlpha;
    if (src == Blend::BothInvSrcAlpha) src = Blend::InvSrcAlpha, dest = Blend::SrcAlpha;
    if (!target.hasAlpha) {
        // Without a destination alpha channel it reads as fully opaque.
        auto fold = [](Blend b) {
            return b == Blend::DestAlpha ? Blend::One : b == Blend::InvDestAlpha ? Blend::Zero : b;
        };
        src = fold(src), dest = fold(dest);
    }
    if (!state.alphaBlend || (src == Blend::One && dest == Blend::Zero)) return BlendMode::Opaque;
    if (src == Blend::One && dest == Blend::One) return BlendMode::Add;
    if (src == Blend::SrcAlpha && dest == Blend::One) return BlendMode::SrcAlphaAdd;
    if (src == Blend::SrcAlpha && dest == Blend::InvSrcAlpha) return BlendMode::AlphaLerp;
    return BlendMode::Generic;
}

// A texture that fails here makes the draw untextured, not refused. Width is limited before the
// pitch test, so 2 * width is at most 65536 and cannot overflow.
bool TextureUsable(const Texture* t) {
    return t != nullptr && t->texels != nullptr && t->width > 0 && t->height > 0 && t->width <= 32768 &&
           t->height <= 32768 && t->pitch >= 2 * t->width;
}

SpanFunction Select(const SpanVariant& v) {
    if (!v.textured) return SelectUntexturedSpan(v);
    return v.perspective ? SelectPerspectiveSpan(v) : SelectAffineSpan(v);
}

}  // namespace

bool PrepareDraw(const State& state, const ColorTarget& target, const DepthTarget* depth, DrawSetup& setup) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 ||
        target.pitch < 2 * target.width) {
        return false;
    }
    SpanContext& c = setup.context;
    c = SpanContext{};
    c.color = target.pixels;
    c.colorPitch = target.pitch;
    c.width = target.width;
    c.targetLayout = MakeLayout(target.format);
    setup.width = target.width;
    setup.height = target.height;
    setup.cull = state.cull;
    setup.flat = state.shade == Shade::Flat;
    setup.specular = state.specular;

    SpanVariant variant;
    variant.specular = state.specular;
    const bool depthUsable = depth != nullptr && depth->pixels != nullptr && depth->pitch >= 2 * target.width;
    if (state.zEnable && depthUsable) {
        c.depth = depth->pixels;
        c.depthPitch = depth->pitch;
        c.depthMask = CompareMask(state.zFunc);
        // With writes on, even Always needs the depth path, since z must still be stored. With
        // writes off, mask 7 neither rejects nor stores anything, so depth can be dropped.
        if (state.zWrite) {
            variant.depth = DepthMode::TestWrite;
        } else {
            variant.depth = c.depthMask == 7 ? DepthMode::None : DepthMode::Test;
        }
    }
    c.alphaMask = state.alphaTest ? CompareMask(state.alphaFunc) : 7;
    c.alphaRef = state.alphaRef;
    variant.blend = ClassifyBlend(state, c.targetLayout, c.srcBlend, c.destBlend);
    variant.rgb565Target = target.format == PixelFormat::RGB565;
    if (!variant.rgb565Target && variant.blend == BlendMode::Opaque) {
        // Other targets only have the generic blend: make it a plain copy.
        c.srcBlend = Blend::One;
        c.destBlend = Blend::Zero;
    }

    setup.textured = TextureUsable(state.texture);
    setup.perspective = false;
    setup.whiteDiffuseColor = false;
    setup.opaqueDiffuseAlpha = false;
    if (setup.textured) {
        const Texture& t = *state.texture;
        c.texels = t.texels;
        c.texPitch = t.pitch;
        c.texWidth = t.width;
        c.texHeight = t.height;
        c.texLayout = MakeLayout(t.format);
        c.addressU = state.addressU;
        c.addressV = state.addressV;
        // A raw texel is 0 to 65535, so -1 matches none and turns keying off.
        c.colorKey = (state.colorKey && t.hasColorKey) ? static_cast<int32_t>(t.colorKey) : -1;
        switch (state.textureBlend) {
            case TextureBlend::Decal:
            case TextureBlend::Copy:
            case TextureBlend::DecalMask:
                // With every diffuse channel at 255, modulation returns the texel itself, so these
                // blends need no combine mode of their own.
                setup.whiteDiffuseColor = true;
                setup.opaqueDiffuseAlpha = true;
                break;
            case TextureBlend::ModulateAlpha:
                break;
            case TextureBlend::DecalAlpha:
                c.combine = TexCombine::DecalAlpha;
                break;
            case TextureBlend::Add:
                c.combine = TexCombine::Add;
                break;
            case TextureBlend::Modulate:
            case TextureBlend::ModulateMask:
            default:
                // A texture with alpha supplies the alpha alone; one without decodes as opaque, so
                // the diffuse alpha has to come through.
                setup.opaqueDiffuseAlpha = c.texLayout.hasAlpha;
                break;
        }
        setup.perspective = state.perspective;
        variant.textured = true;
        variant.perspective = state.perspective;
        variant.fastTexture = t.format == PixelFormat::RGB565 && IsPowerOfTwo(t.width) &&
                              IsPowerOfTwo(t.height) && t.pitch == 2 * t.width &&
                              state.addressU == Address::Wrap && state.addressV == Address::Wrap;
    }
    setup.magLinear = setup.textured && state.magFilter == Filter::Linear;
    setup.minLinear = setup.textured && state.minFilter == Filter::Linear;
    variant.bilinear = false;
    setup.nearestSpan = Select(variant);
    variant.bilinear = true;
    setup.bilinearSpan = setup.textured ? Select(variant) : setup.nearestSpan;
#if defined(__SSE2__)
    if (variant.fastTexture && variant.rgb565Target && c.combine == TexCombine::Modulate &&
        c.alphaMask == 7 && variant.blend != BlendMode::Generic) {
        // Set only after the scalar writers are chosen, since Select reads the same variant. The
        // two pointers are not cleared elsewhere in this function, so setup has to arrive fresh,
        // as DrawPrimitives passes it.
        variant.simd = true;
        variant.bilinear = false;
        setup.nearestSimdSpan = Select(variant);
        variant.bilinear = true;
        setup.bilinearSimdSpan = Select(variant);
    }
#endif
    return true;
}

bool VertexUsable(const DrawSetup& setup, const Vertex& v) {
    if (!std::isfinite(v.sx) || !std::isfinite(v.sy) || !std::isfinite(v.sz) || !std::isfinite(v.rhw))
        return false;
    if (std::fabs(v.sx) > kMaxScreenCoordinate || std::fabs(v.sy) > kMaxScreenCoordinate) return false;
    if (std::fabs(v.sz) > kMaxDepth) return false;
    if (setup.textured) {
        if (!std::isfinite(v.tu) || !std::isfinite(v.tv)) return false;
        if (std::fabs(v.tu) > kMaxTextureCoordinate || std::fabs(v.tv) > kMaxTextureCoordinate) return false;
        if (setup.perspective && !(v.rhw > 0.0f)) return false;
    }
    return true;
}

VertexAttributes AttributesOf(const DrawSetup& setup, const Vertex& v, const Vertex& flatSource,
                              double qScale) {
    VertexAttributes a{};
    // The half makes a later truncation round to nearest: sz 0.25 gives 16383.75 + 0.5 = 16384.25,
    // so 16384. sz is not clamped here, so z may lie outside 0 to 65535.
    a.z = static_cast<double>(v.sz) * 65535.0 + 0.5;
    const Vertex& lit = setup.flat ? flatSource : v;
    const uint32_t d = lit.diffuse, s = lit.specular;
    a.channel[kDiffuseA] = setup.opaqueDiffuseAlpha ? 255.0 : static_cast<double>(d >> 24);
    if (setup.whiteDiffuseColor) {
        a.channel[kDiffuseR] = a.channel[kDiffuseG] = a.channel[kDiffuseB] = 255.0;
    } else {
        a.channel[kDiffuseR] = (d >> 16) & 0xFF;
        a.channel[kDiffuseG] = (d >> 8) & 0xFF;
        a.channel[kDiffuseB] = d & 0xFF;
    }
    a.channel[kSpecularR] = (s >> 16) & 0xFF;
    a.channel[kSpecularG] = (s >> 8) & 0xFF;
    a.channel[kSpecularB] = s & 0xFF;
    if (setup.textured) {
        const double u = static_cast<double>(v.tu) * setup.context.texWidth;
        const double t = static_cast<double>(v.tv) * setup.context.texHeight;
        if (setup.perspective) {
            // When qScale is the primitive's largest rhw, q is at most 1. For rhw 0.25, qScale
            // 0.5, tu 0.5 and width 64, q is 0.5 and u is 32 * 0.5 = 16; u / q gives the 32 texels
            // back.
            a.q = static_cast<double>(v.rhw) / qScale;
            a.u = u * a.q;
            a.v = t * a.q;
        } else {
            a.q = 1.0;
            a.u = u;
            a.v = t;
        }
    }
    return a;
}

// The primitives of a draw share one context, so the steps are zeroed along with the planes;
// otherwise they could keep an earlier primitive's gradients.
void SetConstantPlanes(SpanContext& c, const VertexAttributes& a) {
    c.z = Plane{a.z, 0, 0};
    for (int i = 0; i < kChannels; ++i) {
        c.channel[i] = Plane{a.channel[i], 0, 0};
        c.channelStep[i] = 0;
    }
    c.u = Plane{a.u, 0, 0};
    c.v = Plane{a.v, 0, 0};
    c.q = Plane{a.q, 0, 0};
    c.zStep = c.uStep = c.vStep = 0;
}

}  // namespace platform::raster
