// Triangle scan conversion: vertices snapped to 1/16 pixel, exact top-left
// fill rule with pixel centres at (x + 0.5, y + 0.5), one span per row.
#pragma once

#include "draw_setup.h"

namespace platform::raster {

// Draws one triangle. Flat shading takes the colours of a. reversed marks a
// triangle whose winding is opposite to its vertex order (odd strip triangles).
void RasterTriangle(DrawSetup& setup, const Vertex& a, const Vertex& b, const Vertex& c, bool reversed);

}  // namespace platform::raster
