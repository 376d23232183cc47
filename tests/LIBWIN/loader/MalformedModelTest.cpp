/*
 * Feeds damaged model files to the loader and pins down how each sort of damage ends. A length
 * below the size of a chunk header, or a count or index that does not fit its data, fails the load
 * with -1 and leaves the world and the group as they were. A length that runs past the parent only
 * ends that level, and what was read before stays. The damage is done on the chunk tree before it
 * is written: Length replaces the stored length, and writes into data change a count without
 * adding the bytes it promises.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LoaderFixture.h"

namespace {

using namespace modelwriter;

// A model that uses every kind of chunk the loader reads.
Chunk FullModel() {
    Chunk node(0xB002);
    node.Add(Chunk(0xB030).U16(0));
    node.Add(NodeHeader("box", 0xFFFF));
    node.Add(Chunk(0xB013).F32(0).F32(0).F32(0));
    node.Add(Track(0xB020, {{0, {0, 0, 0}, 0x3, {0.1f, 0.2f}}, {10, {1, 2, 3}}}));
    node.Add(Track(0xB021, {{0, {0, 0, 1, 0}}, {10, {1, 0, 1, 0}}}));
    node.Add(Track(0xB022, {{0, {1, 1, 1}}}));
    node.Add(Track(0xB029, {{3, {}}, {6, {}}}));
    // With this track the node has position, rotation, scale, hide and morph keys together. The
    // morph target "grid" is a later object, so both meshes must be read before the track can be
    // resolved.
    node.Add(MorphTrack({{0, "box"}, {10, "grid"}}));
    return Model({MaterialEntry({"paint", 10, 20, 30, true, "skin.bmp"}), BoxObject("box", 1, 0, "PAINT"),
                  GridObject("grid", 3, "PAINT"), LightObject("lamp")},
                 {Keyframes(0, 10, {std::move(node), ObjectNode(1, "grid", 0, {})})});
}

TEST_F(LoaderTest, TheFullModelLoads) {
    // The lamp is the third object; it is counted but leaves no mesh. This also shows that the
    // truncations below start from a file that loads.
    ASSERT_EQ(Load(FullModel()), 3);
    EXPECT_EQ(LastGroup()->meshes.count, 2);
}

TEST_F(LoaderTest, EveryTruncationLoadsNothing) {
    std::vector<size_t> boundaries;
    const std::vector<uint8_t> bytes = Serialize(FullModel(), &boundaries);
    // Every chunk boundary, and every byte of the first chunks as well.
    for (size_t cut = 0; cut < 64; ++cut) boundaries.push_back(cut);
    for (size_t cut : boundaries) {
        // A cut at the end of the file removes nothing, so it would load in full.
        if (cut >= bytes.size()) continue;
        // A new world for each cut keeps one result from hiding or changing the next.
        World world;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const std::string path = Save("cut.lmo", part);
        // The main chunk now runs past the end of the file, which ends the
        // file's only level before anything is read: no objects (a result
        // below 1, which callers treat as a failed load) and no meshes.
        EXPECT_EQ(world.LoadModel(path.c_str(), nullptr, 3), 0) << "cut at " << cut;
        for (ObjectGroup* g = world.groups.first; g != nullptr; g = g->next) EXPECT_EQ(g->meshes.count, 0);
    }
}

struct Damage {
    // The name becomes part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    std::function<Chunk()> build;
};

// Puts the vertex list first and the other parts after it in the given order, since a face list is
// checked against the vertices read before it.
Chunk WithVertices(Chunk vertices, std::vector<Chunk> rest = {}) {
    std::vector<Chunk> parts;
    parts.push_back(std::move(vertices));
    for (Chunk& c : rest) parts.push_back(std::move(c));
    return Model({NamedObject("bad", {TriangleObject(std::move(parts))})});
}

// Three vertices, so 0 to 2 are the valid indices for the cases below.
const std::vector<V3> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Each builds a file with one damaged length, count or index.
const Damage kDamages[] = {
    {"ChunkShorterThanItsHeader",
     [] {
         Chunk c(0x4000);
         // A chunk header takes 6 bytes, a 2-byte id and a 4-byte length, and the length includes
         // it. So 3 is an error, unlike 0, which only ends the level.
         c.Length(3);
         return Model({std::move(c)});
     }},
    {"ChunkLengthOne",
     [] {
         Chunk c(0x3D3D);
         c.Length(1);
         Chunk main(0x4D4D);
         main.Add(std::move(c));
         return main;
     }},
    {"VertexCountBeyondTheChunk",
     [] {
         Chunk v = Vertices(kTriangle);
         // The data starts with the 16-bit vertex count, low byte first. It now says 200, which
         // needs 2400 bytes where 36 follow.
         v.data[0] = 200;
         return WithVertices(std::move(v), {Faces({{0, 1, 2}})});
     }},
    {"FaceCountBeyondTheChunk",
     [] {
         Chunk f = Faces({{0, 1, 2}});
         // This is the high byte of the face count: 1 becomes 0x4001, or 16385 faces.
         f.data[1] = 0x40;
         return WithVertices(Vertices(kTriangle), {std::move(f)});
     }},
    {"FaceVertexIndexOutOfRange",
     [] {
         // Index 3 is one past the last vertex.
         return WithVertices(Vertices(kTriangle), {Faces({{0, 1, 3}})});
     }},
    {"FacesBeforeVertices",
     [] {
         // Both lists are valid on their own, but without vertices there is nothing to check the
         // face indices against.
         return Model({NamedObject("bad", {TriangleObject({Faces({{0, 1, 2}}), Vertices(kTriangle)})})});
     }},
    {"SecondVertexListAfterFaces",
     [] {
         // Face (0, 1, 3) is valid for the first list of four vertices. A second list of three
         // would leave its index 3 out of range.
         return WithVertices(Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}),
                             {Faces({{0, 1, 3}}), Vertices(kTriangle)});
     }},
    {"TexCoordCountBeyondTheChunk",
     [] {
         Chunk t = TexCoords({{0, 0}});
         // Nine coordinate pairs are claimed and one is present.
         t.data[0] = 9;
         return WithVertices(Vertices(kTriangle), {Faces({{0, 1, 2}}), std::move(t)});
     }},
    {"MaterialFaceCountBeyondTheChunk",
     [] {
         Chunk f = Faces({{0, 1, 2}});
         Chunk m = FaceMaterial("X", {0});
         // The name "X" and its ending zero fill bytes 0 and 1, so this is the low byte of the
         // face count: 50 where one index follows.
         m.data[2] = 50;
         f.Add(std::move(m));
         return WithVertices(Vertices(kTriangle), {std::move(f)});
     }},
    {"ShortColour",
     [] {
         Chunk entry(0xAFFF);
         entry.Add(Chunk(0xA000).Str("m"));
         // A float colour needs three values, and this one ends after the first.
         entry.Add(Chunk(0xA010).Add(Chunk(0x0010).F32(1)));
         return Model({std::move(entry)});
     }},
    {"ShortMeshMatrix",
     [] {
         Chunk matrix(0x4160);
         // A matrix has 12 values: three axes and an origin.
         matrix.F32(1).F32(0);
         return WithVertices(Vertices(kTriangle), {std::move(matrix), Faces({{0, 1, 2}})});
     }},
    {"KeyCountBeyondTheTrack",
     [] {
         Chunk track = Track(0xB020, {{0, {1, 2, 3}}});
         // The key count follows 2 bytes of mode and 8 more header bytes, so it starts at byte 10.
         // Seven keys are claimed and one is there.
         track.data[10] = 7;
         return Model({BoxObject("box", 1, 0)},
                      {Keyframes(0, 10, {ObjectNode(0, "box", 0xFFFF, {std::move(track)})})});
     }},
    {"SplineValuesBeyondTheTrack",
     [] {
         // The flags of the key announce spline values, but the track ends without them.
         Chunk track = Track(0xB021, {{0, {0, 0, 0, 1}, 0xFFFF, {}}});
         return Model({BoxObject("box", 1, 0)},
                      {Keyframes(0, 10, {ObjectNode(0, "box", 0xFFFF, {std::move(track)})})});
     }},
    {"HideKeysBeyondTheTrack",
     [] {
         Chunk track = Track(0xB029, {{0, {}}});
         // Hide keys have no value, so the room they need is worked out differently from that of
         // the other tracks. Two are claimed and one is there.
         track.data[10] = 2;
         return Model({BoxObject("box", 1, 0)},
                      {Keyframes(0, 10, {ObjectNode(0, "box", 0xFFFF, {std::move(track)})})});
     }},
    {"ShortNodeHeader",
     [] {
         Chunk node(0xB002);
         // The node header stops after one word behind the name and lacks the fields that follow.
         node.Add(Chunk(0xB010).Str("box").U16(0));
         return Model({BoxObject("box", 1, 0)}, {Keyframes(0, 10, {std::move(node)})});
     }},
    {"ShortSegment",
     [] {
         Chunk keyframes(0xB000);
         // The segment holds a start frame but no end frame.
         keyframes.Add(Chunk(0xB008).U32(0));
         return Model({BoxObject("box", 1, 0)}, {std::move(keyframes)});
     }},
    {"NestingDeeperThanAnyModel",
     [] {
         Chunk inner(0x3D3D);
         // The loop puts 200 more levels around the inner chunk. The loader has to refuse such
         // depth, or the file would decide how deep it descends.
         for (int i = 0; i < 200; ++i) {
             Chunk outer(0x3D3D);
             outer.Add(std::move(inner));
             inner = std::move(outer);
         }
         Chunk main(0x4D4D);
         // The box is valid and is read before the deep part, so it has to be taken out again when
         // the load fails.
         main.Add(BoxObject("box", 1, 0));
         main.Add(std::move(inner));
         return main;
     }},
};

class MalformedModel : public LoaderTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(MalformedModel, TakesTheFailurePathAndKeepsTheGroupAsItWas) {
    // The good file comes first, so that the group has a mesh, keyframes and a material that a
    // failed load could disturb.
    auto* group = new ObjectGroup();
    ASSERT_EQ(Load(Model({MaterialEntry({"paint", 10, 20, 30}), BoxObject("kept", 1, 0, "PAINT")},
                         {Keyframes(0, 10, {ObjectNode(0, "kept", 0xFFFF, {})})}),
                   group, 3, "good.lmo"),
              1);
    // The address is kept to show that the set is the very same object afterwards, not a new one
    // with equal contents.
    const KeyframeSet* keyframes = group->keyframes.get();
    const int32_t groups = world_.groups.count;
    EXPECT_EQ(Load(GetParam().build(), group, 3, "bad.lmo"), -1);
    EXPECT_EQ(group->meshes.count, 1);
    EXPECT_NE(Mesh(group, "KEPT"), nullptr);
    EXPECT_EQ(group->meshCount, 1);
    EXPECT_EQ(group->keyframes.get(), keyframes);
    EXPECT_EQ(group->keyframes->nodes.count, 1);
    EXPECT_EQ(group->keyframes->endFrame, 10.0f);
    // Only "paint" is left. In the case with the short colour, the material already begun must be
    // removed again.
    EXPECT_EQ(world_.materials.count, 1);
    EXPECT_EQ(world_.groups.count, groups);
    // Whatever the file left behind can still be evaluated and destroyed.
    AnimationFlags = 0x1D;
    if (group->keyframes) group->keyframes->Evaluate();
}

INSTANTIATE_TEST_SUITE_P(Damages, MalformedModel, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

// A length that runs past the chunk's parent ends the parent's level; what
// was read before stays and the levels above read on.
struct PastItsParent {
    const char* name;
    std::function<Chunk()> build;
    // The expected result of the load. It can exceed the number of meshes, as an object that lost
    // its contents is still counted.
    int32_t objects;
    std::vector<const char*> meshes;
};

const PastItsParent kPastItsParent[] = {
    {"ObjectPartLongerThanTheObject",
     [] {
         Chunk second = BoxObject("second", 1, 2);
         // The part claims more than its object holds, so "second" ends with no geometry and is
         // dropped later. Its own length is right, which lets the reader find "third" behind it.
         second.children[0].Length(5000);
         return Model({BoxObject("first", 1, 0), std::move(second), BoxObject("third", 1, 4)});
     },
     3,
     {"FIRST", "THIRD"}},
    {"ObjectLengthPastFourGigabytes",
     [] {
         Chunk second = BoxObject("second", 1, 2);
         // Added to a position in 32 bits this length would wrap round and seem to fit. It has to
         // be seen as past the parent, so "second" is not even counted.
         second.Length(0xFFFFFFFFu);
         return Model({BoxObject("first", 1, 0), std::move(second)});
     },
     1,
     {"FIRST"}},
    {"MainChunkLongerThanTheFile",
     [] {
         Chunk m = Model({BoxObject("box", 1, 0)});
         // The main chunk is the first thing in the file, so ending its level leaves nothing read:
         // the result is 0 and not -1.
         m.Length(100000);
         return m;
     },
     0,
     {}},
};

class LengthPastItsParent : public LoaderTest, public ::testing::WithParamInterface<PastItsParent> {};

TEST_P(LengthPastItsParent, EndsTheLevelAndKeepsWhatWasRead) {
    ASSERT_EQ(Load(GetParam().build()), GetParam().objects);
    ObjectGroup* group = LastGroup();
    ASSERT_EQ(group->meshes.count, static_cast<int32_t>(GetParam().meshes.size()));
    for (const char* name : GetParam().meshes) {
        TriMesh* mesh = Mesh(group, name);
        ASSERT_NE(mesh, nullptr) << name;
        // All 12 faces are there, so the meshes that were kept are complete.
        EXPECT_EQ(mesh->faceCount, 12) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LengthPastItsParent, ::testing::ValuesIn(kPastItsParent),
                         [](const ::testing::TestParamInfo<PastItsParent>& info) {
                             return std::string(info.param.name);
                         });

// Roll tracks are containers in this format: the track header is read as a
// chunk, and another tool's header words make a length past the track.
TEST_F(LoaderTest, CameraRollTrackWithAnyHeaderLeavesTheModelLoadable) {
    Chunk roll(0xB024);
    // Read as a chunk header, the first 6 bytes give id 0 and length 0x10000, or 65536, far past
    // the track. That must end only the track's level.
    roll.U16(0x0000).U32(0x00010000u).U32(0).U32(1).U32(0).U16(0).F32(0.5f);
    Chunk camera(0xB003);
    camera.Add(Chunk(0xB030).U16(1));
    camera.Add(NodeHeader("cam", 0xFFFF));
    camera.Add(std::move(roll));
    ASSERT_EQ(Load(Model({BoxObject("box", 1, 0), CameraObject("cam")},
                         {Keyframes(0, 10,
                                    {std::move(camera),
                                     ObjectNode(2, "box", 0xFFFF, {Track(0xB020, {{0, {1, 2, 3}}})})})})),
              2);
    ObjectGroup* group = LastGroup();
    ASSERT_NE(group->keyframes, nullptr);
    EXPECT_EQ(group->keyframes->endFrame, 10.0f);
    // This node comes after the camera in the file, so finding it shows that reading went on
    // behind the roll track.
    KeyNode* box = group->keyframes->FindNodeById(2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mesh, Mesh(group, "BOX"));
    EXPECT_NE(box->tracks[kTrackPosition], nullptr);
}

// A failed load leaves no trace: the animated group keeps its keyframes, the
// materials the file began are gone (so a later file of that name fills its
// own), and a group made or added for the call is not left in the world.
TEST_F(LoaderTest, FailedLoadLeavesTheWorldAndTheGroupAsTheyWere) {
    auto* animated = new ObjectGroup();
    ASSERT_EQ(Load(Model({BoxObject("kept", 1, 0)}, {Keyframes(0, 40, {ObjectNode(0, "kept", 0xFFFF, {})})}),
                   animated, 3, "good.lmo"),
              1);
    KeyframeSet* keyframes = animated->keyframes.get();
    const int32_t groups = world_.groups.count;

    // Its material is read in full, then a face names a vertex it does not have.
    const Chunk bad = Model({MaterialEntry({"fresh", 255, 0, 0}),
                             MeshObject("bad", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3}}, "FRESH")});
    // The same file is loaded four times, into a group of this world, with no group, into a group
    // outside any world and into a group of another world, as each leaves something different to
    // undo.
    EXPECT_EQ(Load(bad, animated, 3, "bad1.lmo"), -1);
    EXPECT_EQ(animated->keyframes.get(), keyframes);
    EXPECT_EQ(animated->keyframes->endFrame, 40.0f);
    EXPECT_EQ(animated->keyframes->nodes.count, 1);
    EXPECT_EQ(world_.FindMaterial("FRESH"), nullptr);

    EXPECT_EQ(Load(bad, nullptr, 3, "bad2.lmo"), -1);
    EXPECT_EQ(world_.groups.count, groups);

    // This group lives on the stack, so the world must not keep it in its list after the failure.
    ObjectGroup outside;
    EXPECT_EQ(Load(bad, &outside, 3, "bad3.lmo"), -1);
    EXPECT_EQ(world_.groups.count, groups);
    EXPECT_EQ(outside.world, nullptr);
    EXPECT_EQ(outside.prev, nullptr);

    World other;
    auto* elsewhere = new ObjectGroup();
    other.AddGroup(elsewhere);
    EXPECT_EQ(Load(bad, elsewhere, 3, "bad4.lmo"), -1);
    EXPECT_EQ(world_.groups.count, groups);
    // The group must be back with the world it came from, at the end of that list, beside the
    // other world's default group.
    EXPECT_EQ(elsewhere->world, &other);
    EXPECT_EQ(other.groups.last, elsewhere);
    EXPECT_EQ(other.groups.count, 2);

    // A material that already exists wins over a later entry of its name. If the red one had
    // survived the failures, this green one would be ignored.
    ASSERT_EQ(Load(Model({MaterialEntry({"fresh", 0, 255, 0}), BoxObject("box", 1, 0, "FRESH")})), 1);
    Material* fresh = world_.FindMaterial("FRESH");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->ambient.g, 1.0f);
    EXPECT_EQ(fresh->ambient.r, 0.0f);
    EXPECT_EQ(Mesh(LastGroup(), "BOX")->faces[0].material, fresh);
}

TEST_F(LoaderTest, NonNumbersInTheFileReadAsZero) {
    Chunk v(0x4110);
    // 0x7FC00000 is a NaN and 0x7F800000 is infinity in IEEE floats. The infinity is the file y of
    // the second vertex, so it is looked for in the engine's z.
    v.U16(3).U32(0x7FC00000u).F32(0).F32(0).F32(1).U32(0x7F800000u).F32(0).F32(0).F32(1).F32(0);
    ASSERT_EQ(Load(Model({NamedObject("n", {TriangleObject({std::move(v), Faces({{0, 1, 2}})})})})), 1);
    TriMesh* n = Mesh(LastGroup(), "N");
    EXPECT_EQ(n->positions[0].x, 0.0f);
    EXPECT_EQ(n->positions[1].z, 0.0f);
}

}  // namespace
