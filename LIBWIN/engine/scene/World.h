// One scene: its object groups, cameras, lights and materials, an ambient light
// level and a default group. The world owns everything in its lists.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/scene/LinkedList.h"

class ObjectGroup;
class Camera;
class Light;
class Material;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Gives the group to this world (group and its meshes); returns the group count.
    int32_t AddGroup(ObjectGroup* group);
    void AddCamera(Camera* camera);
    void AddLight(Light* light);
    // First material whose name equals name byte for byte, else null.
    Material* FindMaterial(const char* name) const;
    // Every enabled camera: build its view, prepare the lights, draw every group.
    void Render();
    // Reads a ".lmo" model file into group (or a new plain group when null) and
    // adds the group to this world. flags bit 0: texture maps, bit 1: keyframes.
    // Returns the number of named objects read, or -1 with the world and the
    // group left as they were (a group of the caller's that was in no world
    // stays the caller's). Defined by the model loader.
    int32_t LoadModel(const char* path, ObjectGroup* group, uint32_t flags);

    World* prev = nullptr;
    World* next = nullptr;
    LinkedList<ObjectGroup> groups;
    LinkedList<Camera> cameras;
    LinkedList<Light> lights;
    LinkedList<Material> materials;
    ObjectGroup* defaultGroup = nullptr;  // also the first member of groups
    // What a back-facing face receives and what the directional light adds.
    float ambient = 0.001f;
};
