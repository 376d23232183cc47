// One vertex on its way to the screen: a mesh vertex, or one made by clipping
// for the current frame.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Vec3.h"

struct ScreenVertex {
    Vec3 view;  // view-space position (recovered only for clipped faces)
    Vec4 clip;  // clip-space position
    float u, v;
    float r, g, b, a;
    float sx, sy, sz, rhw;
    float light;
    uint16_t projected;
};
