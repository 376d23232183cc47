// Scratch state shared by one edge set-up and the fill that follows it: the
// face's rows and the left and right edge values of each row.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/soft/RasterPolygon.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

class Material;
class Texture;

struct EdgeValues {
    float x, z, u, v, light;
};

struct EdgeTables {
    int32_t firstRow = 0;
    int32_t endRow = 0;  // after the last row
    EdgeValues left[kMaxTargetRows];
    EdgeValues right[kMaxTargetRows];
};

extern EdgeTables g_EdgeTables;

// What an edge set-up carries along the edges besides x and depth.
enum class EdgeKind { Flat, Affine, Perspective, PerspectiveLit };

// Whether the target has a colour buffer, a depth buffer for its viewport and
// rows the tables can hold.
bool TargetIsDrawable(const SoftRenderTarget& target);

// The material's texture when its texels can be read for the whole
// width x height, else null (a bitmap that failed to load has none).
const Texture* ReadableTexture(const Material* material);

// Fills the edge tables for the polygon; false (with no rows) when it lies
// wholly above or below the target or cannot be drawn.
bool SetupEdges(const RasterPolygon& polygon, const SoftRenderTarget& target, EdgeKind kind);
