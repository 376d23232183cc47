// The chunk table rows that only steer the walk: containers whose children are
// read, and handlers whose data is skipped whole, even where it looks like
// chunks.
#include <gtest/gtest.h>

#include <functional>

#include "LoaderFixture.h"
#include "TinyBmp.h"

namespace {

using namespace modelwriter;

// The bytes of a named object "GHOST": read as chunks, they would add a mesh.
std::vector<uint8_t> GhostBytes() {
    return Serialize(NamedObject(
        "ghost", {TriangleObject({Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Faces({{0, 1, 2}})})}));
}

Chunk Ignored(uint16_t id) {
    Chunk c(id);
    c.data = GhostBytes();
    return c;
}

// A box whose triangle object holds an extra chunk, and whose faces another.
Chunk BoxWith(std::vector<Chunk> objectParts, std::vector<Chunk> faceParts) {
    Chunk faces = Faces({{0, 1, 2}});
    for (Chunk& p : faceParts) faces.Add(std::move(p));
    std::vector<Chunk> parts;
    parts.push_back(Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    parts.push_back(std::move(faces));
    for (Chunk& p : objectParts) parts.push_back(std::move(p));
    return NamedObject("box", {TriangleObject(std::move(parts))});
}

struct IgnoredRow {
    const char* name;
    std::function<Chunk()> build;
};

const IgnoredRow kIgnoredRows[] = {
    {"Unknown412E", [] { return Model({BoxWith({Ignored(0x412E)}, {})}); }},
    {"Unknown412F", [] { return Model({BoxWith({Ignored(0x412F)}, {})}); }},
    {"Unknown41FF", [] { return Model({BoxWith({Ignored(0x41FF)}, {})}); }},
    {"SmoothingGroups", [] { return Model({BoxWith({}, {Ignored(0x4150)})}); }},
    {"Unknown4F00",
     [] {
         return Model({BoxWith({}, {}), Ignored(0x4F00)});
     }},
    {"Spotlight",
     [] {
         Chunk light(0x4600);
         light.F32(1).F32(2).F32(3);
         light.Add(Ignored(0x4610));
         return Model({BoxWith({}, {}), NamedObject("lamp", {std::move(light)})});
     }},
    {"Camera",
     [] {
         return Model({BoxWith({}, {}), NamedObject("cam", {Ignored(0x4700)})});
     }},
};

class IgnoredChunk : public LoaderTest, public ::testing::WithParamInterface<IgnoredRow> {};

TEST_P(IgnoredChunk, IsSkippedWholeWhateverItsDataLooksLike) {
    const int32_t objects = Load(GetParam().build());
    ObjectGroup* group = LastGroup();
    EXPECT_EQ(Mesh(group, "GHOST"), nullptr);
    ASSERT_NE(Mesh(group, "BOX"), nullptr);
    EXPECT_EQ(Mesh(group, "BOX")->faceCount, 1);
    EXPECT_EQ(group->meshes.count, 1);
    // The box, and the light or camera object that held the chunk.
    EXPECT_EQ(objects, std::string(GetParam().name) == "Spotlight" || std::string(GetParam().name) == "Camera"
                           ? 2
                           : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, IgnoredChunk, ::testing::ValuesIn(kIgnoredRows),
                         [](const ::testing::TestParamInfo<IgnoredRow>& info) {
                             return std::string(info.param.name);
                         });

// The other main chunks hold a model like 0x4D4D; the viewport layout and the
// background and ambient colour chunks are containers too.
TEST_F(LoaderTest, ContainersHaveTheirChildrenRead) {
    for (uint16_t root : {0x3DAA, 0xC23D}) {
        Chunk main(root);
        main.Add(Chunk(0x3D3D).Add(BoxObject("inside", 1, 0)));
        ASSERT_EQ(Load(main), 1) << std::hex << root;
        EXPECT_NE(Mesh(LastGroup(), "INSIDE"), nullptr) << std::hex << root;
    }
    for (uint16_t container : {0x7001, 0x1200, 0x2100}) {
        ASSERT_EQ(Load(Model({Chunk(container).Add(BoxObject("inside", 1, 0))})), 1) << std::hex << container;
        EXPECT_NE(Mesh(LastGroup(), "INSIDE"), nullptr) << std::hex << container;
    }
}

// Only a colour under the ambient colour chunk colours the material: not the
// specular colour's, nor the background or ambient light's that follow it.
TEST_F(LoaderTest, ColoursOutsideTheAmbientChunkAreIgnored) {
    Chunk entry = MaterialEntry({"paint", 51, 102, 153});
    entry.Add(Chunk(0xA030).Add(ColourBytes(255, 255, 255)));
    ASSERT_EQ(
        Load(Model({std::move(entry), Chunk(0x1200).Add(ColourBytes(0, 0, 0)),
                    Chunk(0x2100).Add(Chunk(0x0010).F32(1).F32(1).F32(1)), BoxObject("box", 1, 0, "PAINT")})),
        1);
    const Material* paint = world_.FindMaterial("PAINT");
    ASSERT_NE(paint, nullptr);
    EXPECT_FLOAT_EQ(paint->ambient.r, 0.2f);
    EXPECT_FLOAT_EQ(paint->ambient.g, 0.4f);
    EXPECT_FLOAT_EQ(paint->ambient.b, 0.6f);
}

// A map name inside the tiling chunk is read (the tiling chunk is a
// container), lists its file in Direct3D mode, and, not being directly under
// the texture map, gives the material no texture.
TEST_F(LoaderTest, MapTilingIsAContainer) {
    WriteTinyBmp((dir_ / "TILE.BMP").string(), 8, 8);
    UseDirect3D();
    Chunk map(0xA200);
    map.Add(Chunk(0xA351).Add(Chunk(0xA300).Str("tile.bmp")));
    Chunk entry(0xAFFF);
    entry.Add(Chunk(0xA000).Str("tiled"));
    entry.Add(std::move(map));
    ASSERT_EQ(Load(Model({std::move(entry), BoxObject("box", 1, 0, "TILED")})), 1);
    const std::string folder = dir_.string() + "/";
    EXPECT_NE(FindTexture((folder + "TILE.BMP").c_str()), nullptr);
    ASSERT_NE(world_.FindMaterial("TILED"), nullptr);
    EXPECT_EQ(world_.FindMaterial("TILED")->texture, nullptr);
}

// Field-of-view and roll tracks are containers: what they hold is read with
// the node's id.
TEST_F(LoaderTest, FieldOfViewAndRollTracksAreContainers) {
    for (uint16_t track : {0xB023, 0xB024}) {
        Chunk holder(track);
        holder.Add(Track(0xB020, {{0, {1, 2, 3}}}));
        ASSERT_EQ(Load(Model({BoxObject("box", 1, 0)},
                             {Keyframes(0, 10, {ObjectNode(4, "box", 0xFFFF, {std::move(holder)})})})),
                  1);
        const KeyNode* node = LastGroup()->keyframes->FindNodeById(4);
        ASSERT_NE(node, nullptr) << std::hex << track;
        ASSERT_NE(node->tracks[kTrackPosition], nullptr) << std::hex << track;
        EXPECT_EQ(node->tracks[kTrackPosition]->keys.first->value[2], 2.0f);  // stored as (x, z, y)
    }
}

}  // namespace
