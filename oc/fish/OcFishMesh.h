// The mesh of a fish model: the engine's transform, lighting and clipping,
// with its own drawing so a fish looks right from both sides of the surface.
// From above, a submerged fish near the camera is a faint additive ghost; from
// below it fades into the water colour with depth and picks up the moving
// surface light near the top. The software renderer skips a submerged fish
// seen from above.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/mesh/TriMesh.h"

class OcFishMesh : public TriMesh {
  public:
    OcFishMesh() = default;
    ~OcFishMesh() override = default;
    void DrawD3D(Camera* camera) override;
    void DrawSoftware(Camera* camera) override;

    void DrawAboveWater();
    void DrawUnderwater();
};

// A colour word (alpha, red, green, blue bytes) from factors 0 to 1; each
// factor is clamped to 0..1 and each byte to 0..255.
uint32_t FishColourWord(float alpha, float red, float green, float blue);
