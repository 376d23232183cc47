#include "LIBWIN/engine/scene/World.h"

#include <cstring>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/Light.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"

World::World() {
    defaultGroup = new ObjectGroup(this);
    defaultGroup->SetName("Default Object Group");
    groups.Append(defaultGroup);
}

World::~World() {
    groups.DeleteAll();
    cameras.DeleteAll();
    lights.DeleteAll();
    materials.DeleteAll();
    defaultGroup = nullptr;
}

int32_t World::AddGroup(ObjectGroup* group) {
    group->SetWorld(this);
    // A group handed over twice (the loader adds the group it fills, also one
    // the caller already added) must not be linked in again: that would make a
    // cycle of the list.
    for (const ObjectGroup* g = groups.first; g != nullptr; g = g->next)
        if (g == group) return groups.count;
    return groups.Append(group);
}

void World::AddCamera(Camera* camera) {
    camera->SetWorld(this);
    cameras.Append(camera);
}

void World::AddLight(Light* light) {
    light->world = this;
    lights.Append(light);
}

Material* World::FindMaterial(const char* name) const {
    if (name == nullptr) return nullptr;
    for (Material* m = materials.first; m != nullptr; m = m->next)
        if (m->name == name) return m;
    return nullptr;
}

void World::Render() {
    for (Camera* camera = cameras.first; camera != nullptr; camera = camera->next) {
        if (camera->disabled) continue;
        camera->BeginFrame();
        for (Light* light = lights.first; light != nullptr; light = light->next) light->Prepare(camera);
        for (ObjectGroup* group = groups.first; group != nullptr; group = group->next) group->Render(camera);
        camera->EndFrame();
    }
}
