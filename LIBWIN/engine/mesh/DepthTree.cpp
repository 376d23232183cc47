/*
 * Sorts faces by depth key in a binary tree of pooled nodes and rasterises them in key order. A
 * tree is built with Insert, drawn, then given back through FreeDepthTree.
 */
#include "LIBWIN/engine/mesh/DepthTree.h"

#include "LIBWIN/engine/core/NodePool.h"
#include "LIBWIN/engine/core/ThreadedTree.h"
#include "LIBWIN/engine/mesh/Face.h"

namespace {

NodePool<DepthNode, kDepthNodePoolSize> g_pool;

}  // namespace

DepthNode* AllocDepthNode() {
    return g_pool.Alloc();
}

void FreeDepthTree(DepthNode* root) {
    ReleaseTree(root, [](DepthNode* node) {
        node->face = nullptr;
        g_pool.Release(node);
    });
}

int DepthNodesInUse() {
    return g_pool.InUse();
}

void DepthNode::Insert(DepthNode* node) {
    if (node == nullptr || node == this) return;
    // Old links are dropped, so node must come alone, without a subtree.
    node->left = node->right = nullptr;
    DepthNode* at = this;
    for (;;) {
        // Equal keys go right, so among them the face inserted first is drawn first.
        DepthNode*& link = node->key >= at->key ? at->right : at->left;
        if (link == nullptr) {
            link = node;
            return;
        }
        at = link;
    }
}

void DepthNode::Draw(SoftRenderTarget* target) {
    WalkInOrder(this, [target](DepthNode* node) {
        if (node->face != nullptr) node->face->RasterizeToSpans(target);
    });
}
