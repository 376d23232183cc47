/*
 * Checks how a KeyframeSet turns key tracks into the state of meshes: the accepted frame range,
 * the model matrix, parent chains, the hidden flag and morph blending. A test builds meshes and
 * nodes through the fixture, attaches tracks, runs Evaluate or ApplyMorph and looks at the meshes.
 * The fixture owns the meshes, and the nodes are given plain pointers to them. Options are read
 * from the global AnimationFlags, which TearDown resets so that one test's choice does not reach
 * the next.
 */
#include "LIBWIN/engine/anim/KeyframeSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "LIBWIN/engine/mesh/TriMesh.h"
#include "TrackBuilder.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Meshes indexed 0, 1, 2, ... each with the given vertices and one face.
class KeyframeSetTest : public ::testing::Test {
  protected:
    void TearDown() override { AnimationFlags = 0; }

    TriMesh* AddMesh(const std::vector<Vec3>& vertices) {
        auto mesh = std::make_unique<TriMesh>();
        // The index equals the place in meshes_, and morph keys name meshes by it.
        mesh->index = static_cast<int32_t>(meshes_.size());
        mesh->AllocVertices(static_cast<int32_t>(vertices.size()));
        for (size_t i = 0; i < vertices.size(); ++i) mesh->positions[i] = vertices[i];
        mesh->AllocFaces(1);
        // The normal's z is the mesh's index, as the mesh is not yet in the vector: 0, 1, 2. A
        // blended normal therefore shows which meshes went into it.
        mesh->normals[0] = Vec3(0.0f, 0.0f, static_cast<float>(meshes_.size()));
        meshes_.push_back(std::move(mesh));
        return meshes_.back().get();
    }

    KeyNode* AddNode(int32_t id, int32_t parent, TriMesh* mesh) {
        return set_.AddNode(kObjectNode, id, parent, nullptr, mesh);
    }

    static Vec3 Apply(const TriMesh& mesh, const Vec3& p) {
        const Vec4 v = Vec3MulMat4(p, mesh.model);
        return Vec3(v.x, v.y, v.z);
    }

    KeyframeSet set_;
    std::vector<std::unique_ptr<TriMesh>> meshes_;
};

// The tolerance allows for float rounding, as from the sine and cosine in the rotation test.
void ExpectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

// The range includes its start and excludes its end. A refused frame leaves currentFrame at the
// last accepted one.
TEST_F(KeyframeSetTest, SetFrameAcceptsTheStartAndRefusesTheEnd) {
    set_.startFrame = 0.0f;
    set_.endFrame = 100.0f;
    EXPECT_EQ(set_.SetFrame(0.0f), 0);
    EXPECT_EQ(set_.SetFrame(99.5f), 0);
    EXPECT_EQ(set_.currentFrame, 99.5f);
    EXPECT_EQ(set_.SetFrame(100.0f), -1);
    EXPECT_EQ(set_.SetFrame(-1.0f), -1);
    // NaN compares false with everything, so a check that merely looks for "too small" or "too
    // large" would let it through.
    EXPECT_EQ(set_.SetFrame(std::numeric_limits<float>::quiet_NaN()), -1);
    EXPECT_EQ(set_.currentFrame, 99.5f);
    // Start and end are now equal, which makes the range empty, so even the start is refused.
    set_.endFrame = 0.0f;
    EXPECT_EQ(set_.SetFrame(0.0f), -1);
}

TEST_F(KeyframeSetTest, ScaleThenRotationThenTranslation) {
    TriMesh* mesh = AddMesh({{1, 0, 0}});
    KeyNode* node = AddNode(1, -1, mesh);
    node->tracks[kTrackScale] = MakeTrack({{0, 2, 2, 2}});
    node->tracks[kTrackPosition] = MakeTrack({{0, 1, 0, 0}});
    auto rotation = std::make_unique<KeyTrack>();
    auto* key = new Key();
    // The quaternion is stored x, y, z, w and takes half the angle, hence pi/4 for a turn of pi/2.
    key->absolute = {0.0f, std::sin(kPi / 4.0f), 0.0f, std::cos(kPi / 4.0f)};  // a quarter turn about y
    rotation->AppendKey(key, 0);
    node->tracks[kTrackRotation] = std::move(rotation);
    set_.currentFrame = 0.0f;
    EXPECT_EQ(set_.Evaluate(), 0);
    // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 0, -2), moved by (1, 0, 0).
    ExpectVec(Apply(*mesh, Vec3(1, 0, 0)), 1, 0, -2);
}

TEST_F(KeyframeSetTest, NodeWithoutTracksGetsTheIdentity) {
    TriMesh* mesh = AddMesh({{1, 2, 3}});
    // A leftover matrix: if Evaluate did not replace it, the point would come out at (6, 7, 8).
    mesh->model.Translate(5.0f, 5.0f, 5.0f);
    AddNode(1, -1, mesh);
    set_.Evaluate();
    ExpectVec(Apply(*mesh, Vec3(1, 2, 3)), 1, 2, 3);
}

TEST_F(KeyframeSetTest, ChildrenFollowTheirParentOnlyWithTheHierarchyFlag) {
    TriMesh* body = AddMesh({{0, 0, 0}});
    TriMesh* arm = AddMesh({{0, 0, 0}});
    // The arguments are the node's id and its parent's id, with -1 for none; the next line hangs
    // node 2 under node 1.
    AddNode(1, -1, body)->tracks[kTrackPosition] = MakeTrack({{0, 10, 0, 0}});
    AddNode(2, 1, arm)->tracks[kTrackPosition] = MakeTrack({{0, 0, 5, 0}});

    set_.Evaluate();
    ExpectVec(Apply(*arm, Vec3(0, 0, 0)), 0, 5, 0);

    AnimationFlags = kAnimHierarchy;
    set_.Evaluate();
    ExpectVec(Apply(*arm, Vec3(0, 0, 0)), 10, 5, 0);
    // Still 10 after the second Evaluate, so matrices are rebuilt from the tracks and do not
    // accumulate.
    ExpectVec(Apply(*body, Vec3(0, 0, 0)), 10, 0, 0);
}

// Three levels: the hand is placed in the arm's space, which is placed in the
// body's; the body's scale shows whether the matrices are joined in the
// right order and whether the arm's is the joined one when the hand takes it.
TEST_F(KeyframeSetTest, GrandchildrenFollowTheWholeChainOfParents) {
    TriMesh* body = AddMesh({{0, 0, 0}});
    TriMesh* arm = AddMesh({{0, 0, 0}});
    TriMesh* hand = AddMesh({{0, 0, 0}});
    KeyNode* bodyNode = AddNode(1, -1, body);
    bodyNode->tracks[kTrackPosition] = MakeTrack({{0, 10, 0, 0}});
    bodyNode->tracks[kTrackScale] = MakeTrack({{0, 2, 1, 1}});
    AddNode(2, 1, arm)->tracks[kTrackPosition] = MakeTrack({{0, 1, 0, 0}});
    AddNode(3, 2, hand)->tracks[kTrackPosition] = MakeTrack({{0, 1, 3, 0}});

    AnimationFlags = kAnimHierarchy;
    set_.Evaluate();
    // Scaled to 2, then moved by 10.
    ExpectVec(Apply(*body, Vec3(1, 0, 0)), 12, 0, 0);
    // The arm's origin lies at 1 in the body's space, so 1 * 2 + 10 = 12. Joined the other way
    // round it would be 11.
    ExpectVec(Apply(*arm, Vec3(0, 0, 0)), 12, 0, 0);
    // The hand's origin is (1, 3, 0) for the arm and (2, 3, 0) for the body, so x = 2 * 2 + 10 =
    // 14. With the arm's matrix not yet joined it would be (2, 3, 0).
    ExpectVec(Apply(*hand, Vec3(0, 0, 0)), 14, 3, 0);
    ExpectVec(Apply(*hand, Vec3(1, 0, 0)), 16, 3, 0);
}

TEST_F(KeyframeSetTest, NodeNamingItsOwnIdIsNotItsOwnChild) {
    TriMesh* mesh = AddMesh({{0, 0, 0}});
    // Id and parent are both 3. Linked as its own child, the node would send a walk down the
    // children round without end.
    KeyNode* node = AddNode(3, 3, mesh);
    EXPECT_EQ(node->firstChild, nullptr);
    EXPECT_EQ(node->parent, nullptr);
    AnimationFlags = kAnimHierarchy;
    node->tracks[kTrackPosition] = MakeTrack({{0, 1, 0, 0}});
    set_.Evaluate();
    ExpectVec(Apply(*mesh, Vec3(0, 0, 0)), 1, 0, 0);
}

TEST_F(KeyframeSetTest, HideTrackSetsAndClearsTheMeshHiddenFlag) {
    TriMesh* mesh = AddMesh({{0, 0, 0}});
    // Each key is a frame and a value: hidden from 10, shown from 20. Frame 12 uses the key before
    // it, and frame 25 lies past the last key, which stays in force.
    AddNode(1, -1, mesh)->tracks[kTrackHide] = MakeTrack({{10, 1}, {20, 0}});
    set_.currentFrame = 12.0f;
    set_.Evaluate();
    EXPECT_TRUE(mesh->flags & MeshBase::kHidden);
    set_.currentFrame = 25.0f;
    set_.Evaluate();
    EXPECT_FALSE(mesh->flags & MeshBase::kHidden);
}

class MorphTest : public KeyframeSetTest {
  protected:
    void SetUp() override {
        shape = AddMesh({{0, 0, 0}, {1, 1, 1}});
        from = AddMesh({{0, 0, 0}, {2, 0, 0}});
        to = AddMesh({{4, 0, 0}, {2, 8, 0}});
        // The values are mesh indexes: the shape is mesh 0 and goes from mesh 1 at frame 0 to mesh
        // 2 at frame 10.
        AddNode(1, -1, shape)->tracks[kTrackMorph] = MakeTrack({{0, 1}, {10, 2}});
        AddNode(2, -1, from);
        AddNode(3, -1, to);
    }
    TriMesh* shape = nullptr;
    TriMesh* from = nullptr;
    TriMesh* to = nullptr;
};

TEST_F(MorphTest, EvaluateSetsTheMorphStateAndApplyMorphBlends) {
    AnimationFlags = kAnimMorphBlend;
    set_.currentFrame = 2.5f;
    set_.Evaluate();
    EXPECT_TRUE(shape->flags & MeshBase::kMorphing);
    EXPECT_EQ(shape->morphSource, 1);
    EXPECT_EQ(shape->morphTarget, 2);
    // Frame 2.5 of the 10 between the two keys.
    EXPECT_NEAR(shape->morphFraction, 0.25f, 1e-6f);
    // Evaluate alone does not blend without its flag.
    ExpectVec(shape->morphPositions[0], 0, 0, 0);

    set_.ApplyMorph();
    // A quarter of the way from x = 0 to x = 4; the second vertex goes from y = 0 to y = 8 and
    // reaches 2, and the normal goes from 1 to 2 and reaches 1.25. The shape's own vertices play
    // no part.
    ExpectVec(shape->morphPositions[0], 1, 0, 0);
    ExpectVec(shape->morphPositions[1], 2, 2, 0);
    ExpectVec(shape->morphNormals[0], 0, 0, 1.25f);
}

TEST_F(MorphTest, EvaluateBlendsWhenAskedTo) {
    // The second flag makes Evaluate blend by itself, so ApplyMorph is not called. At frame 5 the
    // second vertex is halfway, at y = 4.
    AnimationFlags = kAnimMorphBlend | kAnimMorphOnEvaluate;
    set_.currentFrame = 5.0f;
    set_.Evaluate();
    ExpectVec(shape->morphPositions[1], 2, 4, 0);
}

TEST_F(MorphTest, TinyFractionKeepsTheMeshOwnShape) {
    AnimationFlags = kAnimMorphBlend;
    shape->flags |= MeshBase::kMorphing;
    shape->morphSource = 1;
    shape->morphTarget = 2;
    // So small a fraction counts as no morph. The result is the shape's own (1, 1, 1), not the
    // source's (2, 0, 0), and the normal's z is the shape's 0, not the source's 1.
    shape->morphFraction = 1e-5f;
    set_.ApplyMorph();
    ExpectVec(shape->morphPositions[1], 1, 1, 1);
    ExpectVec(shape->morphNormals[0], 0, 0, 0);
}

TEST_F(MorphTest, TargetSmallerThanTheMeshKeepsTheMeshOwnShape) {
    AnimationFlags = kAnimMorphBlend;
    // Leaves the target without a partner for the shape's second vertex, so the blend is refused
    // for the mesh as a whole.
    to->AllocVertices(1);
    shape->flags |= MeshBase::kMorphing;
    shape->morphSource = 1;
    shape->morphTarget = 2;
    shape->morphFraction = 0.5f;
    set_.ApplyMorph();
    ExpectVec(shape->morphPositions[1], 1, 1, 1);
}

TEST_F(MorphTest, WithoutTheFlagNothingIsBlended) {
    shape->flags |= MeshBase::kMorphing;
    shape->morphSource = 1;
    shape->morphTarget = 2;
    shape->morphFraction = 0.5f;
    set_.ApplyMorph();
    // Not even the shape's own (1, 1, 1) is copied in; the array keeps its zeros.
    ExpectVec(shape->morphPositions[1], 0, 0, 0);
}

TEST_F(MorphTest, ForgottenMeshIsNoLongerAnimatedOrFound) {
    AnimationFlags = kAnimMorphBlend | kAnimMorphOnEvaluate | kAnimHierarchy;
    // Removes the mesh from the set while the fixture still owns it. The other nodes stay, and the
    // morph key naming index 2 now leads nowhere; with the target present, frame 5 would give (2,
    // 4, 0).
    set_.ForgetMesh(to);
    EXPECT_EQ(set_.FindNodeByMeshIndex(2), nullptr);
    EXPECT_EQ(set_.FindNodeByMeshIndex(1)->mesh, from);
    set_.currentFrame = 5.0f;
    set_.Evaluate();
    // The target is gone: the shape stays as it is.
    ExpectVec(shape->morphPositions[1], 1, 1, 1);
}

}  // namespace
