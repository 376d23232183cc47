// The fills' row walk: turns each row of the edge tables into a span of the
// given kind, clipped to the row's limits, and hands it on.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/soft/EdgeTables.h"
#include "LIBWIN/engine/soft/Span.h"

// Builds the span of one edge-table row; false when nothing of the row is
// left after clipping. Start values belong to pixel x0. texture is the
// material's readable texture, or null.
bool BuildRowSpan(const Material* material, uint16_t tag, const Texture* texture, SoftRenderTarget& target,
                  EdgeKind kind, int32_t row, Span& span);

// Draws the rows of the edge tables with the writer of the kind and mode
// (writeOnly 0: depth test and write).
void FillRows(const Material* material, uint16_t tag, SoftRenderTarget* target, EdgeKind kind,
              uint8_t writeOnly);

// Points g_SpanRow at the row of the target.
void SelectSpanRow(SoftRenderTarget& target, int32_t row);
