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
    node.Add(MorphTrack({{0, "box"}, {10, "grid"}}));
    return Model({MaterialEntry({"paint", 10, 20, 30, true, "skin.bmp"}), BoxObject("box", 1, 0, "PAINT"),
                  GridObject("grid", 3, "PAINT"), LightObject("lamp")},
                 {Keyframes(0, 10, {std::move(node), ObjectNode(1, "grid", 0, {})})});
}

TEST_F(LoaderTest, TheFullModelLoads) {
    ASSERT_EQ(Load(FullModel()), 3);
    EXPECT_EQ(LastGroup()->meshes.count, 2);
}

TEST_F(LoaderTest, EveryTruncationTakesTheFailurePath) {
    std::vector<size_t> boundaries;
    const std::vector<uint8_t> bytes = Serialize(FullModel(), &boundaries);
    // Every chunk boundary, and every byte of the first chunks as well.
    for (size_t cut = 0; cut < 64; ++cut) boundaries.push_back(cut);
    for (size_t cut : boundaries) {
        if (cut >= bytes.size()) continue;
        World world;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        const std::string path = Save("cut.lmo", part);
        const int32_t result = world.LoadModel(path.c_str(), nullptr, 3);
        // Callers treat any result below 1 as a failed load; a cut inside a
        // chunk makes the file invalid.
        if (cut >= 6) {
            EXPECT_EQ(result, -1) << "cut at " << cut;
        } else {
            EXPECT_LT(result, 1) << "cut at " << cut;
        }
        for (ObjectGroup* g = world.groups.first; g != nullptr; g = g->next) EXPECT_EQ(g->meshes.count, 0);
    }
}

struct Damage {
    const char* name;
    std::function<Chunk()> build;
};

Chunk WithVertices(Chunk vertices, std::vector<Chunk> rest = {}) {
    std::vector<Chunk> parts;
    parts.push_back(std::move(vertices));
    for (Chunk& c : rest) parts.push_back(std::move(c));
    return Model({NamedObject("bad", {TriangleObject(std::move(parts))})});
}

const std::vector<V3> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Each builds a file with one damaged length, count or index.
const Damage kDamages[] = {
    {"ChunkShorterThanItsHeader",
     [] {
         Chunk c(0x4000);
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
    {"ChunkLongerThanItsParent",
     [] {
         Chunk box = BoxObject("box", 1, 0);
         box.children[0].Length(5000);
         return Model({std::move(box)});
     }},
    {"MainChunkLongerThanTheFile",
     [] {
         Chunk m = Model({BoxObject("box", 1, 0)});
         m.Length(100000);
         return m;
     }},
    {"ChunkLengthPastFourGigabytes",
     [] {
         Chunk box = BoxObject("box", 1, 0);
         box.Length(0xFFFFFFFFu);
         return Model({std::move(box)});
     }},
    {"VertexCountBeyondTheChunk",
     [] {
         Chunk v = Vertices(kTriangle);
         v.data[0] = 200;
         return WithVertices(std::move(v), {Faces({{0, 1, 2}})});
     }},
    {"FaceCountBeyondTheChunk",
     [] {
         Chunk f = Faces({{0, 1, 2}});
         f.data[1] = 0x40;
         return WithVertices(Vertices(kTriangle), {std::move(f)});
     }},
    {"FaceVertexIndexOutOfRange",
     [] {
         return WithVertices(Vertices(kTriangle), {Faces({{0, 1, 3}})});
     }},
    {"FacesBeforeVertices",
     [] {
         return Model({NamedObject("bad", {TriangleObject({Faces({{0, 1, 2}}), Vertices(kTriangle)})})});
     }},
    {"SecondVertexListAfterFaces",
     [] {
         return WithVertices(Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}),
                             {Faces({{0, 1, 3}}), Vertices(kTriangle)});
     }},
    {"TexCoordCountBeyondTheChunk",
     [] {
         Chunk t = TexCoords({{0, 0}});
         t.data[0] = 9;
         return WithVertices(Vertices(kTriangle), {Faces({{0, 1, 2}}), std::move(t)});
     }},
    {"MaterialFaceCountBeyondTheChunk",
     [] {
         Chunk f = Faces({{0, 1, 2}});
         Chunk m = FaceMaterial("X", {0});
         m.data[2] = 50;
         f.Add(std::move(m));
         return WithVertices(Vertices(kTriangle), {std::move(f)});
     }},
    {"ShortColour",
     [] {
         Chunk entry(0xAFFF);
         entry.Add(Chunk(0xA000).Str("m"));
         entry.Add(Chunk(0xA010).Add(Chunk(0x0010).F32(1)));
         return Model({std::move(entry)});
     }},
    {"ShortMeshMatrix",
     [] {
         Chunk matrix(0x4160);
         matrix.F32(1).F32(0);
         return WithVertices(Vertices(kTriangle), {std::move(matrix), Faces({{0, 1, 2}})});
     }},
    {"KeyCountBeyondTheTrack",
     [] {
         Chunk track = Track(0xB020, {{0, {1, 2, 3}}});
         track.data[10] = 7;
         return Model({BoxObject("box", 1, 0)},
                      {Keyframes(0, 10, {ObjectNode(0, "box", 0xFFFF, {std::move(track)})})});
     }},
    {"SplineValuesBeyondTheTrack",
     [] {
         Chunk track = Track(0xB021, {{0, {0, 0, 0, 1}, 0xFFFF, {}}});
         return Model({BoxObject("box", 1, 0)},
                      {Keyframes(0, 10, {ObjectNode(0, "box", 0xFFFF, {std::move(track)})})});
     }},
    {"HideKeysBeyondTheTrack",
     [] {
         Chunk track = Track(0xB029, {{0, {}}});
         track.data[10] = 2;
         return Model({BoxObject("box", 1, 0)},
                      {Keyframes(0, 10, {ObjectNode(0, "box", 0xFFFF, {std::move(track)})})});
     }},
    {"ShortNodeHeader",
     [] {
         Chunk node(0xB002);
         node.Add(Chunk(0xB010).Str("box").U16(0));
         return Model({BoxObject("box", 1, 0)}, {Keyframes(0, 10, {std::move(node)})});
     }},
    {"ShortSegment",
     [] {
         Chunk keyframes(0xB000);
         keyframes.Add(Chunk(0xB008).U32(0));
         return Model({BoxObject("box", 1, 0)}, {std::move(keyframes)});
     }},
    {"NestingDeeperThanAnyModel",
     [] {
         Chunk inner(0x3D3D);
         for (int i = 0; i < 200; ++i) {
             Chunk outer(0x3D3D);
             outer.Add(std::move(inner));
             inner = std::move(outer);
         }
         Chunk main(0x4D4D);
         main.Add(BoxObject("box", 1, 0));
         main.Add(std::move(inner));
         return main;
     }},
};

class MalformedModel : public LoaderTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(MalformedModel, TakesTheFailurePathAndKeepsTheGroupAsItWas) {
    auto* group = new ObjectGroup();
    ASSERT_EQ(Load(Model({BoxObject("kept", 1, 0)}), group, 3, "good.lmo"), 1);
    EXPECT_EQ(Load(GetParam().build(), group, 3, "bad.lmo"), -1);
    EXPECT_EQ(group->meshes.count, 1);
    EXPECT_NE(Mesh(group, "KEPT"), nullptr);
    EXPECT_EQ(group->meshCount, 1);
    // Whatever the file left behind can still be evaluated and destroyed.
    AnimationFlags = 0x1D;
    if (group->keyframes) group->keyframes->Evaluate();
}

INSTANTIATE_TEST_SUITE_P(Damages, MalformedModel, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LoaderTest, NonNumbersInTheFileReadAsZero) {
    Chunk v(0x4110);
    v.U16(3).U32(0x7FC00000u).F32(0).F32(0).F32(1).U32(0x7F800000u).F32(0).F32(0).F32(1).F32(0);
    ASSERT_EQ(Load(Model({NamedObject("n", {TriangleObject({std::move(v), Faces({{0, 1, 2}})})})})), 1);
    TriMesh* n = Mesh(LastGroup(), "N");
    EXPECT_EQ(n->positions[0].x, 0.0f);
    EXPECT_EQ(n->positions[1].z, 0.0f);
}

}  // namespace
