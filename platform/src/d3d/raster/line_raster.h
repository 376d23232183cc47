// One-pixel lines and points, shaded through the same span writers.
#pragma once

#include "draw_setup.h"

namespace platform::raster {

// Steps along the major axis over the pixels whose centres lie between the
// ends, the last pixel excluded. Flat shading takes the colours of a.
void RasterLine(DrawSetup& setup, const Vertex& a, const Vertex& b);

// The pixel that contains (sx, sy).
void RasterPoint(DrawSetup& setup, const Vertex& v);

}  // namespace platform::raster
