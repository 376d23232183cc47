// Building blocks of the demo models: meshes made of simple solids, a
// texture atlas of colour swatches, keyframe nodes described by their pivot
// and absolute poses, and the writing of a model with both texture sets.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/demodata/bmp_writer.h"
#include "tools/demodata/lmo_writer.h"

namespace demodata {

inline LmoVec3 operator+(LmoVec3 a, LmoVec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline LmoVec3 operator-(LmoVec3 a, LmoVec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline LmoVec3 operator*(LmoVec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
LmoVec3 Cross(LmoVec3 a, LmoVec3 b);
LmoVec3 Normalised(LmoVec3 v);
constexpr float kDegrees = 3.14159265f / 180.0f;

// A part of the picture that a material's faces are mapped into.
struct UvRect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    LmoUv At(float s, float t) const { return {u0 + (u1 - u0) * s, v0 + (v1 - v0) * t}; }
};

// Geometry of one mesh. Solids get their own vertices, so each keeps the
// mapping of its own material.
class MeshBuilder {
  public:
    explicit MeshBuilder(std::string name) { mesh_.name = std::move(name); }

    uint16_t Vertex(LmoVec3 p, LmoUv uv);
    // Corners counter-clockwise seen from the side the face looks to.
    void Triangle(uint16_t a, uint16_t b, uint16_t c, uint16_t material);
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t material);
    // A flat quad from four corners (counter-clockwise), mapped onto the rect.
    void Panel(LmoVec3 a, LmoVec3 b, LmoVec3 c, LmoVec3 d, uint16_t material, const UvRect& uv);
    void Tri(LmoVec3 a, LmoVec3 b, LmoVec3 c, uint16_t material, const UvRect& uv);
    // An axis-aligned box from its two corners.
    void Box(LmoVec3 lo, LmoVec3 hi, uint16_t material, const UvRect& uv);
    // A prism of `sides` sides along from->to, radius r0 at from and r1 at to,
    // closed at both ends.
    void Tube(LmoVec3 from, LmoVec3 to, float r0, float r1, int sides, uint16_t material, const UvRect& uv);
    // A squashed sphere of `rings` x `sides`.
    void Ellipsoid(LmoVec3 centre, LmoVec3 radii, int rings, int sides, uint16_t material, const UvRect& uv);

    // Turns the faces from `first` on so that they look away from `inside`
    // (closed convex solids) or along `direction` (open surfaces).
    void OrientOutward(size_t first, LmoVec3 inside);
    void FaceToward(size_t first, LmoVec3 direction);

    size_t FaceCount() const { return mesh_.faces.size(); }
    size_t VertexCount() const { return mesh_.vertices.size(); }
    LmoMesh& Mesh() { return mesh_; }
    LmoMesh Take() { return std::move(mesh_); }

  private:
    LmoMesh mesh_;
};

// A model's colour swatches: one 8 x 8 cell per colour.
class SwatchAtlas {
  public:
    SwatchAtlas(std::string fileName, int width, int height)
        : file_(std::move(fileName)), width_(width), height_(height) {}
    // The inner part of the colour's cell (added on first use); throws when
    // the picture is full.
    UvRect Cell(const Rgb& colour);
    const std::string& FileName() const { return file_; }
    Picture Render() const;

  private:
    std::string file_;
    int width_, height_;
    std::vector<Rgb> colours_;
};

// Keyframe animation of one node given as absolute poses: offsets of the
// pivot from its rest place and orientations about the pivot.
struct NodePlan {
    std::string mesh;
    std::string parent;  // empty: a root node
    LmoVec3 pivot;       // rest place of the pivot, model space
    uint16_t flags1 = 0;
    std::vector<LmoVectorKey> offsets;  // value: offset from the rest place
    std::vector<LmoOrientationKey> turns;
    std::vector<LmoVectorKey> scales;
    std::vector<LmoMorphKey> morphs;
    std::vector<uint32_t> hideFrames;

    NodePlan& Offset(uint32_t frame, LmoVec3 offset);
    NodePlan& Turn(uint32_t frame, LmoQuat orientation);
    // Orientation built from turns about x, then y, then z (degrees).
    NodePlan& TurnXyz(uint32_t frame, float xDegrees, float yDegrees = 0.0f, float zDegrees = 0.0f);
    NodePlan& Scale(uint32_t frame, LmoVec3 scale);
};

struct TextureImage {
    std::string file;
    Picture picture;
};

// A model under construction: materials, meshes, nodes and its pictures.
class ModelKit {
  public:
    explicit ModelKit(std::string atlasFile, int atlasWidth = 64, int atlasHeight = 64)
        : atlas_(std::move(atlasFile), atlasWidth, atlasHeight) {}

    // A material coloured by a swatch of the atlas; returns its index.
    uint16_t SwatchMaterial(const std::string& name, Rgb colour, bool twoSided = false);
    UvRect SwatchUv(uint16_t material) const { return swatchUv_.at(material); }
    // A material with its own picture.
    uint16_t PictureMaterial(const std::string& name, Rgb colour, const std::string& file,
                             bool twoSided = false);

    void AddMesh(LmoMesh mesh) { model_.meshes.push_back(std::move(mesh)); }
    // The reference stays valid while the kit lives.
    NodePlan& AddNode(const std::string& mesh, const std::string& parent, LmoVec3 pivot, uint16_t flags1 = 0);
    void AddPicture(std::string file, Picture picture);

    // The model with nodes resolved into file tracks (a node without keys of
    // a kind gets a single rest key of that kind).
    LmoModel Finish(uint32_t startFrame, uint32_t endFrame);
    // The model file and every picture in the depth folders "24" (24-bit) and
    // "8" (8-bit, game palette) of the object folder.
    void Write(const std::filesystem::path& install, const std::string& folder, const std::string& modelFile,
               uint32_t startFrame, uint32_t endFrame);

  private:
    LmoModel model_;
    SwatchAtlas atlas_;
    std::map<uint16_t, UvRect> swatchUv_;
    std::deque<NodePlan> nodes_;  // AddNode hands out references: they must stay put
    std::vector<TextureImage> pictures_;
};

// Deterministic noise for textures: the same seed gives the same numbers.
class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next();
    // -amplitude .. amplitude
    int Jitter(int amplitude);

  private:
    uint32_t state_;
};

Rgb Shade(Rgb colour, float factor);
Rgb Mix(Rgb a, Rgb b, float t);
// Keeps opaque colours clear of the transparent black after 16-bit truncation.
Rgb Opaque(Rgb colour);

}  // namespace demodata
