// A group's tree of faces ordered by a depth key, drawn nearest first into
// the target's per-row span trees, which keep only what no nearer face covers.
#pragma once

#include <cstdint>

struct Face;
class SoftRenderTarget;

struct DepthNode {
    Face* face = nullptr;
    DepthNode* left = nullptr;
    DepthNode* right = nullptr;
    float key = 0.0f;

    // Hangs node below this one: a key greater than or equal to a node's goes
    // to its right, a smaller one to its left.
    void Insert(DepthNode* node);
    // Hands every face of the tree, in ascending key order, to
    // Face::RasterizeToSpans.
    void Draw(SoftRenderTarget* target);
};

// Nodes come from a fixed pool; null when it is used up (the face is then
// left out of the tree for this frame).
inline constexpr int kDepthNodePoolSize = 8192;
DepthNode* AllocDepthNode();
// Returns every node of the tree to the pool.
void FreeDepthTree(DepthNode* root);
// Nodes currently handed out.
int DepthNodesInUse();
