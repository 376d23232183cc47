// The gradient wall that closes the view under water: 160 m across, from 5 m
// above to 40 m below the surface, 80 m ahead of the camera. Drawn only with
// Direct3D while the camera is under water.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/mesh/TriMesh.h"

struct OcRgba {
    float r, g, b, a;
};

class OcSeaBackdrop : public TriMesh {
  public:
    OcSeaBackdrop();
    ~OcSeaBackdrop() override;
    void DrawD3D(Camera* camera) override;
    int32_t Prepare(Camera* camera) override;

    float halfWidth = 80.0f;
    float height = 40.0f;
    float distance = 80.0f;
    OcRgba topColour{0.2117f, 0.4039f, 0.6f, 0.0f};
    OcRgba bottomColour{0.0f, 0.0627f, 0.1882f, 0.0f};
    Vec3 underwaterTint{0.10585f, 0.2333f, 0.3941f};  // (top + bottom) / 2
};
