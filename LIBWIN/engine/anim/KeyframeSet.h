// A group's keyframe animation: a hierarchy of nodes, each bound to one mesh,
// with position, scale, rotation, morph and hide tracks of keys. The group
// owns the set; the set owns its nodes, a node its tracks, a track its keys.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "LIBWIN/engine/anim/AnimationFlags.h"
#include "LIBWIN/engine/anim/KeyTrack.h"
#include "LIBWIN/engine/scene/LinkedList.h"

class ObjectGroup;
class TriMesh;

// The only kind of node that is built.
inline constexpr int32_t kObjectNode = 4;

struct KeyNode {
    KeyNode* next = nullptr;
    KeyNode* prev = nullptr;
    KeyNode* parent = nullptr;
    KeyNode* nextSibling = nullptr;
    KeyNode* firstChild = nullptr;
    int32_t id = 0;
    int32_t kind = kObjectNode;
    std::unique_ptr<KeyTrack> tracks[kTrackSlotCount];
    TriMesh* mesh = nullptr;  // owned by the group; null once the group dropped it
};

class KeyframeSet {
  public:
    KeyframeSet() = default;
    ~KeyframeSet() { nodes.DeleteAll(); }
    KeyframeSet(const KeyframeSet&) = delete;
    KeyframeSet& operator=(const KeyframeSet&) = delete;

    // Appends a node; with parentId -1 it has no parent, otherwise every
    // earlier node of that id takes it as its first child. Takes the tracks.
    KeyNode* AddNode(int32_t kind, int32_t id, int32_t parentId, std::unique_ptr<KeyTrack> trackBlock[],
                     TriMesh* mesh);
    // First node whose mesh has that index, else null.
    KeyNode* FindNodeByMeshIndex(int32_t index) const;
    // First node of that id, else null.
    KeyNode* FindNodeById(int32_t id) const;
    // Unbinds every node from a mesh that is about to be deleted.
    void ForgetMesh(const TriMesh* mesh);
    // The same for several meshes in one walk.
    void ForgetMeshes(const std::unordered_set<const TriMesh*>& meshes);
    // -1 when the range is empty or t lies outside [start, end); else 0.
    int32_t SetFrame(float t);
    // Writes every bound mesh's model matrix, hidden flag and morph state for
    // the current frame. Returns 0.
    int32_t Evaluate();
    // Blends the morphing meshes' positions and normals.
    void ApplyMorph();

    ObjectGroup* owner = nullptr;
    LinkedList<KeyNode> nodes;
    float startFrame = 0.0f;
    float endFrame = 0.0f;
    float currentFrame = 0.0f;

  private:
    // The nodes of an id, in list order, through the index once the set is
    // large enough to keep one, else by a walk of the list.
    template <typename Visit>
    void ForEachNodeWithId(int32_t id, Visit visit) const;

    // The nodes added by AddNode under each id, in list order, kept once the
    // set has many nodes: parents and tracks then find their node without
    // walking a list of thousands.
    std::unordered_map<int32_t, std::vector<KeyNode*>> nodesById_;
    bool indexed_ = false;
};
