// The top of the engine's object graph: owns the worlds. Creating it fills the
// maths tables.
#pragma once

#include <cstdint>

#include "LIBWIN/engine/scene/LinkedList.h"
#include "LIBWIN/engine/scene/World.h"

class SceneRoot {
  public:
    SceneRoot();
    // Frees the materials, then deletes every world.
    ~SceneRoot();
    SceneRoot(const SceneRoot&) = delete;
    SceneRoot& operator=(const SceneRoot&) = delete;

    int32_t AddWorld(World* world);
    void RenderAll();
    // Binds every material's texture: the texture list's Direct3D texture, or
    // the BMP pixels with the software renderer. Failures leave a texture empty.
    void LoadTextures();
    // Frees every material's texture, then the materials; the lists stay.
    void FreeMaterials();

    LinkedList<World> worlds;
};
