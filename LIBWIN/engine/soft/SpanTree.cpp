#include "LIBWIN/engine/soft/SpanTree.h"

#include <cstddef>
#include <cstdint>

#include "LIBWIN/engine/core/NodePool.h"
#include "LIBWIN/engine/core/ThreadedTree.h"
#include "LIBWIN/engine/soft/EdgeTables.h"
#include "LIBWIN/engine/soft/SoftRaster.h"
#include "LIBWIN/engine/soft/SpanFill.h"

namespace {

NodePool<Span, kSpanPoolSize> g_spans;

// The part [x0, x1) of a span, its start values moved to pixel x0.
void CutPiece(const Span& whole, int32_t x0, int32_t x1, Span& piece) {
    piece = whole;
    const auto moved = static_cast<float>(x0 - whole.x0);
    piece.u += moved * whole.du;
    piece.v += moved * whole.dv;
    piece.z += moved * whole.dz;
    piece.light += moved * whole.dlight;
    piece.x0 = x0;
    piece.x1 = x1;
    piece.width = x1 - x0;
    piece.left = piece.right = nullptr;
}

// Keeps the parts of [x0, x1) that no span of the tree at link covers.
int32_t InsertPieces(Span** link, const Span& whole, int32_t x0, int32_t x1) {
    int32_t kept = 0;
    while (x0 < x1) {
        Span* node = *link;
        if (node == nullptr) {
            Span* piece = AllocSpan();
            if (piece == nullptr) return kept;
            CutPiece(whole, x0, x1, *piece);
            *link = piece;
            return kept + 1;
        }
        if (x1 <= node->x0) {
            link = &node->left;
        } else if (x0 >= node->x1) {
            link = &node->right;
        } else {
            // The covered middle is dropped; the part left of the node goes
            // down its left side, the part right of it down its right side.
            if (x0 < node->x0) kept += InsertPieces(&node->left, whole, x0, node->x0);
            x0 = node->x1;
            link = &node->right;
        }
    }
    return kept;
}

void DrawTree(Span* root, int32_t row) {
    WalkInOrder(root, [row](Span* span) {
        if (span->target == nullptr) return;
        SelectSpanRow(*span->target, row);
        if (span->texels != nullptr) {
            DrawSpanPerspectiveDepthTest(span);
        } else {
            DrawSpanFlatDepthTest(span);
        }
    });
}

}  // namespace

Span* AllocSpan() {
    return g_spans.Alloc();
}

void FreeSpanTree(Span* root) {
    ReleaseTree(root, [](Span* span) { g_spans.Release(span); });
}

int SpansInUse() {
    return g_spans.InUse();
}

int32_t InsertSpanPieces(Span** root, const Span& span) {
    if (span.x1 <= span.x0) return 0;
    return InsertPieces(root, span, span.x0, span.x1);
}

void DrawSpanTree(Span* root, int32_t row) {
    DrawTree(root, row);
}

void RasterizePolygonToSpans(const RasterPolygon& polygon, SoftRenderTarget& target) {
    const Texture* texture = ReadableTexture(polygon.material);
    const EdgeKind kind = texture != nullptr ? EdgeKind::Perspective : EdgeKind::Flat;
    if (!SetupEdges(polygon, target, kind)) return;
    Span span;
    for (int32_t row = g_EdgeTables.firstRow; row < g_EdgeTables.endRow; ++row) {
        if (BuildRowSpan(polygon.material, polygon.tag, texture, target, kind, row, span))
            target.InsertSpan(row, span);
    }
}
