/*
 * Instantiates the textured writers that step texel coordinates linearly, without division.
 */
#include "span_selection.h"

namespace platform::raster {

SpanFunction SelectAffineSpan(const SpanVariant& variant) {
    return SelectSpanOfClass<true, false>(variant);
}

}  // namespace platform::raster
