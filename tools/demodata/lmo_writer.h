// Writer of ".lmo" model files: the chunk stream the engine's model loader
// reads (meshes, materials with their texture maps, keyframe nodes and
// tracks). Coordinates are given in the engine's axes (x right, y up,
// z forward); the file keeps y and z exchanged, as the loader expects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LIBWIN/engine/loader/ModelChunks.h"
#include "tools/demodata/bmp_writer.h"

namespace demodata {


// Node header flags1 bit that hides the mesh when the model is loaded.
inline constexpr uint16_t kLmoNodeHidden = 0x0800;
// Node header parent id of a node without parent.
inline constexpr uint16_t kLmoNoParent = 0xFFFF;
// Track header flags: how a track continues past its last key.
inline constexpr uint16_t kLmoTrackOnce = 0;
inline constexpr uint16_t kLmoTrackRepeat = 2;
inline constexpr uint16_t kLmoTrackLoop = 3;

struct LmoVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Picture coordinates: u from the left edge, v from the top row.
struct LmoUv {
    float u = 0.0f, v = 0.0f;
};

// A triangle whose corners a, b, c turn counter-clockwise seen from the side
// it faces: (b - a) x (c - a) points out of the surface.
struct LmoFace {
    uint16_t a = 0, b = 0, c = 0;
    uint16_t material = 0;  // index into the model's materials
};

struct LmoMaterial {
    std::string name;
    Rgb ambient, diffuse, specular;
    bool twoSided = false;
    std::string textureMap;  // file name next to the model, or empty
    std::string bumpMap;     // file name, or empty
};

struct LmoMesh {
    std::string name;
    std::vector<LmoVec3> vertices;
    std::vector<LmoUv> uvs;  // empty, or one per vertex
    std::vector<LmoFace> faces;
    // The mesh matrix: axis rows and origin of the object's own frame.
    LmoVec3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    LmoVec3 origin;
};

// Key spline values; each is written only when it is not zero.
struct LmoSpline {
    float tension = 0.0f, continuity = 0.0f, bias = 0.0f, easeTo = 0.0f, easeFrom = 0.0f;
};

struct LmoVectorKey {
    uint32_t frame = 0;
    LmoVec3 value;
    LmoSpline spline;
};

// A turn relative to the key before it (the first key: to the rest pose).
struct LmoRotationKey {
    uint32_t frame = 0;
    float angle = 0.0f;  // radians
    LmoVec3 axis{0.0f, 0.0f, 1.0f};
    LmoSpline spline;
};

struct LmoMorphKey {
    uint32_t frame = 0;
    std::string target;  // name of the mesh whose shape this key takes
    LmoSpline spline;
};

template <class K>
struct LmoTrack {
    uint16_t flags = kLmoTrackOnce;
    std::vector<K> keys;  // a track without keys is not written
};

struct LmoNode {
    uint16_t id = 0;
    std::string meshName;
    uint16_t parent = kLmoNoParent;  // id of the parent node
    uint16_t flags1 = 0, flags2 = 0;
    std::string instanceName;  // written when not empty
    std::optional<LmoVec3> pivot;
    LmoTrack<LmoVectorKey> position;
    LmoTrack<LmoRotationKey> rotation;
    LmoTrack<LmoVectorKey> scale;
    LmoTrack<LmoMorphKey> morph;
    LmoTrack<uint32_t> hide;  // frames at which the mesh turns hidden, shown, hidden, ...
};

struct LmoModel {
    std::vector<LmoMaterial> materials;
    std::vector<LmoMesh> meshes;
    bool keyframes = false;  // write the keyframe data (segment and nodes)
    uint32_t startFrame = 0, endFrame = 0;
    std::vector<LmoNode> nodes;  // a parent before its children
};

// Quaternions in the engine's convention: (axis sin(t/2), cos(t/2)); a x b is
// the Hamilton product.
struct LmoQuat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};
LmoQuat LmoAxisAngle(LmoVec3 axis, float radians);
LmoQuat LmoQuatMul(const LmoQuat& a, const LmoQuat& b);

struct LmoOrientationKey {
    uint32_t frame = 0;
    LmoQuat orientation;  // absolute
};
// The file keeps each rotation key as the turn from the key before it: the
// loader rebuilds key i's orientation as turn(i) x orientation(i - 1).
std::vector<LmoRotationKey> LmoRelativeRotationKeys(const std::vector<LmoOrientationKey>& keys);

// The whole file image. Throws std::invalid_argument on a model the format
// cannot hold (a count above 65535, a face or material index out of range, a
// uv array of the wrong size, a node naming no mesh).
std::vector<uint8_t> EncodeLmo(const LmoModel& model);
void WriteLmo(const std::filesystem::path& path, const LmoModel& model);

}  // namespace demodata
