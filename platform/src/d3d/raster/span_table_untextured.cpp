/*
 * Instantiates the writers that shade from interpolated colours alone.
 */
#include "span_selection.h"

namespace platform::raster {

SpanFunction SelectUntexturedSpan(const SpanVariant& variant) {
    return SelectSpanOfClass<false, false>(variant);
}

}  // namespace platform::raster
