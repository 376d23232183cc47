// A plane as normal and distance; p is inside when dot(normal, p) - d >= 0.
#pragma once

#include "LIBWIN/engine/math/Vec3.h"

struct Plane {
    Vec3 normal;
    float d;

    float Distance(const Vec3& p) const { return Vec3Dot(normal, p) - d; }
    bool Contains(const Vec3& p) const { return Distance(p) >= 0.0f; }
};
