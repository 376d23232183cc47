// A strict reader of the model files the generator writes, independent of
// the engine's loader: every chunk must lie inside its parent.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/demodata/lmo_writer.h"

namespace lmotest {

using demodata::LmoQuat;
using demodata::LmoUv;
using demodata::LmoVec3;

struct ReadMaterial {
    std::string name;
    demodata::Rgb ambient;
    bool twoSided = false;
    std::string map, bump;
};

struct ReadMesh {
    std::string name;
    std::vector<LmoVec3> vertices;               // engine axes
    std::vector<LmoUv> uvs;                      // v from the top row
    std::vector<std::array<uint16_t, 3>> faces;  // as on disk
    std::vector<std::string> faceMaterial;       // per face, empty when none
    float matrix[12] = {};
};

struct ReadKey {
    uint32_t frame = 0;
    uint16_t splineFlags = 0;
    float spline[5] = {};  // tension, continuity, bias, ease to, ease from
    float value[4] = {};   // vectors in engine axes; rotation: angle then axis
    std::string name;      // morph target
    LmoQuat absolute;      // rotation keys: accumulated orientation
};

struct ReadTrack {
    uint16_t flags = 0;
    uint32_t declaredKeys = 0;
    std::vector<ReadKey> keys;
};

struct ReadNode {
    uint16_t id = 0;
    std::string name;
    uint16_t flags1 = 0, flags2 = 0, parent = 0;
    bool hasPivot = false;
    LmoVec3 pivot;
    std::map<uint16_t, ReadTrack> tracks;  // by chunk id
};

struct ReadModel {
    std::vector<ReadMaterial> materials;
    std::vector<ReadMesh> meshes;
    bool hasKeyframes = false;
    uint32_t start = 0, end = 0;
    std::vector<ReadNode> nodes;

    const ReadMesh* Mesh(const std::string& name) const;
    const ReadMaterial* Material(const std::string& name) const;
    const ReadNode* Node(const std::string& name) const;
};

// Throws std::runtime_error on anything malformed.
ReadModel ReadLmo(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

struct BmpInfo {
    int width = 0, height = 0, bits = 0;
    std::vector<demodata::Rgb> palette;
};
// Throws std::runtime_error when the file is not an uncompressed BMP.
BmpInfo ReadBmpInfo(const std::filesystem::path& path);

}  // namespace lmotest
