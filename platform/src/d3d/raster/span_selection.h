// Picks the span writer instantiation for a set of states.
#pragma once

#include "simd_span_writer.h"
#include "span_writer.h"

namespace platform::raster {

// Instantiates the writers of one texturing class for every other state.
// Targets other than RGB565 take the generic blend only.
template <bool kTextured, bool kPerspective>
SpanFunction SelectSpanOfClass(const SpanVariant& v) {
#if defined(RASTER_HAVE_SIMD)
    // Untextured classes discard this branch at compile time, since the eight-pixel writer has to
    // sample a texture. For textured ones v.simd wins before the target, blend and fastTexture
    // flags are looked at, so it must already imply an RGB565 target and a fast texture.
    if constexpr (kTextured) {
        if (v.simd) return SelectSimdSpan<kPerspective>(v);
    }
#endif
    // The lambdas nest from the inside out: filter and sampler are fixed first, then specular,
    // depth and blend. Six blend and target cases, three depth modes and two specular states make
    // 36 writers per pair of filter and sampler, so 144 for a textured class and 36 for the
    // untextured one.
    auto byBlend = [&]<bool kBilinear, bool kFast, bool kSpecular, DepthMode kDepth>() -> SpanFunction {
        // v.blend is ignored here: the generic writer blends with the context's factors and goes
        // through the target's layout for reading and writing.
        if (!v.rgb565Target) {
            return &WriteSpan<kTextured, kPerspective, kBilinear, kFast, kSpecular, kDepth,
                              BlendMode::Generic, false>;
        }
        switch (v.blend) {
            case BlendMode::Opaque:
                return &WriteSpan<kTextured, kPerspective, kBilinear, kFast, kSpecular, kDepth,
                                  BlendMode::Opaque, true>;
            case BlendMode::Add:
                return &WriteSpan<kTextured, kPerspective, kBilinear, kFast, kSpecular, kDepth,
                                  BlendMode::Add, true>;
            case BlendMode::SrcAlphaAdd:
                return &WriteSpan<kTextured, kPerspective, kBilinear, kFast, kSpecular, kDepth,
                                  BlendMode::SrcAlphaAdd, true>;
            case BlendMode::AlphaLerp:
                return &WriteSpan<kTextured, kPerspective, kBilinear, kFast, kSpecular, kDepth,
                                  BlendMode::AlphaLerp, true>;
            // Still an RGB565 target, so the writer returned below keeps the direct packing and
            // takes just the factors from the context.
            case BlendMode::Generic:
                break;
        }
        return &WriteSpan<kTextured, kPerspective, kBilinear, kFast, kSpecular, kDepth, BlendMode::Generic,
                          true>;
    };
    auto byDepth = [&]<bool kBilinear, bool kFast, bool kSpecular>() -> SpanFunction {
        switch (v.depth) {
            case DepthMode::None:
                return byBlend.template operator()<kBilinear, kFast, kSpecular, DepthMode::None>();
            case DepthMode::Test:
                return byBlend.template operator()<kBilinear, kFast, kSpecular, DepthMode::Test>();
            case DepthMode::TestWrite:
                break;
        }
        return byBlend.template operator()<kBilinear, kFast, kSpecular, DepthMode::TestWrite>();
    };
    auto bySpecular = [&]<bool kBilinear, bool kFast>() -> SpanFunction {
        return v.specular ? byDepth.template operator()<kBilinear, kFast, true>()
                          : byDepth.template operator()<kBilinear, kFast, false>();
    };
    // Without a texture the filter and sampler flags have no effect on the pixels, so they are
    // pinned to false to avoid identical copies.
    if constexpr (!kTextured) {
        return bySpecular.template operator()<false, false>();
    } else {
        if (v.bilinear) {
            return v.fastTexture ? bySpecular.template operator()<true, true>()
                                 : bySpecular.template operator()<true, false>();
        }
        return v.fastTexture ? bySpecular.template operator()<false, true>()
                             : bySpecular.template operator()<false, false>();
    }
}

}  // namespace platform::raster
