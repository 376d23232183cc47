/*
 * Turns a clipped polygon into a left and a right edge value for each screen row, ready for a span
 * fill. SetupEdges checks the target and texture, scales the corner values for the kind of fill,
 * clips the row range to the target, then steps down each edge and keeps the outermost crossings.
 * The result sits in one global table that the next set-up overwrites, so a fill must finish
 * before another polygon starts.
 */
#include <algorithm>
#include <cmath>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/soft/EdgeTables.h"
#include "LIBWIN/engine/soft/SoftRaster.h"

EdgeTables g_EdgeTables;

namespace {

// Screen coordinates beyond this are the sign of a broken projection; they
// would overflow the row arithmetic.
constexpr float kMaxScreenCoordinate = 1.0e6f;

constexpr int kValues = 5;  // x, z', U, V, l

bool NoRows() {
    g_EdgeTables.firstRow = g_EdgeTables.endRow = 0;
    return false;
}

int32_t TruncRow(float y) {
    return static_cast<int32_t>(y);
}

}  // namespace

bool TargetIsDrawable(const SoftRenderTarget& target) {
    return target.colour != nullptr && target.width > 0 && target.height > 0 && target.left >= 0 &&
           target.top >= 0 && target.bottom < kMaxTargetRows &&
           target.depth.size() >= static_cast<size_t>(target.width) * static_cast<size_t>(target.height);
}

const Texture* ReadableTexture(const Material* material) {
    const Texture* texture = material != nullptr ? material->texture.get() : nullptr;
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0) return nullptr;
    const size_t texels = static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height);
    if (texture->pixels.size() < texels || texture->log2Width < 0 || texture->log2Width > 30) return nullptr;
    // An index masked with this value cannot exceed it, so keeping the mask below the texel count
    // keeps lookups inside the pixels.
    if (texture->mask < 0 || static_cast<size_t>(texture->mask) >= texels) return nullptr;
    return texture;
}

bool SetupEdges(const RasterPolygon& polygon, const SoftRenderTarget& target, EdgeKind kind) {
    const int n = polygon.count;
    if (n < 3 || n > RasterPolygon::kMaxCorners || !TargetIsDrawable(target)) return NoRows();

    float texWidth = 0.0f, texHeight = 0.0f;
    if (kind != EdgeKind::Flat) {
        const Texture* texture = ReadableTexture(polygon.material);
        if (texture == nullptr) return NoRows();
        texWidth = static_cast<float>(texture->width);
        texHeight = static_cast<float>(texture->height);
    }

    // The polygon's values, vertex by vertex in clipped order.
    float values[RasterPolygon::kMaxCorners][kValues];
    float ys[RasterPolygon::kMaxCorners];
    float smallest = static_cast<float>(target.height + 1);
    float largest = -1.0f;
    for (int i = 0; i < n; ++i) {
        const RasterVertex& s = polygon.corners[i];
        // The comparisons are negated so that a NaN fails them too. The limit also keeps the float
        // to int32_t cast in TruncRow within range.
        if (!(std::fabs(s.sx) < kMaxScreenCoordinate) || !(std::fabs(s.sy) < kMaxScreenCoordinate)) {
            return NoRows();
        }
        const float z = s.rhw * kEdgeDepthScale;
        float* v = values[i];
        v[0] = s.sx;
        v[1] = z;
        v[2] = v[3] = v[4] = 0.0f;
        switch (kind) {
            case EdgeKind::Flat:
                v[4] = s.light;
                break;
            case EdgeKind::Affine:
                v[2] = s.u * texWidth * 65536.0f;
                v[3] = s.v * texHeight * 65536.0f;
                break;
            case EdgeKind::PerspectiveLit:
                v[4] = s.light;
                [[fallthrough]];
            case EdgeKind::Perspective:
                // U and V are multiplied by depth because only the products are linear on screen.
                // Dividing by z later leaves 24.8 texels: u 0.5 on a width of 64 gives 8192, which
                // is texel 32.
                v[2] = z * s.u * texWidth * 256.0f;
                v[3] = z * s.v * texHeight * 256.0f;
                break;
        }
        ys[i] = s.sy;
        smallest = std::min(smallest, s.sy);
        largest = std::max(largest, s.sy);
    }

    // A row belongs to the polygon when it lies below the top and not below the bottom: y from
    // 10.0 to 12.0 covers rows 11 and 12. From 10.2 to 10.8 no row is covered, and the set-up
    // still returns true with an empty range.
    int32_t topRow = TruncRow(smallest) + 1;
    int32_t endRow = TruncRow(largest) + 1;
    if (topRow > target.bottom || endRow < target.top) return NoRows();
    topRow = std::max(topRow, target.top);
    endRow = std::min(endRow, target.bottom);  // the bottom row itself is never drawn
    g_EdgeTables.firstRow = topRow;
    g_EdgeTables.endRow = std::max(endRow, topRow);
    for (int32_t row = topRow; row < endRow; ++row) {
        // Left starts to the right of right, so a row counts as empty until edges reach it;
        // crossings at 40 and 90 then give left 40 and right 90.
        g_EdgeTables.left[row].x = 1000.0f;
        g_EdgeTables.right[row].x = -1000.0f;
    }

    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const float py = ys[i], qy = ys[j];
        const int32_t rowP = TruncRow(py) + 1;
        const int32_t rowQ = TruncRow(qy) + 1;
        if (rowP == rowQ) continue;  // no row centre between the ends
        // The ends fall in different rows here, so qy - py cannot be zero.
        const float r = 1.0f / (qy - py);
        float slope[kValues], at[kValues];
        int32_t first, after;
        const float* start;
        float startY;
        if (rowQ > rowP) {
            first = rowP, after = rowQ, start = values[i], startY = py;
        } else {
            first = rowQ, after = rowP, start = values[j], startY = qy;
        }
        for (int k = 0; k < kValues; ++k) {
            slope[k] = (values[j][k] - values[i][k]) * r;
            // Moves from the upper end to the first whole row: from y 10.25 to row 11 is 0.75 of a
            // slope.
            at[k] = start[k] + (static_cast<float>(first) - startY) * slope[k];
        }
        if (first < topRow) {
            const float skipped = static_cast<float>(topRow - first);
            for (int k = 0; k < kValues; ++k) at[k] += skipped * slope[k];
            first = topRow;
        }
        after = std::min(after, endRow);
        for (int32_t row = first; row < after; ++row) {
            // Each edge is tried on both sides, so the polygon's winding does not matter.
            if (at[0] < g_EdgeTables.left[row].x) {
                g_EdgeTables.left[row] = EdgeValues{at[0], at[1], at[2], at[3], at[4]};
            }
            if (at[0] > g_EdgeTables.right[row].x) {
                g_EdgeTables.right[row] = EdgeValues{at[0], at[1], at[2], at[3], at[4]};
            }
            for (int k = 0; k < kValues; ++k) at[k] += slope[k];
        }
    }
    return true;
}
