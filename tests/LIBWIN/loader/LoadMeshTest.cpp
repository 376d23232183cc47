/*
 * Loads models made of plain objects and checks the geometry, the group totals and the names that
 * come out. A vertex goes from file to engine order by exchanging y and z, after the object's
 * matrix, if there is one, has been taken out of it. The loader's result counts the objects read,
 * not the meshes kept: lights, cameras and meshes without faces count too. Unless the caller hands
 * in a group, a new one is added to the world and named after the file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LoaderFixture.h"

namespace {

using namespace modelwriter;

void ExpectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST_F(LoaderTest, MeshVerticesAndFacesTakeTheEngineAxesAndWinding) {
    const Chunk model =
        Model({MeshObject("hull", {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {{0, 1, 2}, {0, 2, 3}})});
    // LoadModel is called directly to get at a file name of its own: the group is called "Boat",
    // without the extension and with its case kept.
    ASSERT_EQ(world_.LoadModel(Save("Boat.lmo", model).c_str(), nullptr, 3), 1);

    ObjectGroup* group = LastGroup();
    ASSERT_NE(group, world_.defaultGroup);
    EXPECT_EQ(group->name, "Boat");
    EXPECT_EQ(group->world, &world_);
    TriMesh* hull = Mesh(group, "HULL");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->index, 0);
    EXPECT_EQ(hull->group, group);
    ASSERT_EQ(hull->vertexCount, 4);
    // File (x, y, z) is stored as (x, z, y).
    ExpectVec(hull->positions[2], 0, 0, 2);
    ExpectVec(hull->positions[3], 0, 3, 0);
    ASSERT_EQ(hull->faceCount, 2);
    const Face& f = hull->faces[0];
    EXPECT_EQ(f.vertexCount, 3);
    // File face (0, 1, 2) is stored as (0, 2, 1). Exchanging two axes mirrors the model, so the
    // winding has to be reversed for the face to keep its front side.
    EXPECT_EQ(f.vertices[0], 0);
    EXPECT_EQ(f.vertices[1], 2);
    EXPECT_EQ(f.vertices[2], 1);
    // normalise((P2 - P0) x (P1 - P0)) in file order, in engine coordinates.
    ExpectVec(hull->normals[0], 0, 1, 0);
    // The faces (0, 1, 2) and (0, 2, 3) share vertices 0 and 2, so those count 2 and the others 1.
    EXPECT_EQ(hull->faceUseCounts, (std::vector<int32_t>{2, 1, 2, 1}));
    EXPECT_EQ(group->meshCount, 1);
    EXPECT_EQ(group->faceCount, 2);
    EXPECT_EQ(group->vertexCount, 4);
    // The end of the load computed the radius and the bounds.
    EXPECT_GT(hull->radius, 0.0f);
    // The largest file coordinates are x = 1, y = 2, z = 3, which is (1, 3, 2) in engine order.
    ExpectVec(group->boundsMax, 1, 3, 2);
}

TEST_F(LoaderTest, TextureCoordinatesAreFlippedAndExtraEntriesIgnored) {
    Chunk object =
        NamedObject("quad", {TriangleObject({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Faces({{0, 1, 2}}),
                                             TexCoords({{0.25f, 0.75f}, {1, 0}, {0, 1}, {5, 5}})})});
    ASSERT_EQ(Load(Model({object})), 1);
    TriMesh* quad = Mesh(LastGroup(), "QUAD");
    ASSERT_NE(quad, nullptr);
    EXPECT_FLOAT_EQ(quad->texCoords[0].u, 0.25f);
    // v is stored as 1 - v: 0.75 gives 0.25, and 0 gives 1 for the next vertex.
    EXPECT_FLOAT_EQ(quad->texCoords[0].v, 0.25f);
    EXPECT_FLOAT_EQ(quad->texCoords[1].v, 1.0f);
    // The file has four entries for three vertices; the last one has no vertex and is left out.
    EXPECT_EQ(quad->texCoords.size(), 3u);
}

TEST_F(LoaderTest, MeshMatrixMovesVerticesIntoTheObjectFrame) {
    // Axes X -> (0, 1, 0), Y -> (-1, 0, 0), Z -> (0, 0, 1), origin (5, 0, 0) in file coordinates.
    Chunk matrix(0x4160);
    for (float v : {0.f, 1.f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 5.f, 0.f, 0.f}) matrix.F32(v);
    Chunk object = NamedObject("arm", {TriangleObject({Vertices({{5, 1, 0}, {6, 0, 0}, {5, 0, 2}}),
                                                       std::move(matrix), Faces({{0, 1, 2}})})});
    ASSERT_EQ(Load(Model({object})), 1);
    TriMesh* arm = Mesh(LastGroup(), "ARM");
    ASSERT_NE(arm, nullptr);
    // File (5, 1, 0) lies one unit along the object's X axis, (6, 0, 0) one unit
    // against its Y axis; the results are in engine order (x, z, y).
    ExpectVec(arm->positions[0], 1, 0, 0);
    ExpectVec(arm->positions[1], 0, 0, -1);
    // File (5, 0, 2) minus the origin is (0, 0, 2), two units along the object's Z axis, which is
    // the engine's y.
    ExpectVec(arm->positions[2], 0, 2, 0);
    // The model matrix stays the identity.
    EXPECT_EQ(arm->model.m[12], 0.0f);
}

TEST_F(LoaderTest, LightsAndCamerasCountButLeaveNoMesh) {
    // Both objects are counted in the result although neither adds a mesh.
    ASSERT_EQ(Load(Model({LightObject("sun"), CameraObject("cam")})), 2);
    ObjectGroup* group = LastGroup();
    EXPECT_EQ(group->meshes.count, 0);
    EXPECT_EQ(group->meshes.first, nullptr);
    EXPECT_EQ(group->meshCount, 0);
}

TEST_F(LoaderTest, DegenerateMeshesAreDroppedAndTheRestKept) {
    const Chunk model =
        Model({MeshObject("line", {{0, 0, 0}, {1, 0, 0}}, {}), BoxObject("box", 1, 0),
               NamedObject("empty", {TriangleObject({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})})})});
    // "line" has two vertices and no faces, and "empty" has three vertices but no face list. Both
    // count as read and are removed at the end of the load.
    ASSERT_EQ(Load(model), 3);
    ObjectGroup* group = LastGroup();
    EXPECT_EQ(group->meshes.count, 1);
    EXPECT_NE(Mesh(group, "BOX"), nullptr);
    // Removing the meshes on either side of the box must leave it as both ends of the list.
    EXPECT_EQ(group->meshes.first, group->meshes.last);
    EXPECT_EQ(group->faceCount, 12);
}

TEST_F(LoaderTest, TwoFilesIntoOneGroupAccumulate) {
    auto* group = new ObjectGroup();
    ASSERT_EQ(Load(Model({BoxObject("a", 1, 0)}), group, 3, "a.lmo"), 1);
    ASSERT_EQ(Load(Model({BoxObject("b", 1, 2), BoxObject("c", 1, 4)}), group, 3, "b.lmo"), 2);
    EXPECT_EQ(group->meshCount, 3);
    EXPECT_EQ(group->faceCount, 36);
    EXPECT_EQ(group->vertexCount, 24);
    // Listed once in the world; indices stay apart.
    int listed = 0;
    for (ObjectGroup* g = world_.groups.first; g != nullptr; g = g->next) listed += g == group;
    EXPECT_EQ(listed, 1);
    // The two groups are the world's default group and this one. The second load finds the group
    // already in the world and must not add it again.
    EXPECT_EQ(world_.groups.count, 2);
    // Morph keys refer to a mesh by its index, so two meshes of one group must not share one, even
    // when they come from different files.
    EXPECT_NE(Mesh(group, "A")->index, Mesh(group, "B")->index);
    EXPECT_NE(Mesh(group, "A")->index, Mesh(group, "C")->index);
}

TEST_F(LoaderTest, CallersGroupKeepsItsMeshesAndGetsTheWorld) {
    auto* group = new ObjectGroup();
    ASSERT_EQ(Load(Model({BoxObject("box", 1, 0)}), group), 1);
    EXPECT_EQ(group->world, &world_);
    EXPECT_EQ(Mesh(group, "BOX")->world, &world_);
    EXPECT_EQ(LastGroup(), group);
}

TEST_F(LoaderTest, MissingFileCreatesNothing) {
    EXPECT_EQ(world_.LoadModel((dir_ / "none.lmo").c_str(), nullptr, 3), -1);
    // The count of 1 is the default group; a file that cannot be opened adds no group beside it.
    EXPECT_EQ(world_.groups.count, 1);
}

TEST_F(LoaderTest, PathsWithBackslashesAndOtherCase) {
    std::filesystem::create_directories(dir_ / "Models");
    modelwriter::SaveFile((dir_ / "Models" / "Fish.LMO").string(), Serialize(Model({BoxObject("f", 1, 0)})));
    // The folder and the file differ in case from what is on disk, and the separators are
    // backslashes. The group's name comes from the path as given, so it is "fish" and not "Fish".
    const std::string path = dir_.string() + "\\models\\fish.lmo";
    ASSERT_EQ(world_.LoadModel(path.c_str(), nullptr, 3), 1);
    EXPECT_EQ(LastGroup()->name, "fish");
}

TEST_F(LoaderTest, UnknownChunksAreSkippedAndAnEmptyChunkEndsItsLevel) {
    Chunk unknown(0x1234);
    unknown.U32(99).U32(98);
    Chunk empty(0x5555);
    // A length of 0 would not move the reader forward, so it has to stop the level. This is no
    // error: what was read before is kept.
    empty.Length(0);
    const Chunk model =
        Model({std::move(unknown), BoxObject("box", 1, 0), std::move(empty), BoxObject("late", 1, 3)});
    // The level ends at the empty chunk: the box after it is not read.
    ASSERT_EQ(Load(model), 1);
    EXPECT_NE(Mesh(LastGroup(), "BOX"), nullptr);
    EXPECT_EQ(Mesh(LastGroup(), "LATE"), nullptr);
}

TEST_F(LoaderTest, LongNamesAreCutTo79Characters) {
    const std::string longName(120, 'q');
    ASSERT_EQ(Load(Model({BoxObject(longName, 1, 0)})), 1);
    // The name is cut and upper-cased when it is stored, so the mesh is found under 79 letters and
    // not under the full 120.
    EXPECT_NE(Mesh(LastGroup(), std::string(79, 'Q').c_str()), nullptr);
}

}  // namespace
