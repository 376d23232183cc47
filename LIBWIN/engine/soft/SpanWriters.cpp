// The flat and affine span writers: every value steps linearly in 16.16.
#include "LIBWIN/engine/soft/FixedPoint.h"
#include "LIBWIN/engine/soft/SoftRaster.h"

namespace {

// Where a span's first pixel lies in both buffers; the loops index the two with the same i.
struct RowPointers {
    uint8_t* colour;
    uint16_t* depth;
};

RowPointers SpanStart(const Span& span) {
    // Colour columns count from the buffer's edge, depth columns from the viewport's: with left 40
    // and x0 50 the offsets are 50 and 10.
    return {g_SpanRow.colour + span.x0, g_SpanRow.depth + (span.x0 - span.target->left)};
}

template <bool DepthTest>
void DrawFlat(Span* span) {
    const int32_t count = span->x1 - span->x0;
    if (count <= 0) return;
    auto [colour, depth] = SpanStart(*span);
    // Depth and light are converted once here, so the loop needs only integer additions per pixel.
    int32_t z = RoundToFixed(span->z * kFixedOne);
    const int32_t dz = RoundToFixed(span->dz * kFixedOne);
    int32_t light = RoundToFixed(span->light * kLightFixedScale);
    const int32_t dlight = RoundToFixed(span->dlight * kLightFixedScale);
    // Depth-tested faces are the untextured mesh faces, all in one colour ramp.
    const uint8_t* ramp = g_LightMap[DepthTest ? kUntexturedLightRow : span->paletteIndex];
    for (int32_t i = 0; i < count; ++i) {
        // The upper half is the stored depth: z 0x12348000 gives 0x1234.
        const auto pixelDepth = static_cast<uint16_t>(static_cast<uint32_t>(z) >> 16);
        // At equal depth the pixel already there stays, so drawing order decides between coplanar
        // faces. A depth of 0 never passes the test.
        if (!DepthTest || pixelDepth > depth[i]) {
            colour[i] = ramp[LightLevel(light)];
            depth[i] = pixelDepth;
        }
        // The steps are taken for hidden pixels too; otherwise later pixels would get values
        // belonging to earlier columns.
        z = AddWrapped(z, dz);
        light = AddWrapped(light, dlight);
    }
}

template <bool DepthTest>
void DrawAffine(Span* span) {
    const int32_t count = span->x1 - span->x0;
    if (count <= 0 || span->texels == nullptr) return;
    auto [colour, depth] = SpanStart(*span);
    int32_t z = RoundToFixed(span->z * kFixedOne);
    const int32_t dz = RoundToFixed(span->dz * kFixedOne);
    // Unlike depth, u and v are not multiplied by kFixedOne: they must arrive already scaled by
    // 65536, since the loop takes the texel number from v >> 16 and u >> 16.
    int32_t u = RoundToFixed(span->u);
    const int32_t du = RoundToFixed(span->du);
    int32_t v = RoundToFixed(span->v);
    const int32_t dv = RoundToFixed(span->dv);
    const uint8_t* texels = span->texels;
    const int32_t shift = span->textureShift;
    const uint32_t mask = static_cast<uint32_t>(span->textureMask);
    for (int32_t i = 0; i < count; ++i) {
        const auto pixelDepth = static_cast<uint16_t>(static_cast<uint32_t>(z) >> 16);
        if (!DepthTest || pixelDepth > depth[i]) {
            // The index wraps over the whole texture: past the width runs on
            // into the next texel row.
            const uint32_t at = (static_cast<uint32_t>(v >> 16) << shift) + static_cast<uint32_t>(u >> 16);
            // With shift 8 and mask 65535, v at row 2 and u at column 300 give 2 x 256 + 300 =
            // 812, which is row 3, column 44. The mask also brings negative coordinates back
            // inside: row 0, column -1 reads texel 65535.
            colour[i] = texels[at & mask];
            depth[i] = pixelDepth;
        }
        z = AddWrapped(z, dz);
        u = AddWrapped(u, du);
        v = AddWrapped(v, dv);
    }
}

}  // namespace

void DrawSpanFlatDepthTest(Span* span) {
    DrawFlat<true>(span);
}
void DrawSpanFlatDepthWrite(Span* span) {
    DrawFlat<false>(span);
}
void DrawSpanAffineDepthTest(Span* span) {
    DrawAffine<true>(span);
}
void DrawSpanAffineDepthWrite(Span* span) {
    DrawAffine<false>(span);
}
