// A polygon of a triangle mesh: its vertex indices, the clipped polygon of
// the current frame, material and light.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Plane.h"

class TriMesh;
class Material;
class SoftRenderTarget;

struct Face {
    static constexpr int kMaxVertices = 4;
    static constexpr int kMaxClipped = 8;  // a triangle clipped by five planes

    Face() = default;

    // normalise((P1 - P0) x (P2 - P0)) into the mesh's model-space normal.
    void ComputeNormal();
    // False for a two-sided face; otherwise whether the first vertex, seen from
    // the eye, lies in front of the view-space normal.
    bool IsBackFacing() const;
    // Clips the clipped polygon (view space) against a plane: -1 nothing left,
    // 0 unchanged, else the new vertex count.
    int ClipToPlane(const Plane& plane);

    // The software rasteriser's edge set-ups (false when the face lies wholly
    // above or below the target) and fills (writeOnly 0: depth test and write).
    bool SetupFlatEdges(SoftRenderTarget* target);
    bool SetupAffineEdges(SoftRenderTarget* target);
    bool SetupPerspectiveEdges(SoftRenderTarget* target);
    bool SetupPerspectiveLitEdges(SoftRenderTarget* target);
    void FillFlat(SoftRenderTarget* target, uint8_t writeOnly);
    void FillAffine(SoftRenderTarget* target, uint8_t writeOnly);
    void FillPerspective(SoftRenderTarget* target, uint8_t writeOnly);
    void FillPerspectiveLit(SoftRenderTarget* target, uint8_t writeOnly);
    // Puts the face's rows into the target's span trees (the depth tree's
    // draw, nearest faces first).
    void RasterizeToSpans(SoftRenderTarget* target);

    int32_t index = 0;  // in the mesh's face array
    TriMesh* mesh = nullptr;
    int32_t vertexCount = 3;
    int32_t vertices[kMaxVertices] = {};
    int32_t clippedCount = 0;
    int32_t clipped[kMaxClipped] = {};  // indices into the mesh's screen vertices
    int32_t normalIndex = 0;
    Material* material = nullptr;
    float light = 0.0f;  // 0 to 1
    uint32_t draw = 0;
    uint32_t twoSided = 0;
    uint16_t tag = 0;
};
