// The pool of spans that the per-row span trees of a target are built from.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/soft/RasterPolygon.h"
#include "LIBWIN/engine/soft/Span.h"

class SoftRenderTarget;

// Null when the pool is used up (the piece is then not kept).
inline constexpr int kSpanPoolSize = 16384;
Span* AllocSpan();
// Returns every span of the tree to the pool.
void FreeSpanTree(Span* root);
int SpansInUse();

// Keeps the parts of the span that no span of the tree at root covers;
// returns how many pieces were kept.
int32_t InsertSpanPieces(Span** root, const Span& span);
// Draws a row's tree, left to right, with depth testing.
void DrawSpanTree(Span* root, int32_t row);
// Puts the polygon's rows into the target's span trees (textured polygons
// perspective, the others flat).
void RasterizePolygonToSpans(const RasterPolygon& polygon, SoftRenderTarget& target);
