/*
 * Ties groups, cameras and lights to one world and draws them. Each adder first lets ReadyToJoin
 * take the item out of its former world's list, then sets the new world and appends it. Render
 * repeats the whole scene for each enabled camera, between BeginFrame and EndFrame.
 */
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
    // The default group goes with this list, so it must not be deleted separately.
    groups.DeleteAll();
    cameras.DeleteAll();
    lights.DeleteAll();
    materials.DeleteAll();
    defaultGroup = nullptr;
}

// An item handed over twice (the loader adds the group it fills, also one the
// caller already added) is not linked in again.
int32_t World::AddGroup(ObjectGroup* group) {
    // This reads the group's old world and so must precede SetWorld. A group that already names
    // this world but is not yet linked still gets appended.
    if (!ReadyToJoin(this, group->world, &World::groups, group)) return groups.count;
    group->SetWorld(this);
    return groups.Append(group);
}

void World::AddCamera(Camera* camera) {
    if (!ReadyToJoin(this, camera->world, &World::cameras, camera)) return;
    camera->SetWorld(this);
    cameras.Append(camera);
}

void World::AddLight(Light* light) {
    if (!ReadyToJoin(this, light->world, &World::lights, light)) return;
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
