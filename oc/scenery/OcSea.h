// The sea surface and its under-water backdrop.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/mesh/TriMesh.h"

class Material;

class OcSea : public TriMesh {
  public:
    int32_t columns = 0, rows = 0;
    float width = 0.0f, depth = 0.0f;
    float cellSize = 8.0f;
    float gridOriginX = 0.0f, gridOriginZ = 0.0f;
    float waveAmplitude = 0.45f;
    uint32_t wavePhase = 0;  // a 16-bit angle
    Material* waterLight = nullptr;
};

class OcSeaBackdrop : public TriMesh {
  public:
    float underwaterTint[3] = {0.10585f, 0.2333f, 0.3941f};
};

extern OcSea* g_Sea;
extern OcSeaBackdrop* g_SeaBackdrop;
