// The engine's scene object: a named set of meshes placed by one Frame, with a
// bounding box and radius and an optional keyframe animation. Game objects
// derive from it and override its virtual operations (kept in this order).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LIBWIN/engine/math/Frame.h"
#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/math/Vec3.h"
#include "LIBWIN/engine/scene/LinkedList.h"

class World;
class Camera;
class MeshBase;
class TriMesh;
class KeyframeSet;
struct DepthNode;

class ObjectGroup {
  public:
    ObjectGroup();
    explicit ObjectGroup(World* world);
    // Frees the name, the meshes and the keyframe set.
    virtual ~ObjectGroup();
    // Copies placement, name, totals, bounds and the hidden flag (not the
    // meshes or keyframes, which stay owned by their group).
    virtual void CopyFrom(const ObjectGroup& other);
    // Creates a triangle mesh, attaches it and returns it (the loader calls it
    // for each named object of a model file).
    virtual TriMesh* CreateMesh();
    // End of a load: sort faces by texture, then compute the bounds.
    virtual void AfterLoad();
    // Prepares and draws every visible mesh for the camera.
    virtual void Render(Camera* camera);
    // Nothing in the base; returns 0.
    virtual int32_t Update(Camera* camera);

    ObjectGroup(const ObjectGroup&) = delete;
    ObjectGroup& operator=(const ObjectGroup&) = delete;

    void SetName(const char* text);
    void FreeName();
    // The group's world and the world of every mesh in its list.
    void SetWorld(World* newWorld);
    // Takes ownership of the mesh and gives it this group and its world.
    void AttachMesh(MeshBase* mesh);
    // First mesh whose name equals name byte for byte, else null.
    MeshBase* FindMesh(const char* meshName) const;
    // Every mesh's model matrix <- model x m.
    void Transform(const Mat4& m);
    // The 16-bit tag of every face of every triangle mesh.
    void SetFaceTag(uint16_t tag);
    // Untextured faces first, then faces grouped by texture file path.
    void SortFacesByTexture();
    // Box over every triangle mesh's vertices; radius = length of the maximum corner.
    void ComputeBounds();

    Frame frame;
    ObjectGroup* prev = nullptr;
    ObjectGroup* next = nullptr;
    World* world = nullptr;
    std::string name;  // empty: no name
    int32_t meshCount = 0;
    int32_t faceCount = 0;
    int32_t vertexCount = 0;
    LinkedList<MeshBase> meshes;             // owned
    DepthNode* depthTree = nullptr;          // software face tree; unused in this system
    std::unique_ptr<KeyframeSet> keyframes;  // only when the loader was asked for them
    Vec3 boundsMin{0.0f, 0.0f, 0.0f};
    Vec3 boundsMax{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    uint8_t hidden = 0;
};
