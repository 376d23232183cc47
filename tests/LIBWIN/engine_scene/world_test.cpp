/*
 * Checks the intrusive list beneath the scene, then how worlds and the scene root own, render and
 * free what they hold. Items carry their own links, so one item can be in only one list at a time;
 * adding it again changes nothing, and adding it elsewhere takes it out of its old list. Recording
 * groups, cameras and lights append to a list of calls, from which the tests read the order of
 * rendering and destruction. Worlds delete their members, which is why these are made with new and
 * not deleted here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LIBWIN/engine/material/Material.h"
#include "LIBWIN/engine/mesh/TriMesh.h"
#include "LIBWIN/engine/scene/Camera.h"
#include "LIBWIN/engine/scene/Light.h"
#include "LIBWIN/engine/scene/LinkedList.h"
#include "LIBWIN/engine/scene/ObjectGroup.h"
#include "LIBWIN/engine/scene/SceneRoot.h"
#include "LIBWIN/engine/scene/World.h"

namespace {

// The list keeps its links inside the items, so a type needs prev and next to be listed.
struct Item {
    int id = 0;
    Item* prev = nullptr;
    Item* next = nullptr;
};

TEST(LinkedListTest, AppendLinksItemsAndSetsTheCursorOnce) {
    Item a{1}, b{2}, c{3};
    a.prev = a.next = &c;  // stale links are cleared by the first append
    LinkedList<Item> list;
    EXPECT_EQ(list.Append(&a), 1);
    EXPECT_EQ(list.first, &a);
    EXPECT_EQ(list.last, &a);
    // The first append sets the cursor; the later ones leave it on the first item.
    EXPECT_EQ(list.cursor, &a);
    EXPECT_EQ(a.prev, nullptr);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(list.Append(&b), 2);
    EXPECT_EQ(list.Append(&c), 3);
    EXPECT_EQ(list.cursor, &a);
    EXPECT_EQ(list.last, &c);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(c.prev, &b);
    EXPECT_EQ(c.next, nullptr);
}

TEST(LinkedListTest, DeleteAllDeletesEachItemOnceAndEmpties) {
    LinkedList<Item> list;
    for (int i = 0; i < 4; ++i) list.Append(new Item{i});
    std::vector<int> deleted;
    // The callback frees the item, so the list cannot read the item's next link after the call.
    list.DeleteAll([&](Item* item) {
        deleted.push_back(item->id);
        delete item;
    });
    EXPECT_EQ(deleted, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.count, 0);
}

// Records what the world asks of its members, in order.
std::vector<std::string>* g_calls = nullptr;
// The target is null outside a WorldTest, so a recorder destroyed then writes nothing.
void Record(const std::string& what) {
    if (g_calls) g_calls->push_back(what);
}

class RecordingGroup : public ObjectGroup {
  public:
    explicit RecordingGroup(std::string tag) : tag_(std::move(tag)) {}
    ~RecordingGroup() override { Record("~" + tag_); }
    void Render(Camera*) override { Record("render " + tag_); }

  private:
    std::string tag_;
};

// Both frame calls are replaced, so no render target or projection is needed to render a world.
class RecordingCamera : public Camera {
  public:
    explicit RecordingCamera(std::string tag) : tag_(std::move(tag)) {}
    ~RecordingCamera() override { Record("~" + tag_); }
    void BeginFrame() override { Record("begin " + tag_); }
    void EndFrame() override { Record("end " + tag_); }

  private:
    std::string tag_;
};

class RecordingLight : public Light {
  public:
    explicit RecordingLight(std::string tag) : tag_(std::move(tag)) {}
    ~RecordingLight() override { Record("~" + tag_); }
    void Prepare(Camera*) override { Record("prepare " + tag_); }

  private:
    std::string tag_;
};

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls = &calls; }
    // The calls vector dies with the fixture, so the pointer to it must not stay behind.
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
};

TEST_F(WorldTest, NewWorldHasItsDefaultGroupFirst) {
    World world;
    ASSERT_NE(world.defaultGroup, nullptr);
    EXPECT_EQ(world.groups.first, world.defaultGroup);
    EXPECT_EQ(world.groups.count, 1);
    EXPECT_EQ(world.defaultGroup->name, "Default Object Group");
    EXPECT_EQ(world.defaultGroup->world, &world);
    EXPECT_FLOAT_EQ(world.ambient, 0.001f);
    EXPECT_EQ(world.cameras.count, 0);
    EXPECT_EQ(world.lights.count, 0);
    EXPECT_EQ(world.materials.count, 0);
}

TEST_F(WorldTest, AddGroupGivesTheGroupAndItsMeshesThisWorld) {
    World world;
    auto* group = new ObjectGroup();
    TriMesh* mesh = group->CreateMesh();
    // The group has no world yet, so its mesh has none either; AddGroup below hands the world on
    // to both.
    EXPECT_EQ(mesh->world, nullptr);
    // The result is the number of groups, and the default group is already the first.
    EXPECT_EQ(world.AddGroup(group), 2);
    EXPECT_EQ(group->world, &world);
    EXPECT_EQ(mesh->world, &world);
    EXPECT_EQ(mesh->group, group);
    EXPECT_EQ(world.groups.last, group);
}

TEST_F(WorldTest, AGroupAddedTwiceIsListedOnce) {
    World world;
    auto* group = new ObjectGroup();
    world.AddGroup(group);
    EXPECT_EQ(world.AddGroup(group), 2);
    EXPECT_EQ(world.AddGroup(world.defaultGroup), 2);
    int walked = 0;
    // The limit of 10 ends the walk if an item links back into the list, and the count would then
    // be 10 instead of 2.
    for (ObjectGroup* g = world.groups.first; g != nullptr && walked < 10; g = g->next) ++walked;
    EXPECT_EQ(walked, 2);
}

// How many items a walk along the next links meets (stopping at a cycle).
template <typename T>
int Walk(const LinkedList<T>& list) {
    int walked = 0;
    for (const T* item = list.first; item != nullptr && walked < 10; item = item->next) ++walked;
    return walked;
}

TEST_F(WorldTest, CamerasLightsAndMeshesAddedTwiceAreListedOnce) {
    World world;
    auto* first = new Camera();
    auto* second = new Camera();
    world.AddCamera(first);
    world.AddCamera(second);
    world.AddCamera(second);
    // Adding an earlier item again does not move it to the end: the second camera stays last.
    world.AddCamera(first);
    EXPECT_EQ(world.cameras.count, 2);
    EXPECT_EQ(Walk(world.cameras), 2);
    EXPECT_EQ(world.cameras.last, second);

    auto* light = new Light();
    world.AddLight(light);
    world.AddLight(light);
    EXPECT_EQ(world.lights.count, 1);
    EXPECT_EQ(Walk(world.lights), 1);

    ObjectGroup& group = *world.defaultGroup;
    TriMesh* mesh = group.CreateMesh();
    // CreateMesh has already attached the mesh, so this is the second time.
    group.AttachMesh(mesh);
    EXPECT_EQ(group.meshes.count, 1);
    EXPECT_EQ(Walk(group.meshes), 1);
}

TEST_F(WorldTest, ItemsHandedToAnotherOwnerLeaveTheirOldList) {
    World world;
    World other;
    auto* camera = new Camera();
    auto* light = new Light();
    auto* group = new ObjectGroup();
    world.AddCamera(camera);
    world.AddLight(light);
    world.AddGroup(group);
    TriMesh* mesh = world.defaultGroup->CreateMesh();

    // Both worlds delete their members when the test ends, so the camera must leave the first list
    // or it would be deleted twice. The same holds for the light, the group and the mesh below.
    other.AddCamera(camera);
    other.AddLight(light);
    other.AddGroup(group);
    // The group now belongs to the other world, so the mesh changes both group and world.
    group->AttachMesh(mesh);
    EXPECT_EQ(world.cameras.count, 0);
    EXPECT_EQ(world.cameras.first, nullptr);
    EXPECT_EQ(world.lights.count, 0);
    // Only the default group remains.
    EXPECT_EQ(world.groups.count, 1);
    EXPECT_EQ(Walk(world.groups), 1);
    EXPECT_EQ(world.defaultGroup->meshes.count, 0);
    EXPECT_EQ(other.cameras.first, camera);
    EXPECT_EQ(other.lights.first, light);
    EXPECT_EQ(other.groups.last, group);
    EXPECT_EQ(group->meshes.first, mesh);
    EXPECT_EQ(mesh->group, group);
}

TEST_F(WorldTest, RenderDrawsEveryGroupPerEnabledCameraAfterItsLights) {
    {
        // The inner block ends the world's life within the test, so that its destructor's calls
        // can be checked afterwards.
        World world;
        world.AddGroup(new RecordingGroup("g1"));
        world.AddGroup(new RecordingGroup("g2"));
        world.AddLight(new RecordingLight("l1"));
        world.AddLight(new RecordingLight("l2"));
        auto* off = new RecordingCamera("off");
        // A disabled camera gets no frame and no lights prepared for it, but the world still owns
        // and deletes it.
        off->disabled = 1;
        world.AddCamera(off);
        world.AddCamera(new RecordingCamera("c"));
        world.Render();
        // Lights are prepared after the camera begins its frame, because a light may need the new
        // view matrix, and before the first group is drawn.
        EXPECT_EQ(calls, (std::vector<std::string>{"begin c", "prepare l1", "prepare l2", "render g1",
                                                   "render g2", "end c"}));
        // Drops the rendering calls so that only those of the destructors are left to compare.
        calls.clear();
    }
    // Groups, then cameras, then lights, each through its own destructor.
    EXPECT_EQ(calls, (std::vector<std::string>{"~g1", "~g2", "~off", "~c", "~l1", "~l2"}));
}

TEST_F(WorldTest, FindMaterialComparesNamesByteForByte) {
    World world;
    auto* wood = new Material();
    wood->name = "WOOD";
    auto* sail = new Material();
    sail->name = "SAIL";
    world.materials.Append(wood);
    world.materials.Append(sail);
    EXPECT_EQ(world.FindMaterial("SAIL"), sail);
    EXPECT_EQ(world.FindMaterial("WOOD"), wood);
    EXPECT_EQ(world.FindMaterial("wood"), nullptr);
    // The beginning of a name is not enough, and a null name below finds nothing instead of being
    // read.
    EXPECT_EQ(world.FindMaterial("WOO"), nullptr);
    EXPECT_EQ(world.FindMaterial(nullptr), nullptr);
}

TEST_F(WorldTest, SceneRootFreesMaterialsOnceAndOwnsItsWorlds) {
    auto root = std::make_unique<SceneRoot>();
    auto* world = new World();
    EXPECT_EQ(root->AddWorld(world), 1);
    world->AddGroup(new RecordingGroup("g"));
    for (const char* name : {"A", "B"}) {
        auto* m = new Material();
        m->name = name;
        m->texture = std::make_unique<Texture>();
        m->texture->path = std::string("maps\\") + name + ".bmp";
        m->texture->pixels.assign(64, 1);
        world->materials.Append(m);
    }
    // Empties the world's material list but keeps the world and its groups, so a second call finds
    // an empty list.
    root->FreeMaterials();
    EXPECT_EQ(world->materials.first, nullptr);
    EXPECT_EQ(world->materials.count, 0);
    EXPECT_EQ(world->FindMaterial("A"), nullptr);
    root->FreeMaterials();  // nothing left to free
    root.reset();
    // The group's end is recorded once and only after the reset, through the root deleting its
    // world.
    EXPECT_EQ(calls, (std::vector<std::string>{"~g"}));
}

TEST_F(WorldTest, RenderAllRendersEveryWorld) {
    SceneRoot root;
    for (const char* tag : {"w1", "w2"}) {
        auto* world = new World();
        world->AddGroup(new RecordingGroup(tag));
        world->AddCamera(new RecordingCamera(std::string("cam ") + tag));
        root.AddWorld(world);
    }
    root.RenderAll();
    // The first world's frame ends before the second one begins, in the order in which they were
    // added.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin cam w1", "render w1", "end cam w1", "begin cam w2",
                                               "render w2", "end cam w2"}));
    calls.clear();
}

}  // namespace
