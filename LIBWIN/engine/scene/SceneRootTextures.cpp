// Binding materials to their textures, kept apart from the rest of the root so
// that code using the scene without textures does not need the texture list.
#include "LIBWIN/D3DFrame/d3dtextr.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/scene/SceneRoot.h"

void SceneRoot::LoadTextures() {
    for (World* world = worlds.first; world != nullptr; world = world->next) {
        for (Material* m = world->materials.first; m != nullptr; m = m->next) {
            Texture* texture = m->texture.get();
            if (texture == nullptr) continue;
            if (Direct3DMode == 1) {
                texture->d3dTexture = GetTexture(texture->path.c_str());
            } else {
                // LoadBmp keeps the path it is given; read from a copy.
                const std::string path = texture->path;
                texture->LoadBmp(path);
            }
        }
    }
}
