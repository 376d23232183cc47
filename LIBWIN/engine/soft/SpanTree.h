// The pool of spans that the per-row span trees of a target are built from.
#pragma once

#include "LIBWIN/engine/soft/Span.h"

// Null when the pool is used up (the piece is then not kept).
inline constexpr int kSpanPoolSize = 16384;
Span* AllocSpan();
// Returns every span of the tree to the pool.
void FreeSpanTree(Span* root);
int SpansInUse();
