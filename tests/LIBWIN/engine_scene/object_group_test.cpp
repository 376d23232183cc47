/*
 * Follows an object group through its whole life: creation, bounds, face sorting, rendering,
 * lookup and destruction. Real triangle meshes serve where vertices or faces matter, and recording
 * meshes where only the order of calls does. The recorders write to one shared list, which the
 * fixture clears before each test. The group owns the meshes handed to it, so the tests allocate
 * them with new and do not delete them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LIBWIN/engine/anim/KeyframeSet.h"
#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/RendererMode.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/World.h"

namespace {

// Destructors write here too, so a group that dies at the end of a test still adds entries; SetUp
// clears them before the next test.
std::vector<std::string> g_calls;

// A drawable that only records the group's calls (not a triangle mesh).
class RecordingMesh : public MeshBase {
  public:
    // The kind tells the group that this is not a triangle mesh, so bounds and software drawing
    // pass it by.
    explicit RecordingMesh(std::string tag) : tag_(std::move(tag)) { kind = kMeshLine; }
    ~RecordingMesh() override { g_calls.push_back("~" + tag_); }
    void ComputeRadius() override {}
    void DrawD3D(Camera*) override { g_calls.push_back("draw " + tag_); }
    // The result 0 does not hold back the draw: the render test expects a draw call after it.
    int32_t Prepare(Camera*) override {
        g_calls.push_back("prepare " + tag_);
        return 0;
    }

  private:
    std::string tag_;
};

// The group creates the mesh and keeps it, so the returned pointer is good only as long as the
// group lives.
TriMesh* AddTriMesh(ObjectGroup& group, const std::vector<Vec3>& points) {
    TriMesh* mesh = group.CreateMesh();
    mesh->AllocVertices(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) mesh->positions[i] = points[i];
    return mesh;
}

class ObjectGroupTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls.clear(); }
    // The render test switches to software mode, which would otherwise carry over to later tests.
    void TearDown() override { UseDirect3D(); }
};

TEST_F(ObjectGroupTest, NewGroupIsPlacedAtTheOriginWithIdentityAxes) {
    World world;
    ObjectGroup group(&world);
    EXPECT_EQ(group.world, &world);
    EXPECT_EQ(group.frame.Right().x, 1.0f);
    EXPECT_EQ(group.frame.Up().y, 1.0f);
    EXPECT_EQ(group.frame.Forward().z, 1.0f);
    EXPECT_EQ(group.frame.position.x, 0.0f);
    EXPECT_EQ(group.meshes.count, 0);
    EXPECT_EQ(group.radius, 0.0f);
    EXPECT_EQ(group.hidden, 0);
    EXPECT_TRUE(group.name.empty());
    EXPECT_EQ(group.keyframes, nullptr);
}

TEST_F(ObjectGroupTest, BoundsCoverEveryTriangleMeshAndRadiusIsTheMaximumCorner) {
    ObjectGroup group;
    AddTriMesh(group, {{1, 2, 2}, {-10, 0, 0}});
    // Placed between the two triangle meshes to show that the walk goes on past a mesh of another
    // kind.
    group.AttachMesh(new RecordingMesh("line"));
    AddTriMesh(group, {{0, -10, -10}});
    group.ComputeBounds();
    EXPECT_EQ(group.boundsMin.x, -10);
    EXPECT_EQ(group.boundsMin.y, -10);
    EXPECT_EQ(group.boundsMin.z, -10);
    EXPECT_EQ(group.boundsMax.x, 1);
    EXPECT_EQ(group.boundsMax.y, 2);
    EXPECT_EQ(group.boundsMax.z, 2);
    // 1 + 4 + 4 = 9, whose root is 3. The minimum corner (-10, -10, -10) lies about 17.3 away and
    // does not count.
    EXPECT_FLOAT_EQ(group.radius, 3.0f);  // |(1, 2, 2)|, though the minimum corner is farther
}

TEST_F(ObjectGroupTest, BoundsStayWithoutTriangleMeshVertices) {
    ObjectGroup lineOnly;
    lineOnly.AttachMesh(new RecordingMesh("line"));
    lineOnly.ComputeBounds();
    EXPECT_EQ(lineOnly.boundsMax.x, 0.0f);
    EXPECT_EQ(lineOnly.radius, 0.0f);

    // An empty mesh first does not seed the box with a vertex it lacks.
    ObjectGroup group;
    // If this mesh had seeded the box with the origin, the minimum would come out as 0 instead of
    // 4.
    group.CreateMesh();
    AddTriMesh(group, {{4, 5, 6}});
    group.ComputeBounds();
    EXPECT_EQ(group.boundsMin.x, 4);
    EXPECT_EQ(group.boundsMax.z, 6);
}

TEST_F(ObjectGroupTest, FacesSortUntexturedFirstThenByPathBytes) {
    std::vector<std::unique_ptr<Material>> materials;
    // The vector owns the materials through pointers, so the raw pointer returned here stays valid
    // when the vector grows.
    auto textured = [&](const char* path) {
        auto m = std::make_unique<Material>();
        m->texture = std::make_unique<Texture>();
        m->texture->path = path;
        materials.push_back(std::move(m));
        return materials.back().get();
    };
    Material* plain = materials.emplace_back(std::make_unique<Material>()).get();
    Material* b = textured("maps\\b.bmp");
    Material* bUpper = textured("maps\\B.bmp");
    Material* a = textured("maps\\a.bmp");
    Material* emptyPath = textured("");

    ObjectGroup group;
    TriMesh* mesh = AddTriMesh(group, {{0, 0, 0}});
    // Three entries have no path to sort by: a material without a texture, a null material and an
    // empty path. They go first, and the check accepts them in whatever order.
    Material* order[] = {b, plain, bUpper, nullptr, a, b, emptyPath, a};
    mesh->AllocFaces(8);
    for (int i = 0; i < 8; ++i) mesh->faces[i].material = order[i];
    group.SortFacesByTexture();

    for (int i = 0; i < 3; ++i) {
        const Material* m = mesh->faces[i].material;
        EXPECT_TRUE(m == nullptr || m == plain || m == emptyPath) << i;
    }
    // Capitals have lower byte values than small letters, so B.bmp comes before a.bmp.
    const Material* rest[] = {bUpper, a, a, b, b};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh->faces[3 + i].material, rest[i]) << i;
}

// Many faces over textures of which two share a path: the paths never go down
// along the sorted faces, and faces of one texture keep their file order.
TEST_F(ObjectGroupTest, SortedFacesRunInPathOrder) {
    std::vector<std::unique_ptr<Material>> materials;
    // Entries 0 to 5 have textures and entry 6, added after the loop, has none. The two m.bmp
    // entries are separate materials, so equal paths must count as one texture.
    for (const char* path : {"z.bmp", "", "m.bmp", "a.bmp", "m.bmp", "Z.bmp"}) {
        auto m = std::make_unique<Material>();
        m->texture = std::make_unique<Texture>();
        m->texture->path = path;
        materials.push_back(std::move(m));
    }
    materials.push_back(std::make_unique<Material>());

    ObjectGroup group;
    TriMesh* mesh = AddTriMesh(group, {{0, 0, 0}});
    mesh->AllocFaces(500);
    uint32_t seed = 12345;
    for (int i = 0; i < 500; ++i) {
        // A fixed seed gives the same faces on each run. The unsigned product wraps modulo 2^32,
        // and the upper bits are used because the low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        mesh->faces[i].material = (seed >> 16) % 9 == 8 ? nullptr : materials[(seed >> 16) % 7].get();
        mesh->faces[i].normalIndex = i;  // the file order, to check it is kept
    }
    group.SortFacesByTexture();

    // A null material, a missing texture and an empty path all read as the empty string, the
    // lowest in the order.
    auto path = [](const Face& f) -> std::string {
        return f.material != nullptr && f.material->texture ? f.material->texture->path : "";
    };
    for (int i = 1; i < 500; ++i) {
        const Face& before = mesh->faces[i - 1];
        const Face& face = mesh->faces[i];
        ASSERT_LE(std::strcmp(path(before).c_str(), path(face).c_str()), 0) << i;
        // Faces without a path are left out, so their file order is not promised.
        if (!path(face).empty() && path(before) == path(face)) {
            EXPECT_LT(before.normalIndex, face.normalIndex) << i;
        }
    }
    // Small z is the highest first byte among the paths; Z.bmp sorts below a.bmp.
    EXPECT_EQ(path(mesh->faces[499]), "z.bmp");
}

TEST_F(ObjectGroupTest, RenderPreparesThenDrawsEachVisibleMesh) {
    ObjectGroup group;
    group.AttachMesh(new RecordingMesh("a"));
    auto* hiddenMesh = new RecordingMesh("hidden");
    hiddenMesh->flags |= MeshBase::kHidden;
    group.AttachMesh(hiddenMesh);
    group.AttachMesh(new RecordingMesh("b"));

    UseDirect3D();
    // The recorders ignore the camera, so null will do here.
    group.Render(nullptr);
    // Each mesh is drawn before the next is prepared, and the hidden one is neither prepared nor
    // drawn.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"prepare a", "draw a", "prepare b", "draw b"}));

    // The software renderer draws triangle meshes only; others are just prepared.
    g_calls.clear();
    UseSoftwareRenderer();
    group.Render(nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"prepare a", "prepare b"}));

    g_calls.clear();
    group.hidden = 1;
    group.Render(nullptr);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(ObjectGroupTest, DestroyingTheGroupDeletesItsMeshesAndKeyframes) {
    {
        auto* group = new ObjectGroup();
        group->AttachMesh(new RecordingMesh("a"));
        group->AttachMesh(new RecordingMesh("b"));
        group->keyframes = std::make_unique<KeyframeSet>();
        // Node, track and key are filled in so that the destructor has something to free at each
        // level. Only the meshes report their end, so the final check covers them alone.
        auto* node = new KeyNode();
        node->tracks[kTrackPosition] = std::make_unique<KeyTrack>();
        node->tracks[kTrackPosition]->keys.Append(new Key());
        group->keyframes->nodes.Append(node);
        delete group;
    }
    EXPECT_EQ(g_calls, (std::vector<std::string>{"~a", "~b"}));
}

TEST_F(ObjectGroupTest, AttachFindTagAndTransform) {
    World world;
    ObjectGroup group(&world);
    TriMesh* hull = AddTriMesh(group, {{0, 0, 0}});
    hull->name = "HULL";
    hull->AllocFaces(3);
    TriMesh* unnamed = AddTriMesh(group, {{0, 0, 0}});
    unnamed->AllocFaces(2);
    EXPECT_EQ(hull->world, &world);
    EXPECT_EQ(hull->group, &group);

    EXPECT_EQ(group.FindMesh("HULL"), hull);
    EXPECT_EQ(group.FindMesh("hull"), nullptr);
    // An empty name finds nothing, although the group holds a mesh that was given no name.
    EXPECT_EQ(group.FindMesh(""), nullptr);

    group.SetFaceTag(2);
    for (const Face& f : hull->faces) EXPECT_EQ(f.tag, 2);
    for (const Face& f : unnamed->faces) EXPECT_EQ(f.tag, 2);

    Frame placement;
    placement.position = {5, 6, 7};
    group.Transform(placement.ToMat4());
    // Transform adds to the model matrix instead of replacing it, so two moves by (5, 6, 7) give x
    // = 10 and z = 14.
    group.Transform(placement.ToMat4());
    EXPECT_EQ(hull->model.At(3, 0), 10.0f);
    EXPECT_EQ(unnamed->model.At(3, 2), 14.0f);
}

TEST_F(ObjectGroupTest, SetNameReplacesAndFreeNameClears) {
    ObjectGroup group;
    group.SetName("BOAT");
    group.SetName("FISH");
    EXPECT_EQ(group.name, "FISH");
    group.FreeName();
    EXPECT_TRUE(group.name.empty());
    // With no keyframes to play, Update returns 0 and does not need its argument.
    EXPECT_EQ(group.Update(nullptr), 0);
}

}  // namespace
