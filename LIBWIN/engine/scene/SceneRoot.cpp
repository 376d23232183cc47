/*
 * Builds the maths tables on creation, passes rendering on to each world in list order, and tears
 * the scene down.
 */
#include "LIBWIN/engine/scene/SceneRoot.h"

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/math/MathTables.h"

SceneRoot::SceneRoot() {
    BuildMathTables();
}

SceneRoot::~SceneRoot() {
    // This walks the worlds, so it must run before they are deleted; their own destructors then
    // find empty material lists.
    FreeMaterials();
    worlds.DeleteAll();
}

int32_t SceneRoot::AddWorld(World* world) {
    return worlds.Append(world);
}

void SceneRoot::RenderAll() {
    for (World* world = worlds.first; world != nullptr; world = world->next) world->Render();
}

void SceneRoot::FreeMaterials() {
    for (World* world = worlds.first; world != nullptr; world = world->next) {
        for (Material* m = world->materials.first; m != nullptr; m = m->next) {
            if (m->texture) m->texture->Free();
            m->texture.reset();
        }
        world->materials.DeleteAll();
    }
}
