/*
 * Plays keyframe animation on a group's meshes. AddNode builds the node list and parent links;
 * SetFrame picks the time, and Evaluate runs the tracks at it and writes the results into the
 * bound meshes. ApplyMorph then turns the recorded morph state into blended shapes, from within
 * Evaluate or by a separate call, as AnimationFlags says. Nodes only borrow their meshes, so a
 * mesh must be forgotten here before it is deleted.
 */
#include "LIBWIN/engine/anim/KeyframeSet.h"

#include <algorithm>

#include "LIBWIN/engine/math/Mat4.h"
#include "LIBWIN/engine/mesh/TriMesh.h"

// The game's 0x15 is 0x01 + 0x04 + 0x10: hierarchy, blending and plain spherical rotation. Without
// 0x08, ApplyMorph needs its own call after Evaluate.
uint32_t AnimationFlags = 0;

namespace {

constexpr float kMinMorphFraction = 1e-5f;
// Below this many nodes a walk of the list is quicker than keeping an index.
constexpr int32_t kIndexFromNodes = 32;

bool Animated(const KeyNode* node) {
    return node->kind == kObjectNode && node->mesh != nullptr;
}

// A negative count becomes 0 before the cast could make it huge. A count of 100 with 80 morph
// positions gives 80, so loops stay inside the arrays.
size_t VertexSpan(const TriMesh& m) {
    return std::min(
        {static_cast<size_t>(std::max(m.vertexCount, 0)), m.positions.size(), m.morphPositions.size()});
}

size_t FaceSpan(const TriMesh& m) {
    return std::min({static_cast<size_t>(std::max(m.faceCount, 0)), m.normals.size(), m.morphNormals.size()});
}

// The mesh can take part in a blend of m: it has at least m's vertices and faces.
bool CoversShape(const TriMesh& other, const TriMesh& m) {
    return other.vertexCount >= m.vertexCount && other.faceCount >= m.faceCount &&
           other.positions.size() >= VertexSpan(m) && other.normals.size() >= FaceSpan(m);
}

void KeepOwnShape(TriMesh& m) {
    const size_t vertices = VertexSpan(m);
    std::copy_n(m.positions.begin(), vertices, m.morphPositions.begin());
    const size_t faces = FaceSpan(m);
    std::copy_n(m.normals.begin(), faces, m.morphNormals.begin());
}

Vec3 Blend(const Vec3& a, const Vec3& b, float f) {
    return Vec3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

}  // namespace

KeyNode* KeyframeSet::AddNode(int32_t kind, int32_t id, int32_t parentId,
                              std::unique_ptr<KeyTrack> trackBlock[], TriMesh* mesh) {
    auto* node = new KeyNode();
    node->kind = kind;
    node->id = id;
    node->mesh = mesh;
    // Moves the tracks out, leaving the caller's kTrackSlotCount pointers null.
    if (trackBlock != nullptr)
        for (int slot = 0; slot < kTrackSlotCount; ++slot) node->tracks[slot] = std::move(trackBlock[slot]);
    if (parentId != -1) {
        // Only earlier nodes can be parents, so sibling chains always lead to
        // older nodes and a walk over them ends.
        ForEachNodeWithId(parentId, [node](KeyNode* candidate) {
            node->nextSibling = candidate->firstChild;
            candidate->firstChild = node;
            node->parent = candidate;
            return true;
        });
    }
    nodes.Append(node);
    // The 32nd node builds the index by a walk that already includes it, so only later nodes are
    // added singly.
    if (!indexed_ && nodes.count >= kIndexFromNodes) {
        for (KeyNode* n = nodes.first; n != nullptr; n = n->next) nodesById_[n->id].push_back(n);
        indexed_ = true;
    } else if (indexed_) {
        nodesById_[id].push_back(node);
    }
    return node;
}

// visit returns false to stop. It must not add nodes, since that could move the vector being read.
template <typename Visit>
void KeyframeSet::ForEachNodeWithId(int32_t id, Visit visit) const {
    if (indexed_) {
        const auto found = nodesById_.find(id);
        if (found == nodesById_.end()) return;
        for (KeyNode* node : found->second)
            if (!visit(node)) return;
        return;
    }
    for (KeyNode* node = nodes.first; node != nullptr; node = node->next)
        if (node->id == id && !visit(node)) return;
}

KeyNode* KeyframeSet::FindNodeByMeshIndex(int32_t index) const {
    for (KeyNode* node = nodes.first; node != nullptr; node = node->next)
        if (node->mesh != nullptr && node->mesh->index == index) return node;
    return nullptr;
}

KeyNode* KeyframeSet::FindNodeById(int32_t id) const {
    KeyNode* first = nullptr;
    ForEachNodeWithId(id, [&first](KeyNode* node) {
        first = node;
        return false;
    });
    return first;
}

void KeyframeSet::ForgetMesh(const TriMesh* mesh) {
    ForgetMeshes({mesh});
}

void KeyframeSet::ForgetMeshes(const std::unordered_set<const TriMesh*>& meshes) {
    if (meshes.empty()) return;
    // Only addresses are compared. An unbound node keeps its tracks and its place in the tree, but
    // Evaluate skips it.
    for (KeyNode* node = nodes.first; node != nullptr; node = node->next)
        if (meshes.count(node->mesh) != 0) node->mesh = nullptr;
}

int32_t KeyframeSet::SetFrame(float t) {
    // The negated test also refuses a NaN time. For a range of 0 to 30, 29.9 is accepted and 30 is
    // not; on refusal currentFrame keeps its value.
    if (endFrame - startFrame == 0.0f || !(t >= startFrame && t < endFrame)) return -1;
    currentFrame = t;
    return 0;
}

int32_t KeyframeSet::Evaluate() {
    const float t = currentFrame;
    for (KeyNode* node = nodes.first; node != nullptr; node = node->next) {
        if (!Animated(node)) continue;
        TriMesh& m = *node->mesh;
        Mat4 a = Mat4::Identity();
        Mat4 b = Mat4::Identity();
        if (KeyTrack* hide = node->tracks[kTrackHide].get()) {
            int32_t hidden = 0;
            hide->EvalHide(t, hidden);
            // EvalHide leaves 0 on failure, so the mesh is then shown; other flag bits are kept.
            m.flags = (m.flags & ~MeshBase::kHidden) | (hidden & 1 ? MeshBase::kHidden : 0u);
        }
        if (KeyTrack* rotation = node->tracks[kTrackRotation].get()) {
            Quat q;
            if (rotation->EvalRotation(t, q) == 0) {
                const Mat3 r = q.ToMat3();
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 3; ++col) a.At(row, col) = r.At(row, col);
            }
        }
        if (KeyTrack* position = node->tracks[kTrackPosition].get()) {
            float p[3];
            if (position->EvalVector(t, p) == 0) a.Translate(p[0], p[1], p[2]);
        }
        if (KeyTrack* scale = node->tracks[kTrackScale].get()) {
            float s[3];
            if (scale->EvalVector(t, s) == 0) {
                b.At(0, 0) = s[0];
                b.At(1, 1) = s[1];
                b.At(2, 2) = s[2];
            }
        }
        if (KeyTrack* morph = node->tracks[kTrackMorph].get()) {
            MorphState state;
            if (morph->EvalMorph(t, state) == 0) {
                m.morphSource = state.source;
                m.morphTarget = state.target;
                m.morphFraction = state.fraction;
                m.flags |= MeshBase::kMorphing;
            }
        }
        // Rebuilt from the tracks on each call, so the parent products below do not pile up from
        // frame to frame. The scale stands on the left, as a child does against its parent.
        m.model = Mat4Mul(b, a);
    }

    if (AnimationFlags & kAnimHierarchy) {
        // Parents come before their children in the list, so a node's matrix already includes its
        // ancestors' when passed on: with B under A and C under B, B becomes B * A, then C becomes
        // C * B * A.
        for (KeyNode* node = nodes.first; node != nullptr; node = node->next) {
            if (node->mesh == nullptr) continue;
            for (KeyNode* child = node->firstChild; child != nullptr; child = child->nextSibling)
                if (Animated(child)) child->mesh->model = Mat4Mul(child->mesh->model, node->mesh->model);
        }
    }
    if (AnimationFlags & kAnimMorphOnEvaluate) ApplyMorph();
    return 0;
}

void KeyframeSet::ApplyMorph() {
    if ((AnimationFlags & kAnimMorphBlend) == 0) return;
    for (KeyNode* node = nodes.first; node != nullptr; node = node->next) {
        if (!Animated(node) || (node->mesh->flags & MeshBase::kMorphing) == 0) continue;
        TriMesh& m = *node->mesh;
        const KeyNode* s = FindNodeByMeshIndex(m.morphSource);
        const KeyNode* t = FindNodeByMeshIndex(m.morphTarget);
        const float f = m.morphFraction;
        // A found node has a mesh, so testing the node for null is enough. The negated comparison
        // also sends a NaN fraction to the mesh's own shape.
        if (s == nullptr || t == nullptr || !(f > kMinMorphFraction) || !CoversShape(*s->mesh, m) ||
            !CoversShape(*t->mesh, m)) {
            KeepOwnShape(m);
            continue;
        }
        const TriMesh& from = *s->mesh;
        const TriMesh& to = *t->mesh;
        // Reading positions but writing morphPositions keeps one node's blend out of another's. At
        // f = 0.25 a coordinate going from 2 to 10 becomes 4.
        const size_t vertices = VertexSpan(m);
        for (size_t i = 0; i < vertices; ++i)
            m.morphPositions[i] = Blend(from.positions[i], to.positions[i], f);
        const size_t faces = FaceSpan(m);
        for (size_t i = 0; i < faces; ++i) m.morphNormals[i] = Blend(from.normals[i], to.normals[i], f);
    }
}
