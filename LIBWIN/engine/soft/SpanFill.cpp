/*
 * Turns the rows held in g_EdgeTables into clipped spans and passes each to the writer chosen by
 * kind and mode. The tables must already be set up for the polygon, with the same kind. FillRows
 * is the direct path: it builds a span, points g_SpanRow at its row and calls the writer, which
 * reads that shared state. The span trees use BuildRowSpan and SelectSpanRow separately, with
 * insertion in between.
 */
#include "LIBWIN/engine/soft/SpanFill.h"

#include <algorithm>
#include <cstddef>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/soft/SoftRaster.h"

namespace {

using SpanWriter = void (*)(Span*);

// Indexed by [kind][writeOnly].
constexpr SpanWriter kWriters[4][2] = {
    {DrawSpanFlatDepthTest, DrawSpanFlatDepthWrite},
    {DrawSpanAffineDepthTest, DrawSpanAffineDepthWrite},
    {DrawSpanPerspectiveDepthTest, DrawSpanPerspectiveDepthWrite},
    {DrawSpanPerspectiveLitDepthTest, DrawSpanPerspectiveLitDepthWrite},
};

}  // namespace

void FillRows(const Material* material, uint16_t tag, SoftRenderTarget* target, EdgeKind kind,
              uint8_t writeOnly) {
    if (target == nullptr || !TargetIsDrawable(*target)) return;
    const Texture* texture = ReadableTexture(material);
    // Only flat spans can do without texels.
    if (kind != EdgeKind::Flat && texture == nullptr) return;
    const SpanWriter writer = kWriters[static_cast<int>(kind)][writeOnly != 0 ? 1 : 0];
    // The table's end row is exclusive but the viewport's bottom is inclusive, hence the + 1:
    // table rows 5 to 20 in a viewport from 8 to 15 draw rows 8 to 15.
    const int32_t first = std::max(g_EdgeTables.firstRow, target->top);
    const int32_t end = std::min(g_EdgeTables.endRow, target->bottom + 1);
    Span span;
    for (int32_t row = first; row < end; ++row) {
        if (!BuildRowSpan(material, tag, texture, *target, kind, row, span)) continue;
        SelectSpanRow(*target, row);
        writer(&span);
    }
}

void SelectSpanRow(SoftRenderTarget& target, int32_t row) {
    // The colour buffer is addressed by screen row, the depth buffer by row within the viewport,
    // so row must not be above target.top.
    g_SpanRow.colour = target.colour + static_cast<ptrdiff_t>(row) * target.pitch;
    g_SpanRow.depth =
        target.depth.data() + static_cast<size_t>(row - target.top) * static_cast<size_t>(target.width);
}

bool BuildRowSpan(const Material* material, uint16_t tag, const Texture* texture, SoftRenderTarget& target,
                  EdgeKind kind, int32_t row, Span& span) {
    const EdgeValues& l = g_EdgeTables.left[row];
    const EdgeValues& r = g_EdgeTables.right[row];
    float w = r.x - l.x;
    // Written as a negation so that a NaN width is rejected too, before it is used as a divisor.
    if (!(w > 0.0f)) return false;
    const float dz = (r.z - l.z) / w;
    const float du = (r.u - l.u) / w;
    const float dv = (r.v - l.v) / w;
    const float dl = (r.light - l.light) / w;
    float leftX = l.x, rightX = r.x;
    float z = l.z, u = l.u, v = l.v, light = l.light;

    // The row's limits, never outside the viewport.
    const int32_t clipRight = std::min(target.rowClipRight[row], target.right + 1);
    const int32_t clipLeft = std::max(target.rowClipLeft[row], target.left);
    // Cutting the right end leaves the start values alone. With edges 2.5 and 10.75 and a limit of
    // 8, w goes from 8.25 to 6.25 and rightX becomes 8.
    if (static_cast<float>(clipRight) < rightX) {
        w -= static_cast<float>(static_cast<int32_t>(rightX) - clipRight);
        if (w <= 0.0f) return false;
        rightX = static_cast<float>(clipRight);
    }
    if (static_cast<float>(clipLeft) > leftX) {
        // Cutting the left end moves the start, so every value advances by the same distance: from
        // 2.5 to a limit of 5 is 2.5 steps.
        const float d = static_cast<float>(clipLeft) - leftX;
        leftX = static_cast<float>(clipLeft);
        z += d * dz;
        u += d * du;
        v += d * dv;
        light += d * dl;
        w -= static_cast<float>(static_cast<int32_t>(d));
        if (w <= 0.0f) return false;
    }
    const int32_t x0 = static_cast<int32_t>(leftX);
    // Zero or negative for a start at or right of column 0: leftX 2.75 gives x0 2 and f -0.75,
    // which takes the values back to the pixel's own column.
    const float f = static_cast<float>(x0) - leftX;
    z += f * dz;
    u += f * du;
    v += f * dv;
    light += f * dl;

    // Callers reuse one span for all rows, so this clears the previous row's values and keeps the
    // child links null.
    span = Span{};
    span.x0 = x0;
    // Edges at 2.2 and 2.8 both truncate to 2; the flat and affine writers and InsertSpanPieces
    // take such a span as empty.
    span.x1 = static_cast<int32_t>(rightX);
    span.width = static_cast<int32_t>(w);
    span.z = z;
    span.dz = dz;
    if (kind != EdgeKind::Flat) {
        span.u = u;
        span.du = du;
        span.v = v;
        span.dv = dv;
    }
    if (kind == EdgeKind::Flat || kind == EdgeKind::PerspectiveLit) {
        span.light = light;
        span.dlight = dl;
    }
    span.material = material;
    if (material != nullptr) {
        span.paletteIndex = material->paletteIndex;
        if (texture != nullptr) {
            span.texels = texture->pixels.data();
            span.textureShift = texture->log2Width;
            span.textureMask = texture->mask;
        }
    }
    span.tag = tag;
    span.target = &target;
    return true;
}
