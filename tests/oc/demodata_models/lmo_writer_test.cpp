// The chunk writer: byte layout, axis exchange, face order, key encoding,
// rotation keys relative to their predecessors, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "lmo_test_reader.h"
#include "tools/demodata/lmo_writer.h"

namespace lmotest {
namespace {

using namespace demodata;

// Builds one small model, encodes it and checks the result from two sides: at fixed offsets in the
// raw bytes, and field by field after the test reader has parsed it back. The sample has one
// material, one mesh with one face and one node, so an expected number can be traced by hand to
// the value that went in. The refusal test starts from the same sample and damages one part of it
// per case, so the undamaged sample has to stay encodable.
LmoModel Tiny() {
    LmoModel model;
    LmoMaterial material;
    material.name = "PAINT";
    material.ambient = {10, 20, 30};
    material.twoSided = true;
    material.textureMap = "paint.bmp";
    material.bumpMap = "bump.bmp";
    model.materials.push_back(material);
    LmoMesh mesh;
    mesh.name = "PLATE";
    mesh.vertices = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}};
    mesh.uvs = {{0.0f, 0.25f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
    mesh.faces = {{0, 1, 2, 0}};
    model.meshes.push_back(mesh);
    model.keyframes = true;
    model.startFrame = 0;
    model.endFrame = 30;
    LmoNode node;
    node.id = 0;
    node.meshName = "PLATE";
    node.flags1 = kLmoNodeHidden;
    node.pivot = LmoVec3{0.5f, 1.5f, 2.5f};
    node.position.keys = {{0, {1.0f, 2.0f, 3.0f}, {}},
                          {10, {4.0f, 5.0f, 6.0f}, {1.0f, 0.0f, 0.0f, 0.0f, 0.5f}}};
    node.morph.keys = {{0, "PLATE", {}}};
    node.hide.keys = {5, 20};
    model.nodes.push_back(node);
    return model;
}

float FloatAt(const std::vector<uint8_t>& b, size_t at) {
    float f;
    std::memcpy(&f, b.data() + at, 4);
    return f;
}

// Tries every byte offset from `from` on and does not step from chunk to chunk, so the result is
// the first place where the id stands low byte first. b.size() means not found, which is why the
// tests assert on the result before they index with it.
size_t Find(const std::vector<uint8_t>& b, uint16_t id, size_t from = 0) {
    for (size_t i = from; i + 1 < b.size(); ++i) {
        if (b[i] == (id & 0xFF) && b[i + 1] == (id >> 8)) return i;
    }
    return b.size();
}

TEST(LmoWriter, MainChunkSpansTheFileAndVerticesKeepYAndZExchanged) {
    const std::vector<uint8_t> bytes = EncodeLmo(Tiny());
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 0x4D4D);
    // Little-endian length in bytes 2 to 5. The top byte is widened to unsigned first, because an
    // int shifted left by 24 would run into the sign bit for bytes from 0x80 up.
    const uint32_t length = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | static_cast<uint32_t>(bytes[5]) << 24;
    EXPECT_EQ(length, bytes.size());
    const size_t vertices = Find(bytes, model_chunk::kVertices);
    ASSERT_LT(vertices, bytes.size());
    // Six bytes of id and length come first, then the vertex count at +6 and the first vertex's
    // three floats at +8, +12 and +16.
    EXPECT_EQ(bytes[vertices + 6], 3);
    // x, then the engine's z, then its y.
    EXPECT_EQ(FloatAt(bytes, vertices + 8), 1.0f);
    EXPECT_EQ(FloatAt(bytes, vertices + 12), 3.0f);
    EXPECT_EQ(FloatAt(bytes, vertices + 16), 2.0f);
}

TEST(LmoWriter, FacesAreStoredSoTheLoadersOrderGivesTheOutwardNormal) {
    const std::vector<uint8_t> bytes = EncodeLmo(Tiny());
    const size_t faces = Find(bytes, model_chunk::kFaces);
    ASSERT_LT(faces + 16, bytes.size());
    // (a, b, c) goes to disk as (a, c, b); the loader turns it back.
    EXPECT_EQ(bytes[faces + 8], 0);
    // With the sample face (0, 1, 2) the two-byte indices from +8 on read 0, 2, 1.
    EXPECT_EQ(bytes[faces + 10], 2);
    EXPECT_EQ(bytes[faces + 12], 1);
}

TEST(LmoWriter, ReadsBackEveryField) {
    const ReadModel model = ReadLmo(EncodeLmo(Tiny()));
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(model.materials[0].name, "PAINT");
    EXPECT_EQ(model.materials[0].ambient, (Rgb{10, 20, 30}));
    EXPECT_TRUE(model.materials[0].twoSided);
    EXPECT_EQ(model.materials[0].map, "paint.bmp");
    EXPECT_EQ(model.materials[0].bump, "bump.bmp");
    ASSERT_EQ(model.meshes.size(), 1u);
    const ReadMesh& mesh = model.meshes[0];
    // Vertex 1 went in as (4, 5, 6), so a y of 5 shows that the reader has turned the y and z
    // exchange back.
    EXPECT_EQ(mesh.vertices[1].y, 5.0f);
    EXPECT_FLOAT_EQ(mesh.uvs[0].v, 0.25f);
    EXPECT_EQ(mesh.faceMaterial[0], "PAINT");
    EXPECT_EQ(mesh.matrix[0], 1.0f);
    EXPECT_EQ(mesh.matrix[4], 1.0f);
    EXPECT_EQ(mesh.matrix[8], 1.0f);
    EXPECT_EQ(model.end, 30u);
    ASSERT_EQ(model.nodes.size(), 1u);
    const ReadNode& node = model.nodes[0];
    EXPECT_EQ(node.parent, kLmoNoParent);
    EXPECT_EQ(node.flags1, kLmoNodeHidden);
    EXPECT_EQ(node.pivot.y, 1.5f);
    const ReadTrack& position = node.tracks.at(model_chunk::kPositionTrack);
    ASSERT_EQ(position.keys.size(), 2u);
    EXPECT_EQ(position.keys[0].splineFlags, 0);
    // Only the values that are set are written: tension (bit 0) and ease from (bit 4).
    EXPECT_EQ(position.keys[1].splineFlags, 0x11);
    EXPECT_EQ(position.keys[1].spline[0], 1.0f);
    EXPECT_EQ(position.keys[1].spline[4], 0.5f);
    EXPECT_EQ(position.keys[1].value[2], 6.0f);
    EXPECT_EQ(node.tracks.at(model_chunk::kMorphTrack).keys[0].name, "PLATE");
    const ReadTrack& hide = node.tracks.at(model_chunk::kHideTrack);
    ASSERT_EQ(hide.keys.size(), 2u);
    EXPECT_EQ(hide.keys[1].frame, 20u);
    EXPECT_FALSE(node.tracks.count(model_chunk::kRotationTrack));  // no keys, no track
}

TEST(LmoWriter, RotationKeysRebuildTheirAbsoluteOrientations) {
    const std::vector<LmoOrientationKey> absolute = {
        {0, LmoAxisAngle({1, 0, 0}, 0.3f)},
        {10, LmoAxisAngle({0, 1, 0}, 1.2f)},
        {20, LmoQuatMul(LmoAxisAngle({0, 0, 1}, -2.5f), LmoAxisAngle({1, 1, 0}, 0.7f))},
        {30, LmoAxisAngle({0, 0, 1}, 3.0f)},
        {40, LmoAxisAngle({0, 0, 1}, -3.0f)},  // the short way, not nearly a whole turn
    };
    const std::vector<LmoRotationKey> relative = LmoRelativeRotationKeys(absolute);
    ASSERT_EQ(relative.size(), absolute.size());
    LmoQuat q;
    for (size_t i = 0; i < relative.size(); ++i) {
        EXPECT_EQ(relative[i].frame, absolute[i].frame);
        EXPECT_LE(relative[i].angle, 3.14159266f);
        // Each turn is multiplied onto the left of the product so far, so an error in one key
        // would carry into the orientations after it.
        q = LmoQuatMul(LmoAxisAngle(relative[i].axis, relative[i].angle), q);
        const LmoQuat& want = absolute[i].orientation;
        // q and -q are the same orientation, so a dot product of -1 is as good as 1.
        const float dot = q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << i;
    }
    // From 3.0 to -3.0 about z is a turn of -6.0 the long way; the short way is 2 pi - 6, about
    // 0.283.
    EXPECT_NEAR(relative[4].angle, 2.0f * 3.14159265f - 6.0f, 1e-4f);
}

TEST(LmoWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        void (*spoil)(LmoModel&);
    };
    const Case cases[] = {
        {"face vertex", [](LmoModel& m) { m.meshes[0].faces[0].c = 3; }},
        {"face material", [](LmoModel& m) { m.meshes[0].faces[0].material = 1; }},
        {"uv count", [](LmoModel& m) { m.meshes[0].uvs.pop_back(); }},
        {"node mesh", [](LmoModel& m) { m.nodes[0].meshName = "NONE"; }},
        {"vertex count",
         [](LmoModel& m) {
             // 70000 is more than a 16-bit count can hold (65535). The three uvs are cleared as
             // well, so they do not stand against 70000 vertices.
             m.meshes[0].vertices.resize(70000);
             m.meshes[0].uvs.clear();
         }},
    };
    for (const Case& c : cases) {
        // A fresh sample per case keeps one case's damage out of the next.
        LmoModel model = Tiny();
        c.spoil(model);
        EXPECT_THROW(EncodeLmo(model), std::invalid_argument) << c.what;
    }
}

}  // namespace
}  // namespace lmotest
