// The sky model with its cloud layer. The layer follows the camera overhead,
// is drawn first and neither tests nor writes depth, so it lies behind
// everything; the water fades into the sky preset's colour in the distance.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"

inline constexpr int kSkyPresetCount = 5;

class OcSky : public ObjectGroup {
  public:
    OcSky();
    ~OcSky() override;
    // Every named object of "sky.lmo" becomes a cloud mesh.
    TriMesh* CreateMesh() override;
    // Picks the cloud picture and preset, then places the layer: recentred,
    // turned a quarter about x, scaled by (sx, sy, sz), moved to (px, py, pz).
    void SetClouds(float sx, float sy, float sz, float px, float py, float pz);

    // The colour of the current preset (r, g, b, 0 to 1).
    const Vec3& PresetColour() const;

    int32_t preset = 0;
    Vec3 presets[kSkyPresetCount] = {
        {0.443137f, 0.560784f, 0.788235f}, {0.529412f, 0.690196f, 0.909804f},
        {0.380392f, 0.603922f, 0.815686f}, {0.396078f, 0.596078f, 0.905882f},
        {0.407843f, 0.568627f, 0.776471f},
    };
};

class OcCloudMesh : public TriMesh {
  public:
    OcCloudMesh() = default;
    ~OcCloudMesh() override = default;
    void DrawD3D(Camera* camera) override;
    int32_t Prepare(Camera* camera) override;
    void DrawSoftware(Camera* camera) override;
};

// The name the cloud texture takes for preset n: the part from "CLOUD" on
// becomes "CLOUD<n>.bmp". False, with name unchanged, when the name holds no
// "CLOUD" or the new name would not fit size bytes.
bool OC_RenameCloudTexture(char* name, size_t size, int n);
