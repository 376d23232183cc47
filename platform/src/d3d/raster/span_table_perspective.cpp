/*
 * Instantiates the textured writers that divide by q per pixel.
 */
#include "span_selection.h"

namespace platform::raster {

SpanFunction SelectPerspectiveSpan(const SpanVariant& variant) {
    return SelectSpanOfClass<true, true>(variant);
}

}  // namespace platform::raster
