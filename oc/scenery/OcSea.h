// The animated sea surface that follows the camera: a grid rebuilt every
// rendered frame from a fixed wave function, textured with 18 water frames
// played back and forth, one every 80 ms.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/mesh/TriMesh.h"

class Material;

inline constexpr int kWaterFrameCount = 18;
inline constexpr uint32_t kWaterFrameMs = 80;
inline constexpr float kWaveAmplitude = 0.45f;
// Angle units per grid line of the wave function.
inline constexpr int kWaveAngleStep = 14560;

class OcSea : public TriMesh {
  public:
    OcSea();
    ~OcSea() override;
    void DrawD3D(Camera* camera) override;
    int32_t Prepare(Camera* camera) override;
    void DrawSoftware(Camera* camera) override;

    // Materials, textures and mesh storage for a grid of columns x rows vertices.
    void Create(int32_t columnCount, int32_t rowCount, float cellSize);
    // Frees the vertex and face storage and the water-frame table (the
    // materials belong to the world).
    void Release();
    // Rebuilds the grid around the camera's placement.
    void BuildGrid(const Camera& camera);
    // Advances the water frame when 80 ms have passed.
    void StepWaterFrame();

    int32_t columns = 0;
    int32_t rows = 0;
    float width = 0.0f;
    float depth = 0.0f;
    float cell = 0.0f;
    float originX = 0.0f;
    float originZ = 0.0f;
    float amplitude = kWaveAmplitude;
    uint32_t phase = 0;  // a 16-bit angle
    int32_t waterFrameCount = kWaterFrameCount;
    int32_t waterFrame = 0;
    int32_t waterFrameStep = 1;
    Material* waterFrames[kWaterFrameCount] = {};
    Material* waterLight = nullptr;
    Material* waterShadow = nullptr;
};

// The wave height at world grid column x and row z (whole grid lines).
float OC_WaveHeight(int32_t x, int32_t z, int32_t rows, float amplitude, uint32_t phase);

// Program-wide values of the sea: the water frame timer is started expired,
// the above-water fade start is chosen at each creation.
extern float g_SeaFadeStart;
inline constexpr float kSeaUnderwaterFadeStart = 0.98f;
