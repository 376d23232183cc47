// One straight segment between two points, drawn one pixel wide: a Direct3D
// line list, or a depth-tested line into the software target.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/math/Plane.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/mesh/MeshBase.h"

class SoftRenderTarget;

class LineObject : public MeshBase {
  public:
    LineObject();
    ~LineObject() override;
    void ComputeRadius() override {}
    void DrawD3D(Camera* camera) override;
    // Clips and projects the segment for the camera; returns 0.
    int32_t Prepare(Camera* camera) override;

    // Kind 2 with two vertices.
    void Init();
    void SetPoints(const Vec3& a, const Vec3& b);
    // Returns the number of screen vertices left: 0 or 2.
    int32_t ClipAndProject(Camera* camera);
    // Clips the segment's view-space ends: 0 unchanged, -1 outside, 2 cut.
    int ClipToPlane(const Plane& plane);
    // Depth-tested Bresenham line in the line's palette colour.
    void DrawSoftware(SoftRenderTarget* target);

    uint8_t hidden = 0;  // neither prepared nor drawn
    uint8_t colour = 0;  // palette index for the software renderer

  private:
    bool HasEnds() const;
};
