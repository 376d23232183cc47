// The per-vertex arrays, model matrix and per-frame working buffers shared by
// every drawable. Virtual operations are kept in this order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/mesh/ScreenVertex.h"

class Camera;
class World;
class ObjectGroup;

struct TexCoord {
    float u, v;
};

struct VertexColour {
    float r, g, b, a;
};

enum MeshKind : int32_t { kMeshTriangles = 1, kMeshLine = 2 };

class MeshBase {
  public:
    static constexpr uint32_t kHidden = 0x01;    // neither prepared nor drawn
    static constexpr uint32_t kNoLights = 0x10;  // face lights keep their previous values
    static constexpr uint32_t kMorphing = 0x40;  // morph positions and normals are used
    static constexpr int32_t kCopyIndexBit = static_cast<int32_t>(0x80000000u);

    MeshBase();
    virtual ~MeshBase();
    // Every field and array except the list links; the index gets bit 31 set.
    virtual void CopyFrom(const MeshBase& other);
    // Frees, then allocates every per-vertex array for n vertices and
    // 3n + 100 screen vertices.
    virtual void AllocVertices(int32_t n);
    virtual void FreeVertices();
    // model <- model x m.
    virtual void Transform(const Mat4& m);
    // Every position <- (position, 1) x m.
    virtual void TransformVertices(const Mat4& m);
    virtual void ComputeRadius() = 0;
    virtual void DrawD3D(Camera* camera) = 0;
    virtual int32_t Prepare(Camera* camera) = 0;

    MeshBase(const MeshBase&) = delete;
    MeshBase& operator=(const MeshBase&) = delete;

    void SetWorld(World* newWorld) { world = newWorld; }
    void SetGroup(ObjectGroup* newGroup) { group = newGroup; }
    // The (morph) position of vertex i times the model matrix.
    Vec3 GetVertexPosition(int32_t i) const;
    // The box of the model-space positions; false (box untouched) without any.
    bool PositionBounds(Vec3& lo, Vec3& hi) const;
    // The positions the frame uses: the morph positions while morphing.
    const std::vector<Vec3>& ActivePositions() const {
        return (flags & kMorphing) ? morphPositions : positions;
    }

    MeshBase* prev = nullptr;
    MeshBase* next = nullptr;
    int32_t kind = 0;
    int32_t index = -1;
    World* world = nullptr;
    ObjectGroup* group = nullptr;
    std::string name;  // empty: no name
    uint32_t flags = 0;

    int32_t vertexCount = 0;
    std::vector<Vec3> positions;  // model space
    std::vector<Vec3> morphPositions;
    std::vector<Vec4> clipPositions;
    std::vector<TexCoord> texCoords;
    std::vector<VertexColour> colours;  // filled and drawn by game meshes only
    std::vector<float> vertexLights;
    std::vector<int32_t> faceUseCounts;  // faces using each vertex; set by the loader

    int32_t screenCount = 0;
    int32_t screenCapacity = 0;
    std::vector<ScreenVertex> screen;

    Mat4 model;
    Mat4 modelView;
    Mat4 modelViewProjection;
    int32_t averageLight = 1;  // 1: a vertex's light is the mean of its faces' lights
    uint8_t drawn = 0;         // set by the first prepare; the draws wait for it
    float radius = 0.0f;
};
