/*
 * Manages a group's meshes: takes them in, orders their faces by texture, measures them and draws
 * them. AttachMesh gives a mesh this group and its world before linking it, and the destructor
 * deletes whatever the list holds. AfterLoad belongs after the meshes are filled, because the sort
 * and the bounds read their faces and vertices. Render takes the Direct3D or the software path
 * from a global mode, and steps that touch faces skip meshes of other kinds.
 */
#include "LIBWIN/engine/scene/ObjectGroup.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/MeshBase.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/mesh/DepthTree.h"
#include "LIBWIN/engine/soft/SoftRenderTarget.h"

namespace {

TriMesh* AsTriMesh(MeshBase* mesh) {
    return mesh->kind == kMeshTriangles ? static_cast<TriMesh*>(mesh) : nullptr;
}

// The texture file path of a face, or null when it has no material, the
// material no texture or the texture no path.
const char* TexturePathOf(const Face& face) {
    if (face.material == nullptr || !face.material->texture || face.material->texture->path.empty())
        return nullptr;
    return face.material->texture->path.c_str();
}

// Untextured faces first, then by texture path, byte by byte (unsigned).
// The paths are compared once per texture, not once per pair of faces: each
// face gets the rank of its path, and the faces are put in rank order.
void SortMeshFacesByTexture(TriMesh& mesh) {
    std::vector<Face>& faces = mesh.faces;
    // The distinct paths of the mesh, each named by one of its faces.
    std::unordered_map<const Texture*, uint32_t> rankOf;
    std::vector<const char*> paths;
    for (const Face& face : faces) {
        const char* path = TexturePathOf(face);
        // The emplace succeeds only the first time a texture is seen, so a texture on 500 faces
        // adds one path. Different textures with equal paths add one each, and unique() drops
        // those repeats after the sort.
        if (path != nullptr && rankOf.emplace(face.material->texture.get(), 0).second) paths.push_back(path);
    }
    if (paths.empty()) return;
    std::sort(paths.begin(), paths.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    paths.erase(std::unique(paths.begin(), paths.end(),
                            [](const char* a, const char* b) { return std::strcmp(a, b) == 0; }),
                paths.end());
    for (auto& [texture, rank] : rankOf) {
        // Textures with equal paths land on the same position and so share a rank, which keeps
        // their faces together.
        const auto at = std::lower_bound(paths.begin(), paths.end(), texture->path.c_str(),
                                         [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
        rank = static_cast<uint32_t>(at - paths.begin()) + 1;  // 0: untextured
    }

    // A counting sort by rank keeps the file order within each texture.
    std::vector<uint32_t> ranks(faces.size());
    // One slot per rank, with 0 for untextured, plus one because each count goes one slot above
    // its rank. Faces with paths b, none, a have ranks 2, 0, 1; the running sums turn the counts
    // into starts 0, 1, 2, and the order becomes none, a, b.
    std::vector<size_t> starts(paths.size() + 2, 0);
    for (size_t i = 0; i < faces.size(); ++i) {
        ranks[i] = TexturePathOf(faces[i]) != nullptr ? rankOf[faces[i].material->texture.get()] : 0;
        ++starts[ranks[i] + 1];
    }
    for (size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
    std::vector<Face> sorted(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) sorted[starts[ranks[i]]++] = faces[i];
    // The vector takes over the new storage, so pointers to faces taken before the sort no longer
    // hold.
    faces.swap(sorted);
}

}  // namespace

ObjectGroup::ObjectGroup() {
    frame.position.Set(0.0f, 0.0f, 0.0f);
}

ObjectGroup::ObjectGroup(World* owner) : ObjectGroup() {
    // Only the pointer is set here; the group is in no list until it is appended to one.
    world = owner;
}

ObjectGroup::~ObjectGroup() {
    FreeDepthTree(depthTree);
    meshes.DeleteAll();
}

// The world, the list links and the mesh list stay as they are, so the copied totals describe the
// source's meshes, not the ones held here.
void ObjectGroup::CopyFrom(const ObjectGroup& other) {
    if (&other == this) return;
    frame = other.frame;
    name = other.name;
    meshCount = other.meshCount;
    faceCount = other.faceCount;
    vertexCount = other.vertexCount;
    boundsMin = other.boundsMin;
    boundsMax = other.boundsMax;
    radius = other.radius;
    hidden = other.hidden;
}

TriMesh* ObjectGroup::CreateMesh() {
    auto* mesh = new TriMesh();
    AttachMesh(mesh);
    return mesh;
}

void ObjectGroup::AfterLoad() {
    SortFacesByTexture();
    ComputeBounds();
}

void ObjectGroup::Render(Camera* camera) {
    if (hidden) return;
    const bool direct3D = Direct3DMode == 1;
    for (MeshBase* mesh = meshes.first; mesh != nullptr; mesh = mesh->next) {
        if (mesh->flags & MeshBase::kHidden) continue;
        mesh->Prepare(camera);
        if (direct3D) {
            mesh->DrawD3D(camera);
        } else if (TriMesh* tri = AsTriMesh(mesh)) {
            tri->DrawSoftware(camera);
        }
    }
    // A filled face tree is drawn after the meshes, nearest faces first, and
    // emptied for the next frame.
    if (!direct3D && depthTree != nullptr) {
        // Without a camera or a target nothing is drawn, but the tree is still emptied below.
        if (SoftRenderTarget* target = camera != nullptr ? camera->renderTarget.get() : nullptr) {
            depthTree->Draw(target);
            target->DrawSpans();
        }
        // The nodes go back to a shared pool, so the pointer must be cleared too; a stale root
        // would free nodes that may by then belong to another tree.
        FreeDepthTree(depthTree);
        depthTree = nullptr;
    }
}

int32_t ObjectGroup::Update(Camera*) {
    return 0;
}

void ObjectGroup::SetName(const char* text) {
    name = text != nullptr ? text : "";
}

void ObjectGroup::FreeName() {
    name.clear();
    name.shrink_to_fit();
}

void ObjectGroup::SetWorld(World* newWorld) {
    world = newWorld;
    for (MeshBase* mesh = meshes.first; mesh != nullptr; mesh = mesh->next) mesh->SetWorld(newWorld);
}

void ObjectGroup::AttachMesh(MeshBase* mesh) {
    // This check reads the mesh's old group, so it must come before SetGroup overwrites it.
    if (!ReadyToJoin(this, mesh->group, &ObjectGroup::meshes, mesh)) return;
    mesh->SetWorld(world);
    mesh->SetGroup(this);
    meshes.Append(mesh);
}

MeshBase* ObjectGroup::FindMesh(const char* meshName) const {
    if (meshName == nullptr) return nullptr;
    // Nameless meshes are skipped, so an empty search name finds nothing.
    for (MeshBase* mesh = meshes.first; mesh != nullptr; mesh = mesh->next)
        if (!mesh->name.empty() && mesh->name == meshName) return mesh;
    return nullptr;
}

void ObjectGroup::Transform(const Mat4& m) {
    for (MeshBase* mesh = meshes.first; mesh != nullptr; mesh = mesh->next) mesh->Transform(m);
}

void ObjectGroup::SetFaceTag(uint16_t tag) {
    for (MeshBase* mesh = meshes.first; mesh != nullptr; mesh = mesh->next)
        if (TriMesh* tri = AsTriMesh(mesh))
            for (Face& face : tri->faces) face.tag = tag;
}

void ObjectGroup::SortFacesByTexture() {
    for (MeshBase* mesh = meshes.first; mesh != nullptr; mesh = mesh->next)
        if (TriMesh* tri = AsTriMesh(mesh)) SortMeshFacesByTexture(*tri);
}

void ObjectGroup::ComputeBounds() {
    // The first mesh sets the box instead of widening a zero one: spans of 5 to 8 and 6 to 10 give
    // 5 to 10, not 0 to 10.
    bool seeded = false;
    Vec3 lo{0.0f, 0.0f, 0.0f};
    Vec3 hi{0.0f, 0.0f, 0.0f};
    for (MeshBase* mesh = meshes.first; mesh != nullptr; mesh = mesh->next) {
        Vec3 meshLo, meshHi;
        if (AsTriMesh(mesh) == nullptr || !mesh->PositionBounds(meshLo, meshHi)) continue;
        if (!seeded) {
            lo = meshLo;
            hi = meshHi;
            seeded = true;
            continue;
        }
        lo = {std::min(lo.x, meshLo.x), std::min(lo.y, meshLo.y), std::min(lo.z, meshLo.z)};
        hi = {std::max(hi.x, meshHi.x), std::max(hi.y, meshHi.y), std::max(hi.z, meshHi.z)};
    }
    // Without any triangle-mesh vertex the bounds stay as they were.
    if (!seeded) return;
    boundsMin = lo;
    boundsMax = hi;
    radius = hi.Length();
}
