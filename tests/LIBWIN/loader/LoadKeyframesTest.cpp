/*
 * Writes small model files with animation data, loads them and checks the keyframe set that the
 * new group ends up with. Loading binds a node to a mesh by upper-cased name, links it to its
 * parent by id, and turns the file's keys into tracks in engine axes. To play a set, SetFrame
 * chooses the time and Evaluate then writes the result into the meshes, so a mesh matrix or hidden
 * flag is read only after both calls. AnimationFlags is a global that Evaluate depends on, and the
 * fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "LoaderFixture.h"

namespace {

using namespace modelwriter;

constexpr float kPi = std::numbers::pi_v<float>;

// Sends a point of the mesh through its current model matrix and drops w. The matrix is whatever
// the last Evaluate left there, so the result belongs to that frame.
Vec3 Apply(const TriMesh& mesh, const Vec3& p) {
    const Vec4 v = Vec3MulMat4(p, mesh.model);
    return Vec3(v.x, v.y, v.z);
}

// The tolerance is needed because the points have gone through quaternions and float matrix
// products, which do not give exact whole numbers.
void ExpectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

TEST_F(LoaderTest, FileWithoutKeyframesLeavesAnEmptySet) {
    ASSERT_EQ(Load(Model({BoxObject("box", 1, 0)})), 1);
    ObjectGroup* group = LastGroup();
    // With keyframes wanted, a file that has none still gets a set, with its owner filled in and
    // the range 0 to 0. A null set means that keyframes were not asked for.
    ASSERT_NE(group->keyframes, nullptr);
    EXPECT_EQ(group->keyframes->owner, group);
    EXPECT_EQ(group->keyframes->nodes.count, 0);
    EXPECT_EQ(group->keyframes->startFrame, 0.0f);
    EXPECT_EQ(group->keyframes->endFrame, 0.0f);
}

TEST_F(LoaderTest, KeyframesAreSkippedWhenNotWanted) {
    const Chunk model =
        Model({BoxObject("box", 1, 0)}, {Keyframes(0, 50, {ObjectNode(0, "box", 0xFFFF, {}, 0x800)})});
    // Flags 1 asks for texture maps but not for keyframes; the default 3 asks for both.
    ASSERT_EQ(Load(model, nullptr, 1), 1);
    EXPECT_EQ(LastGroup()->keyframes, nullptr);
    // The node carries 0x800, which hides a mesh when keyframes are read. The mesh must stay
    // visible here, as skipping the keyframes skips that flag too.
    EXPECT_FALSE(Mesh(LastGroup(), "BOX")->flags & MeshBase::kHidden);
}

TEST_F(LoaderTest, NodesTracksAndHierarchyAnimateTheMeshes) {
    // The body moves 10 along file x over 10 frames; the fin turns a quarter
    // turn about the file z axis (the engine's y) and follows the body.
    const Chunk model = Model(
        {BoxObject("body", 1, 0), BoxObject("fin", 1, 0)},
        {Keyframes(
            0, 20,
            {ObjectNode(0, "body", 0xFFFF, {Track(0xB020, {{0, {0, 0, 0}}, {10, {10, 0, 0}}})}),
             ObjectNode(1, "fin", 0, {Track(0xB021, {{0, {0, 0, 0, 1}}, {10, {kPi / 2, 0, 0, 1}}})})})});
    ASSERT_EQ(Load(model), 2);
    ObjectGroup* group = LastGroup();
    KeyframeSet& set = *group->keyframes;
    EXPECT_EQ(set.startFrame, 0.0f);
    EXPECT_EQ(set.endFrame, 20.0f);
    ASSERT_EQ(set.nodes.count, 2);
    KeyNode* body = set.nodes.first;
    KeyNode* fin = set.nodes.last;
    EXPECT_EQ(body->mesh, Mesh(group, "BODY"));
    EXPECT_EQ(fin->mesh, Mesh(group, "FIN"));
    // The third argument of ObjectNode is the parent's id. The fin names 0, the id of the body,
    // while 0xFFFF on the body means no parent.
    EXPECT_EQ(fin->parent, body);
    EXPECT_EQ(body->firstChild, fin);
    ASSERT_NE(fin->tracks[kTrackRotation], nullptr);
    // Value w is twice the key's angle; the axis is stored (x, z, y).
    EXPECT_NEAR(fin->tracks[kTrackRotation]->keys.last->value[3], kPi, 1e-6f);
    // The file axis (0, 0, 1) becomes (0, 1, 0) when y and z change places, so the 1 is found in
    // value[1].
    EXPECT_EQ(fin->tracks[kTrackRotation]->keys.last->value[1], 1.0f);

    AnimationFlags = kAnimHierarchy | kAnimSlerpRotation;
    // SetFrame must come before Evaluate, which works on the frame set last. It gives 0 for frame
    // 10, inside the range 0 to 20.
    ASSERT_EQ(set.SetFrame(10.0f), 0);
    set.Evaluate();
    ExpectVec(Apply(*body->mesh, Vec3(0, 0, 0)), 10, 0, 0);
    // A quarter turn about y takes (0, 0, 1) to (1, 0, 0); then the body's move.
    ExpectVec(Apply(*fin->mesh, Vec3(0, 0, 1)), 11, 0, 0);
    // Going back in time must work as well. Frame 5 is halfway between the keys at 0 and 10, so
    // the body stands halfway between 0 and 10.
    ASSERT_EQ(set.SetFrame(5.0f), 0);
    set.Evaluate();
    ExpectVec(Apply(*body->mesh, Vec3(0, 0, 0)), 5, 0, 0);
}

TEST_F(LoaderTest, RotationKeysAccumulate) {
    const Chunk model = Model(
        {BoxObject("wheel", 1, 0)},
        {Keyframes(
            0, 30,
            {ObjectNode(
                0, "wheel", 0xFFFF,
                {Track(0xB021, {{0, {0, 0, 0, 1}}, {10, {kPi / 2, 0, 0, 1}}, {20, {kPi / 2, 0, 0, 1}}})})})});
    ASSERT_EQ(Load(model), 1);
    // A rotation key in the file is a turn relative to the key before it, while absolute holds the
    // product of the turns so far. Here that is 0, then 90, then 180 degrees.
    const KeyTrack& track = *LastGroup()->keyframes->nodes.first->tracks[kTrackRotation];
    // Two quarter turns make a half turn: (0, 1, 0, 0) up to sign.
    const Quat& q = track.keys.last->absolute;
    // A half turn has w = cos(90°) = 0 and y = sin(90°) = 1. A quaternion and its negative are the
    // same rotation, hence the fabs.
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-5f);
    EXPECT_NEAR(q.w, 0.0f, 1e-5f);
}

TEST_F(LoaderTest, SplineValuesAndTrackModesAreRead) {
    // Spline flags: tension (bit 0) and ease from (bit 4); bit 6 is read and dropped.
    const Chunk model =
        Model({BoxObject("box", 1, 0)},
              {Keyframes(
                  0, 40,
                  {ObjectNode(0, "box", 0xFFFF,
                              {Track(0xB020, {{0, {1, 2, 3}, 0x51, {0.5f, 0.25f, 9.0f}}, {10, {4, 5, 6}}}, 3),
                               Track(0xB022, {{0, {1, 1, 1}}}, 2)})})});
    ASSERT_EQ(Load(model), 1);
    KeyNode* node = LastGroup()->keyframes->nodes.first;
    const KeyTrack& position = *node->tracks[kTrackPosition];
    // The last argument of Track is the mode word: 3 is read as loop here and 2 as repeat for the
    // scale track below.
    EXPECT_EQ(position.mode, kTrackLoop);
    EXPECT_EQ(position.keyCount, 2);
    // 0x51 is 0x40 + 0x10 + 0x01, so three values follow the first key's flags, in bit order. The
    // dropped 9.0 must still be consumed, or the second key would be read from the wrong place and
    // its frame would not be 10.
    EXPECT_EQ(position.lastKeyFrame, 10.0f);
    const Key* first = position.keys.first;
    EXPECT_EQ(first->tension, 0.5f);
    EXPECT_EQ(first->easeFrom, 0.25f);
    // File position (1, 2, 3) is stored as (1, 3, 2), the same exchange of y and z as for
    // vertices.
    EXPECT_EQ(first->value[1], 3.0f);
    EXPECT_EQ(first->value[2], 2.0f);
    EXPECT_EQ(node->tracks[kTrackScale]->mode, kTrackRepeat);
}

TEST_F(LoaderTest, HideTrackAndHiddenNodeFlag) {
    const Chunk model =
        Model({BoxObject("flag", 1, 0), BoxObject("ghost", 1, 0)},
              {Keyframes(0, 30,
                         {ObjectNode(0, "flag", 0xFFFF, {Track(0xB029, {{10, {}}, {20, {}}})}),
                          ObjectNode(1, "ghost", 0xFFFF, {}, 0x800)})});
    ASSERT_EQ(Load(model), 2);
    ObjectGroup* group = LastGroup();
    // The hidden node flag acts during the load, so the mesh is hidden before any frame is
    // evaluated.
    EXPECT_TRUE(Mesh(group, "GHOST")->flags & MeshBase::kHidden);
    const KeyTrack& hide = *group->keyframes->nodes.first->tracks[kTrackHide];
    // Hide keys carry no value in the file; each one flips the state. The mesh starts visible, so
    // the key at 10 gets 1 (hidden) and the key at 20 gets 0 (visible again).
    EXPECT_EQ(hide.keys.first->value[0], 1.0f);
    EXPECT_EQ(hide.keys.last->value[0], 0.0f);
    KeyframeSet& set = *group->keyframes;
    // Frame 15 lies between the two keys and takes the state of the key at 10. Frame 25 lies after
    // the last key and takes that one's state.
    set.SetFrame(15.0f);
    set.Evaluate();
    EXPECT_TRUE(Mesh(group, "FLAG")->flags & MeshBase::kHidden);
    set.SetFrame(25.0f);
    set.Evaluate();
    EXPECT_FALSE(Mesh(group, "FLAG")->flags & MeshBase::kHidden);
}

TEST_F(LoaderTest, NodesWithoutIdChunksAreNumberedFromOne) {
    const Chunk model =
        Model({BoxObject("a", 1, 0), BoxObject("b", 1, 0)},
              {Keyframes(0, 10, {ObjectNode(-1, "a", 0xFFFF, {}), ObjectNode(-1, "b", 1, {})})});
    ASSERT_EQ(Load(model), 2);
    KeyframeSet& set = *LastGroup()->keyframes;
    // An id of -1 makes a node without an id chunk. Numbering such nodes from 1 in file order
    // gives "a" the id 1, which is the parent id that "b" names.
    EXPECT_EQ(set.nodes.first->id, 1);
    EXPECT_EQ(set.nodes.last->id, 2);
    EXPECT_EQ(set.nodes.last->parent, set.nodes.first);
}

TEST_F(LoaderTest, TracksForNodesWithoutMeshesAreDiscarded) {
    const Chunk model =
        Model({BoxObject("a", 1, 0)},
              {Keyframes(0, 10,
                         {ObjectNode(0, "a", 0xFFFF, {}),
                          ObjectNode(5, "nothing", 0xFFFF, {Track(0xB020, {{0, {1, 1, 1}}})})})});
    ASSERT_EQ(Load(model), 1);
    KeyframeSet& set = *LastGroup()->keyframes;
    // A node whose name matches no mesh is not kept, and the load still succeeds.
    EXPECT_EQ(set.nodes.count, 1);
    // The track of the discarded node must not land on the node read before it, so "a" still has
    // no position track.
    EXPECT_EQ(set.nodes.first->tracks[kTrackPosition], nullptr);
}

TEST_F(LoaderTest, PivotAndInstanceName) {
    Chunk node(0xB002);
    node.Add(Chunk(0xB030).U16(0));
    node.Add(NodeHeader("box", 0xFFFF));
    node.Add(Chunk(0xB013).F32(1).F32(2).F32(3));
    node.Add(Chunk(0xB011).Str("lid"));
    ASSERT_EQ(Load(Model({BoxObject("box", 1, 0)}, {Keyframes(0, 10, {std::move(node)})})), 1);
    // The instance name replaces the mesh's own name, upper-cased like the others, so "box" is now
    // found as LID.
    TriMesh* lid = Mesh(LastGroup(), "LID");
    ASSERT_NE(lid, nullptr);
    // The file pivot (1, 2, 3) is stored as (1, 3, 2). It is subtracted from the vertices, which
    // makes the pivot the mesh's origin.
    EXPECT_EQ(lid->pivot.y, 3.0f);
    // Vertex 7 was file (1, 1, 1): minus the pivot (1, 3, 2) in engine order.
    EXPECT_EQ(lid->positions[7].x, 0.0f);
    EXPECT_EQ(lid->positions[7].y, -2.0f);
    EXPECT_EQ(lid->positions[7].z, -1.0f);
}

TEST_F(LoaderTest, MorphTrackNamesItsTargetsAndSharesThePivot) {
    Chunk node(0xB002);
    node.Add(Chunk(0xB030).U16(0));
    node.Add(NodeHeader("body", 0xFFFF));
    node.Add(Chunk(0xB013).F32(1).F32(0).F32(0));
    node.Add(MorphTrack({{0, "body"}, {10, "bent"}}));
    ASSERT_EQ(Load(Model({BoxObject("body", 1, 0), BoxObject("bent", 2, 0)},
                         {Keyframes(0, 10, {std::move(node)})})),
              2);
    ObjectGroup* group = LastGroup();
    const KeyTrack& morph = *group->keyframes->nodes.first->tracks[kTrackMorph];
    // The file names morph targets by mesh name; the loaded key holds the mesh's index in the
    // group, stored as a float.
    EXPECT_EQ(morph.keys.first->value[0], static_cast<float>(Mesh(group, "BODY")->index));
    EXPECT_EQ(morph.keys.last->value[0], static_cast<float>(Mesh(group, "BENT")->index));
    TriMesh* bent = Mesh(group, "BENT");
    // "bent" has no node of its own and takes the pivot from the node that morphs into it. Both
    // shapes must be relative to the same point to be blended, so its vertex at x = 0 moves to -1.
    EXPECT_EQ(bent->pivot.x, 1.0f);
    EXPECT_EQ(bent->positions[0].x, -1.0f);
}

TEST_F(LoaderTest, MorphTrackNamingAnUnknownMeshIsDropped) {
    Chunk node(0xB002);
    node.Add(Chunk(0xB030).U16(0));
    node.Add(NodeHeader("body", 0xFFFF));
    node.Add(MorphTrack({{0, "body"}, {10, "nowhere"}}));
    ASSERT_EQ(Load(Model({BoxObject("body", 1, 0)}, {Keyframes(0, 10, {std::move(node)})})), 1);
    // One name that cannot be found drops the whole track, even though the key for "body" could be
    // resolved. The node and the load are not affected.
    EXPECT_EQ(LastGroup()->keyframes->nodes.first->tracks[kTrackMorph], nullptr);
}

TEST_F(LoaderTest, NodeBoundToADroppedMeshIsUnbound) {
    // "stub" has two vertices and no faces: the end of the load deletes it.
    const Chunk model = Model({MeshObject("stub", {{0, 0, 0}, {1, 0, 0}}, {}), BoxObject("box", 1, 0)},
                              {Keyframes(0, 10,
                                         {ObjectNode(0, "stub", 0xFFFF, {Track(0xB020, {{0, {1, 1, 1}}})}),
                                          ObjectNode(1, "box", 0, {})})});
    // The result counts the objects read, so "stub" is included although its mesh is deleted at
    // the end.
    ASSERT_EQ(Load(model), 2);
    KeyframeSet& set = *LastGroup()->keyframes;
    ASSERT_EQ(set.nodes.count, 2);
    // The node outlives its mesh, because "box" has it as parent. Its pointer must be cleared, or
    // Evaluate would write through it into freed memory.
    EXPECT_EQ(set.nodes.first->mesh, nullptr);
    AnimationFlags = 0x1D;
    set.SetFrame(1.0f);
    // Evaluate and ApplyMorph have to pass over a node without a mesh, even one that still has a
    // position track.
    EXPECT_EQ(set.Evaluate(), 0);
    set.ApplyMorph();
}

}  // namespace

namespace {

// Names and ids are found the same way in a small file and in one of many
// objects and nodes: the first mesh in list order with the name, also after
// an instance name renamed one, and every earlier node of the parent id.
class ManyNamesTest : public LoaderTest, public ::testing::WithParamInterface<int> {};

TEST_P(ManyNamesTest, NodesFindTheFirstMeshOfTheirNameAndTheirParents) {
    const int padding = GetParam();
    std::vector<Chunk> objects;
    std::vector<Chunk> nodes;
    for (int i = 0; i < padding; ++i) {
        const std::string name = "pad" + std::to_string(i);
        objects.push_back(BoxObject(name, 1, 0));
        // Padding ids start at 100, clear of the ids 1 to 5 used below. The padding comes first,
        // so the meshes and nodes of interest lie behind it in both lists.
        nodes.push_back(ObjectNode(100 + i, name, 0xFFFF, {}));
    }
    objects.push_back(BoxObject("old", 1, 0));
    objects.push_back(BoxObject("twin", 1, 1));
    objects.push_back(BoxObject("twin", 1, 2));
    nodes.push_back(ObjectNode(1, "twin", 0xFFFF, {}));
    // Node 2 renames "old" to "twin" partway through the nodes. "old" stands before both twins in
    // the mesh list, so from here on "twin" finds it, while node 1 above is already bound to the
    // first real twin.
    Chunk renamed(0xB002);
    renamed.Add(Chunk(0xB030).U16(2));
    renamed.Add(NodeHeader("old", 0xFFFF));
    renamed.Add(Chunk(0xB011).Str("twin"));
    nodes.push_back(std::move(renamed));
    nodes.push_back(ObjectNode(3, "twin", 1, {}));
    // By now no mesh is called "old", so this node finds nothing and is discarded.
    nodes.push_back(ObjectNode(4, "old", 0xFFFF, {}));
    // A second node with id 1. Node 3 was read before it and has only the first as parent; node 5
    // comes after both and is a child of each.
    nodes.push_back(ObjectNode(1, "twin", 0xFFFF, {}));
    nodes.push_back(ObjectNode(5, "twin", 1, {}));
    ASSERT_EQ(Load(Model(std::move(objects), {Keyframes(0, 10, std::move(nodes))})), padding + 3);

    ObjectGroup* group = LastGroup();
    std::vector<const TriMesh*> meshes;
    // The cast needs no check of the kind, as the file holds only boxes.
    for (MeshBase* m = group->meshes.first; m != nullptr; m = m->next)
        meshes.push_back(static_cast<TriMesh*>(m));
    ASSERT_EQ(meshes.size(), static_cast<size_t>(padding + 3));
    const TriMesh* old = meshes[static_cast<size_t>(padding)];
    const TriMesh* firstTwin = meshes[static_cast<size_t>(padding + 1)];
    EXPECT_EQ(old->name, "TWIN");
    EXPECT_EQ(group->FindMesh("TWIN"), old);

    const KeyframeSet& set = *group->keyframes;
    ASSERT_NE(set.FindNodeById(1), nullptr);
    // With two nodes of id 1 the lookup gives the earlier one, which was bound before the
    // renaming.
    EXPECT_EQ(set.FindNodeById(1)->mesh, firstTwin);
    EXPECT_EQ(set.FindNodeById(2)->mesh, old);
    EXPECT_EQ(set.FindNodeById(3)->mesh, old);
    EXPECT_EQ(set.FindNodeById(4), nullptr);
    // Node 3 is a child of the first node 1; node 5 of both nodes 1.
    EXPECT_EQ(set.FindNodeById(3)->parent, set.FindNodeById(1));
    // The parents are counted through the child lists, because a node's own parent pointer can
    // name only one of them.
    int parentsOfFive = 0;
    for (const KeyNode* n = set.nodes.first; n != nullptr; n = n->next) {
        for (const KeyNode* c = n->firstChild; c != nullptr; c = c->nextSibling)
            if (c->id == 5) ++parentsOfFive;
    }
    EXPECT_EQ(parentsOfFive, 2);
    // With 40 padding nodes the id is 139, the last of them. With none it is 99, which no node
    // has.
    EXPECT_EQ(set.FindNodeById(100 + padding - 1) != nullptr, padding > 0);
}

// The file holds 3 meshes and 6 nodes without padding, and 43 and 46 with it.
INSTANTIATE_TEST_SUITE_P(FewAndMany, ManyNamesTest, ::testing::Values(0, 40));

}  // namespace
