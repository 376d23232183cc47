// Base of the lights: prepared once per camera, asked to light each face while
// the meshes are prepared. The base does nothing.
#pragma once

class World;
class Camera;
struct Face;

class Light {
  public:
    Light() = default;
    virtual void Prepare(Camera* camera);
    virtual void LightFace(Face* face);
    // After the two operations, so their order stays; lights own nothing.
    virtual ~Light() = default;

    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    World* world = nullptr;
    Light* prev = nullptr;
    Light* next = nullptr;
};
