#include "LIBWIN/engine/mesh/DepthTree.h"

#include "LIBWIN/engine/core/ThreadedTree.h"
#include "LIBWIN/engine/mesh/Face.h"

namespace {

DepthNode g_pool[kDepthNodePoolSize];
DepthNode* g_free = nullptr;
bool g_poolLinked = false;
int g_inUse = 0;

void LinkPool() {
    for (int i = 0; i < kDepthNodePoolSize; ++i)
        g_pool[i].right = i + 1 < kDepthNodePoolSize ? &g_pool[i + 1] : nullptr;
    g_free = &g_pool[0];
    g_poolLinked = true;
}

}  // namespace

DepthNode* AllocDepthNode() {
    if (!g_poolLinked) LinkPool();
    DepthNode* node = g_free;
    if (node == nullptr) return nullptr;
    g_free = node->right;
    *node = DepthNode{};
    ++g_inUse;
    return node;
}

void FreeDepthTree(DepthNode* root) {
    ReleaseTree(root, [](DepthNode* node) {
        node->face = nullptr;
        node->right = g_free;
        g_free = node;
        --g_inUse;
    });
}

int DepthNodesInUse() {
    return g_inUse;
}

void DepthNode::Insert(DepthNode* node) {
    if (node == nullptr || node == this) return;
    node->left = node->right = nullptr;
    DepthNode* at = this;
    for (;;) {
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
