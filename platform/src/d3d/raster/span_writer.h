// The span writer: one template instantiated per combination of the states
// that change the inner loop. Everything else the loop needs is a number
// copied out of the context before the loop, so the per-pixel code has no
// calls and no lookups.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "span_context.h"
#include "texture_sampling.h"

namespace platform::raster {

// Three-way compare result (0 less, 1 equal, 2 greater) tested against a mask
// whose bits say which results pass: the compare functions' numbers minus 1.
RASTER_INLINE bool Passes(uint32_t mask, uint32_t value, uint32_t reference) {
    // Both comparisons are false for less, one holds for equal and both hold for greater. With
    // mask 3, less or equal, an equal value gives order 1 and passes, while a greater one gives
    // order 2 and fails. Mask 7 passes any result.
    const uint32_t order =
        static_cast<uint32_t>(value >= reference) + static_cast<uint32_t>(value > reference);
    return ((mask >> order) & 1u) != 0;
}

// Clamps before converting because a plane evaluated at a pixel can fall slightly outside the
// colour range. The largest result, 255 * 2^20 + 2^13 = 267395072, stays below the 2^28 limit that
// PackChannels relies on.
RASTER_INLINE int32_t StartChannel(double value) {
    return static_cast<int32_t>(std::clamp(value, 0.0, 255.0) * (1 << kColorFraction)) + kColorBias;
}

// Two fixed-point channels in one integer, high * 2^32 + low. A channel at a
// covered pixel lies in [0, 2^28), so adding packed steps (each channel's step
// combined the same way) moves both channels exactly, borrows included.
RASTER_INLINE int64_t PackChannels(int64_t high, int64_t low) {
    // A negative low half borrows from the high half, and the next addition pays it back: (10, 3)
    // plus a step of (5, -1) is 15 * 2^32 + 2, which reads as (15, 2). Joining the halves with a
    // bitwise or would lose that borrow.
    return high * (int64_t{1} << 32) + low;
}
// Needs no mask: a low channel below 2^28 shifted down by 20 is at most 255.
RASTER_INLINE uint32_t LowChannel(int64_t packed) {
    return static_cast<uint32_t>(static_cast<uint64_t>(packed) & 0xFFFFFFFFu) >> kColorFraction;
}
RASTER_INLINE uint32_t HighChannel(int64_t packed) {
    return static_cast<uint32_t>(static_cast<uint64_t>(packed) >> (32 + kColorFraction)) & 0xFF;
}

// The clamp is what makes the cast defined for huge values. Callers pass limits well below 2^63,
// which leaves room for the steps added along the span.
RASTER_INLINE int64_t ToFixed(double value, double limit) {
    return static_cast<int64_t>(std::clamp(value, -limit, limit));
}

// Float to integer without undefined behaviour: out-of-range values and NaN
// give some value, which the texture addressing then keeps inside the texture.
RASTER_INLINE int64_t TruncateToInt64(float value) {
#if defined(__x86_64__)
    // Out-of-range input and NaN yield the smallest int64 here. The portable branch returns 0 for
    // them, as both of its comparisons fail for NaN.
    return _mm_cvttss_si64(_mm_set_ss(value));
#else
    return (value > -0x1p62f && value < 0x1p62f) ? static_cast<int64_t>(value) : 0;
#endif
}

RASTER_INLINE Color ReadRgb565(uint32_t p) {
    return ColorFromRgb565(p);
}

// Channels must not exceed 255: red and green are masked, but a larger blue would spill into the
// green bits. The colour (255, 128, 8) packs to 0xF800 | 0x0400 | 1 = 0xFC01.
RASTER_INLINE uint16_t WriteRgb565(const Color& c) {
    return static_cast<uint16_t>(((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | (c.b >> 3));
}

// Factors are on a scale where 256 means one, so BlendChannel can divide by shifting right 8 bits.
// The alphaChannel flag matters for SrcAlphaSat alone, whose factor for alpha is one.
RASTER_INLINE uint32_t BlendFactor(Blend factor, uint32_t src, uint32_t srcAlpha, uint32_t dest,
                                   uint32_t destAlpha, bool alphaChannel) {
    switch (factor) {
        case Blend::Zero:
            return 0;
        case Blend::One:
            return 256;
        case Blend::SrcColor:
            return Weight(src);
        case Blend::InvSrcColor:
            return Weight(255 - src);
        case Blend::SrcAlpha:
            return Weight(srcAlpha);
        case Blend::InvSrcAlpha:
            return Weight(255 - srcAlpha);
        case Blend::DestAlpha:
            return Weight(destAlpha);
        case Blend::InvDestAlpha:
            return Weight(255 - destAlpha);
        case Blend::DestColor:
            return Weight(dest);
        case Blend::InvDestColor:
            return Weight(255 - dest);
        case Blend::SrcAlphaSat:
            return alphaChannel ? 256 : Weight(std::min(srcAlpha, 255 - destAlpha));
        case Blend::BothSrcAlpha:
        case Blend::BothInvSrcAlpha:
            break;  // folded into SrcAlpha/InvSrcAlpha pairs by the setup
    }
    return 0;
}

RASTER_INLINE uint32_t BlendChannel(Blend srcFactor, Blend destFactor, uint32_t src, uint32_t srcAlpha,
                                    uint32_t dest, uint32_t destAlpha, bool alphaChannel) {
    const uint32_t fs = BlendFactor(srcFactor, src, srcAlpha, dest, destAlpha, alphaChannel);
    const uint32_t fd = BlendFactor(destFactor, src, srcAlpha, dest, destAlpha, alphaChannel);
    // Two full factors can add up to (255 * 256 + 255 * 256) >> 8 = 510, hence the limit. With One
    // and One, 200 over 100 gives 300 and is stored as 255.
    return std::min<uint32_t>(255, (src * fs + dest * fd) >> 8);
}

// Add, SrcAlphaAdd and AlphaLerp have their factors built in and ignore the two arguments; the
// final branch computes them per channel. Alpha is blended as well, for targets that store it.
template <BlendMode kBlend>
RASTER_INLINE Color BlendColors(const Color& s, const Color& d, Blend srcFactor, Blend destFactor) {
    if constexpr (kBlend == BlendMode::Add) {
        return Color{std::min(255u, s.a + d.a), std::min(255u, s.r + d.r), std::min(255u, s.g + d.g),
                     std::min(255u, s.b + d.b)};
    } else if constexpr (kBlend == BlendMode::SrcAlphaAdd) {
        const uint32_t f = Weight(s.a);
        return Color{std::min(255u, d.a + ((s.a * f) >> 8)), std::min(255u, d.r + ((s.r * f) >> 8)),
                     std::min(255u, d.g + ((s.g * f) >> 8)), std::min(255u, d.b + ((s.b * f) >> 8))};
    } else if constexpr (kBlend == BlendMode::AlphaLerp) {
        // Since the weights sum to 256, the result cannot exceed the larger input and needs no
        // limit.
        const uint32_t f = Weight(s.a), k = 256 - f;
        return Color{(s.a * f + d.a * k) >> 8, (s.r * f + d.r * k) >> 8, (s.g * f + d.g * k) >> 8,
                     (s.b * f + d.b * k) >> 8};
    } else {
        return Color{BlendChannel(srcFactor, destFactor, s.a, s.a, d.a, d.a, true),
                     BlendChannel(srcFactor, destFactor, s.r, s.a, d.r, d.a, false),
                     BlendChannel(srcFactor, destFactor, s.g, s.a, d.g, d.a, false),
                     BlendChannel(srcFactor, destFactor, s.b, s.a, d.b, d.a, false)};
    }
}

// Evaluates the planes at the first pixel, then moves by addition. A pixel passes the depth test,
// texel fetch and colour key, combine, specular, alpha test and blend in that order, and colour
// and depth are written at the end, so a discarded pixel changes neither buffer.
template <bool kTextured, bool kPerspective, bool kBilinear, bool kFast, bool kSpecular, DepthMode kDepth,
          BlendMode kBlend, bool kRgb565>
void WriteSpan(const SpanContext& c, int y, int xBegin, int xEnd) {
    const double fx = xBegin, fy = y;
    uint16_t* __restrict const out =
        reinterpret_cast<uint16_t*>(c.color + static_cast<ptrdiff_t>(y) * c.colorPitch);
    uint16_t* __restrict depthRow = nullptr;
    int64_t z = 0, zStep = 0;
    const uint32_t depthMask = c.depthMask;
    if constexpr (kDepth != DepthMode::None) {
        depthRow = reinterpret_cast<uint16_t*>(c.depth + static_cast<ptrdiff_t>(y) * c.depthPitch);
        z = ToFixed(c.z.At(fx, fy) * 65536.0, 0x1p62);
        zStep = c.zStep;
    }
    // Colour channels two to a register (see PackChannels): alpha/red, green/blue, specular red/green, blue.
    int64_t diffuseAR = PackChannels(StartChannel(c.channel[kDiffuseA].At(fx, fy)),
                                     StartChannel(c.channel[kDiffuseR].At(fx, fy)));
    int64_t diffuseGB = PackChannels(StartChannel(c.channel[kDiffuseG].At(fx, fy)),
                                     StartChannel(c.channel[kDiffuseB].At(fx, fy)));
    int64_t specularRG = 0, specularB = 0;
    if constexpr (kSpecular) {
        specularRG = PackChannels(StartChannel(c.channel[kSpecularR].At(fx, fy)),
                                  StartChannel(c.channel[kSpecularG].At(fx, fy)));
        specularB = StartChannel(c.channel[kSpecularB].At(fx, fy));
    }
    // Steps are paired exactly like the values they are added to; swapping a pair in one place
    // alone would mix up two channels.
    const int64_t diffuseARStep = PackChannels(c.channelStep[kDiffuseA], c.channelStep[kDiffuseR]);
    const int64_t diffuseGBStep = PackChannels(c.channelStep[kDiffuseG], c.channelStep[kDiffuseB]);
    const int64_t specularRGStep = PackChannels(c.channelStep[kSpecularR], c.channelStep[kSpecularG]);
    const int64_t specularBStep = c.channelStep[kSpecularB];

    int64_t u = 0, v = 0, uStep = 0, vStep = 0;
    float uq = 0, vq = 0, q = 0, uqStep = 0, vqStep = 0, qStep = 0;
    if constexpr (kTextured) {
        if constexpr (kPerspective) {
            // These are texel coordinates multiplied by q, which are linear across the screen.
            // Dividing by the interpolated q at each pixel recovers the true position with 16
            // fraction bits.
            uq = static_cast<float>(c.u.At(fx, fy) * 65536.0);
            vq = static_cast<float>(c.v.At(fx, fy) * 65536.0);
            q = static_cast<float>(c.q.At(fx, fy));
            uqStep = static_cast<float>(c.u.dx * 65536.0);
            vqStep = static_cast<float>(c.v.dx * 65536.0);
            qStep = static_cast<float>(c.q.dx);
        } else {
            u = ToFixed(c.u.At(fx, fy) * 65536.0, 0x1p60);
            v = ToFixed(c.v.At(fx, fy) * 65536.0, 0x1p60);
            uStep = c.uStep, vStep = c.vStep;
        }
    }
    using Sampler = std::conditional_t<kFast, FastTexture, GenericTexture>;
    const Sampler sampler(c);
    const TexCombine combine = c.combine;
    const uint32_t alphaMask = c.alphaMask, alphaRef = c.alphaRef;
    const Blend srcFactor = c.srcBlend, destFactor = c.destBlend;
    const PixelLayout& layout = c.targetLayout;

    for (int x = xBegin; x < xEnd; ++x) {
        do {  // break: the pixel is discarded
            uint32_t depthValue = 0;
            if constexpr (kDepth != DepthMode::None) {
                // Stepping can carry z a little outside the 16-bit range near the ends, so it is
                // limited before the comparison and the store.
                depthValue = static_cast<uint32_t>(std::clamp<int64_t>(z >> 16, 0, 0xFFFF));
                if (!Passes(depthMask, depthValue, depthRow[x])) break;
            }
            Color s{HighChannel(diffuseAR), LowChannel(diffuseAR), HighChannel(diffuseGB),
                    LowChannel(diffuseGB)};
            if constexpr (kTextured) {
                int64_t tu, tv;
                if constexpr (kPerspective) {
                    const float w = 1.0f / q;
                    tu = TruncateToInt64(uq * w);
                    tv = TruncateToInt64(vq * w);
                } else {
                    tu = u, tv = v;
                }
                Color t;
                // A false result discards the pixel before either buffer has been touched.
                if (!sampler.template Sample<kBilinear>(tu, tv, t)) break;
                if (combine == TexCombine::Modulate) {
                    // The fast sampler reads RGB565, which has no alpha, so the diffuse alpha
                    // passes through. Adding 1 lets a diffuse value of 255 keep the texel as it
                    // is.
                    s = Color{kFast ? s.a : (t.a * (s.a + 1)) >> 8, (t.r * (s.r + 1)) >> 8,
                              (t.g * (s.g + 1)) >> 8, (t.b * (s.b + 1)) >> 8};
                } else if (combine == TexCombine::DecalAlpha) {
                    const uint32_t f = Weight(t.a), k = 256 - f;
                    s = Color{s.a, (t.r * f + s.r * k) >> 8, (t.g * f + s.g * k) >> 8,
                              (t.b * f + s.b * k) >> 8};
                } else {
                    s = Color{s.a, std::min(255u, t.r + s.r), std::min(255u, t.g + s.g),
                              std::min(255u, t.b + s.b)};
                }
            }
            if constexpr (kSpecular) {
                s.r = std::min(255u, s.r + HighChannel(specularRG));
                s.g = std::min(255u, s.g + LowChannel(specularRG));
                s.b = std::min(255u, s.b + LowChannel(specularB));
            }
            // Mask 7 accepts less, equal and greater alike, so the comparison is skipped. The test
            // uses alpha after combining and before blending.
            if (alphaMask != 7 && !Passes(alphaMask, s.a, alphaRef)) break;

            if constexpr (kBlend != BlendMode::Opaque) {
                const Color d = kRgb565 ? ReadRgb565(out[x]) : GenericTexture::Unpack(Decode(out[x], layout));
                s = BlendColors<kBlend>(s, d, srcFactor, destFactor);
            }
            out[x] = kRgb565 ? WriteRgb565(s) : Encode(s.a, s.r, s.g, s.b, layout);
            // Waits until after the alpha test, so a pixel rejected there does not hide later ones
            // behind it.
            if constexpr (kDepth == DepthMode::TestWrite) depthRow[x] = static_cast<uint16_t>(depthValue);
        } while (false);

        // The steps sit outside the do block because a break leaves just that block; a discarded
        // pixel must still advance the attributes for the next one.
        if constexpr (kDepth != DepthMode::None) z += zStep;
        diffuseAR += diffuseARStep, diffuseGB += diffuseGBStep;
        if constexpr (kSpecular) specularRG += specularRGStep, specularB += specularBStep;
        if constexpr (kTextured) {
            if constexpr (kPerspective) {
                uq += uqStep, vq += vqStep, q += qStep;
            } else {
                u += uStep, v += vStep;
            }
        }
    }
}

}  // namespace platform::raster
